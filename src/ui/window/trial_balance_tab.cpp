/*
 * Builds the trial balance tab: a status line above a vertical splitter holding the two balance
 * grids in a tab widget and, below them, the card pane. start snapshots the load's transactions,
 * ledger accounts and relations, runs trialBalance and relationBalance on a LatestJob, and on
 * success puts the results into accounts_ and relations_ together with the period captions.
 * Activating a balance row calls showCard, which builds the card on a second LatestJob and fills
 * card_ and cardRows_. Activating a card line calls goToTransaction, which uses cardRows_ to
 * select the matching row in the Transacties grid. A superseded job's outcome is dropped, so only
 * the latest request of each kind is shown.
 */
#include "ui/window/trial_balance_tab.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "core/common/error_message.h"

namespace kavro {
namespace {

std::vector<QString> qCaptions(const std::vector<std::string>& captions)
{
    std::vector<QString> out;
    for (const std::string& c : captions) out.push_back(QString::fromStdString(c));
    return out;
}

// The range is half-open: range(3, 8) gives 3, 4, 5, 6, 7.
std::vector<int> range(int first, int last)
{
    std::vector<int> columns;
    for (int c = first; c < last; ++c) columns.push_back(c);
    return columns;
}

// The amount columns of a balance: the four sums and the balance; of the accounts, also the
// period columns after the list mark.
constexpr int kFirstAmount = 3;
constexpr int kBalanceColumn = 7;

std::vector<int> accountAmounts()
{
    // Columns 3..7, followed by the kPeriodColumns period columns, which start at index
    // kBalanceColumns.
    std::vector<int> columns = range(kFirstAmount, kBalanceColumn + 1);
    for (int c : range(static_cast<int>(kBalanceColumns), static_cast<int>(kBalanceColumns + kPeriodColumns))) columns.push_back(c);
    return columns;
}

struct BalancesMade {
    std::unique_ptr<Table> accounts;
    std::unique_ptr<Table> relations;
    // These are moved into periods_, where their count limits how many period columns
    // showPeriodColumns can show.
    std::vector<std::optional<std::int32_t>> periods;
};

struct CardMade {
    LedgerCard card;
    std::unique_ptr<Table> table;
};

}  // namespace

TrialBalanceTab::TrialBalanceTab(DataGrid& transactions, std::function<void()> showTransactions, const NumberFormat& format,
                                 QWidget* parent)
    : QWidget(parent),
      transactions_(transactions),
      showTransactions_(std::move(showTransactions)),
      accounts_("proefbalans", balanceFields(BalanceOf::Accounts), format),
      relations_("relaties", balanceFields(BalanceOf::Relations), format),
      card_("grootboekkaart", cardFields(), format)
{
    setObjectName("tsTrialBalance");
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName("trialBalanceSplitter");
    balanceTabs = new QTabWidget(splitter);
    balanceTabs->setObjectName("balanceTabs");

    // The accounts, with the switch for the period columns above the grid.
    auto* accountsPage = new QWidget;
    perPeriod = new QCheckBox(QStringLiteral("Mutaties per periode"), accountsPage);
    perPeriod->setObjectName("perPeriod");
    accountsGrid = addGrid(accounts_, accountsModel_, balanceCaptions(BalanceOf::Accounts, {}),
                           accountAmounts(), {1}, accountsPage);
    accountsGrid->setObjectName("accountsGrid");
    auto* accountsLayout = new QVBoxLayout(accountsPage);
    accountsLayout->setContentsMargins(4, 4, 0, 0);
    accountsLayout->addWidget(perPeriod);
    accountsLayout->addWidget(accountsGrid);
    balanceTabs->addTab(accountsPage, QStringLiteral("Grootboekrekeningen"));
    connect(perPeriod, &QCheckBox::toggled, this, &TrialBalanceTab::showPeriodColumns);

    relationsGrid = addGrid(relations_, relationsModel_, balanceCaptions(BalanceOf::Relations, {}),
                            range(kFirstAmount, kBalanceColumn + 1), {1}, nullptr);
    relationsGrid->setObjectName("relationsGrid");
    balanceTabs->addTab(relationsGrid, QStringLiteral("Debiteuren/crediteuren"));

    // The card: its title, then its lines with their debit and credit totals.
    cardPane_ = new QWidget(splitter);
    cardTitle = new QLabel(cardPane_);
    cardTitle->setObjectName("cardTitle");
    QFont bold = cardTitle->font();
    bold.setBold(true);
    cardTitle->setFont(bold);
    constexpr int kCardDebit = 7, kCardBalance = 9;
    constexpr int kCardDesc = 5, kCardLineDesc = 6;
    // Columns 7, 8 and 9 are shown to the cent and summed in the footer, and the two description
    // columns 5 and 6 are made wide.
    cardGrid = addGrid(card_, cardModel_, cardCaptions(), range(kCardDebit, kCardBalance + 1), {kCardDesc, kCardLineDesc}, cardPane_);
    cardGrid->setObjectName("cardGrid");
    auto* cardLayout = new QVBoxLayout(cardPane_);
    cardLayout->setContentsMargins(4, 4, 0, 0);
    cardLayout->addWidget(cardTitle);
    cardLayout->addWidget(cardGrid);
    // The pane stays hidden until showCard shows it, and start hides it again for each new load.
    cardPane_->hide();
    // When both parts are visible, the balances take three fifths of the height and the card two
    // fifths.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    status = new QLabel(this);
    status->setObjectName("trialBalanceStatus");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(status);
    layout->addWidget(splitter);
    // The status line is shown only while start's computation runs or after it has failed.
    status->hide();

    // A double-click, Enter or the context menu opens the card of a balance line.
    for (auto [grid, of] : {std::pair{accountsGrid, BalanceOf::Accounts}, std::pair{relationsGrid, BalanceOf::Relations}}) {
        // The row is passed straight to showCard, which reads the id and name at that index of the
        // model's rows.
        connect(grid, &DataGrid::rowActivated, this, [this, of](std::uint32_t row) { showCard(of, row); });
        auto* open = new QAction(of == BalanceOf::Accounts ? QStringLiteral("Grootboekkaart tonen") : QStringLiteral("Relatiekaart tonen"), grid);
        connect(open, &QAction::triggered, this, [grid, this, of] {
            // Without a current row the action does nothing.
            if (const auto row = grid->currentTableRow()) showCard(of, *row);
        });
        grid->addRowAction(open);
    }
    connect(cardGrid, &DataGrid::rowActivated, this, &TrialBalanceTab::goToTransaction);
    auto* go = new QAction(QStringLiteral("Toon deze regel in Transacties"), cardGrid);
    connect(go, &QAction::triggered, this, [this] {
        if (const auto row = cardGrid->currentTableRow()) goToTransaction(*row);
    });
    cardGrid->addRowAction(go);
    // Run once here so that the period columns start out hidden: periods_ is still empty, so no
    // period column is allowed.
    showPeriodColumns();
}

DataGrid* TrialBalanceTab::addGrid(Table& table, TableGridModel*& model, const std::vector<std::string>& captions,
                                   std::vector<int> amounts, std::vector<int> wide, QWidget* parent)
{
    // The model is a child of the tab, so it lives as long as the grids built on it.
    model = new TableGridModel(table, this);
    model->setCaptions(qCaptions(captions));
    model->setCentsColumns(amounts);
    auto* grid = new DataGrid(*model, {}, parent);
    std::vector<ColumnSummary> sums;
    // Every amount column gets a footer sum; the other columns get no summary.
    for (int column : amounts) sums.push_back({ColumnSummary::Kind::Sum, column});
    auto* footer = new SummaryFooter(*model, *grid->view(), *grid->view()->horizontalHeader(), sums, grid);
    grid->setFooter(footer);
    // Text columns as wide as their caption and some; amounts for nine digits and a sign.
    QTableView* view = grid->view();
    const int digit = view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < model->columnCount(); ++c) {
        const bool amount = std::find(amounts.begin(), amounts.end(), c) != amounts.end();
        // captions needs one entry for each model column, because it is indexed by column number.
        const int captionWidth = view->fontMetrics().horizontalAdvance(QString::fromStdString(captions[static_cast<std::size_t>(c)])) + 24;
        const bool isWide = std::find(wide.begin(), wide.end(), c) != wide.end();
        // With a 7-pixel digit, an amount column is at least 98 px, a wide column 210 px and any
        // other column 77 px, unless the caption plus 24 px is wider.
        view->setColumnWidth(c, std::max(captionWidth, digit * (amount ? 14 : isWide ? 30 : 11)));
    }
    return grid;
}

void TrialBalanceTab::showPeriodColumns()
{
    QTableView* view = accountsGrid->view();
    // With fewer periods than kPeriodColumns, the remaining columns stay hidden even when
    // perPeriod is checked.
    const std::size_t met = std::min(periods_.size(), kPeriodColumns);
    // A column hidden through a reload of the rows comes back at the header's least width.
    const int width = view->fontMetrics().horizontalAdvance(QStringLiteral("-000000.00")) + 16;
    for (std::size_t p = 0; p < kPeriodColumns; ++p) {
        const int column = static_cast<int>(kBalanceColumns + p);
        const bool shown = perPeriod->isChecked() && p < met;
        view->setColumnHidden(column, !shown);
        // Columns are only ever widened, so a column that is already wider keeps its width.
        if (shown && view->columnWidth(column) < width) view->setColumnWidth(column, width);
    }
    // The footer is placed again after columns are hidden or shown.
    if (auto* footer = accountsGrid->findChild<SummaryFooter*>()) footer->place();
}

void TrialBalanceTab::start(const AuditLoader& loader)
{
    // transact_ and refs_ are kept so that cards and goToTransaction work on the same load the
    // balances come from.
    transact_ = loader.vtTransact.snapshot();
    refs_ = loader.transactionRefs;
    // A card still being computed belongs to the old load, so it is superseded and the old card is
    // cleared.
    cardJob_.supersede();
    cardRows_.clear();
    card_.Clear();
    cardPane_->hide();
    shownBalances_ = false;
    status->setText(QStringLiteral("De proefbalans wordt berekend..."));
    status->show();
    // The job captures these snapshots and the format by value and never captures this, so the
    // background work touches no member of the tab.
    const TableSnapshot transact = transact_, ledgers = loader.vtLedgers.snapshot(), debCred = loader.vtDebCred.snapshot();
    const NumberFormat format = accounts_.numberFormat();
    balancesJob_.run<BalancesMade>(
        [transact, ledgers, debCred, format] {
            Balances accounts = trialBalance(transact, ledgers);
            const Balances relations = relationBalance(transact, debCred);
            return BalancesMade{balanceTable(accounts, BalanceOf::Accounts, format), balanceTable(relations, BalanceOf::Relations, format),
                                std::move(accounts.periods)};
        },
        [this](JobOutcome<BalancesMade> outcome) {
            // A newer start has replaced this one, and its own outcome will be shown instead.
            if (outcome.end == JobEnd::Superseded) return;
            if (outcome.end == JobEnd::Failed) {
                // The grids keep their previous rows and shownBalances_ stays false, so
                // balancesReady returns false after a failure.
                status->setText(QStringLiteral("De proefbalans kon niet worden berekend: ") + QString::fromStdString(errorMessageForUser(failureMessage(outcome.failure).toStdString())));
                return;
            }
            BalancesMade& made = *outcome.result;
            periods_ = std::move(made.periods);
            accountsModel_->setCaptions(qCaptions(balanceCaptions(BalanceOf::Accounts, periods_)));
            accounts_.adoptRows(*made.accounts);
            relations_.adoptRows(*made.relations);
            // Called again because the number of period columns that may be shown depends on the
            // new periods_.
            showPeriodColumns();
            status->hide();
            // Set only on success; start resets it to false.
            shownBalances_ = true;
            emit balancesShown();
        });
}

void TrialBalanceTab::showCard(BalanceOf of, std::uint32_t balanceRow)
{
    const TableGridModel& model = of == BalanceOf::Accounts ? *accountsModel_ : *relationsModel_;
    const TableSnapshot& balances = model.rows();
    // A row outside the model's current rows is ignored.
    if (static_cast<int>(balanceRow) >= balances.rowCount()) return;
    const std::string id(balances.text(static_cast<int>(balanceRow), 0));
    const std::string name(balances.text(static_cast<int>(balanceRow), 1));
    const QString title = (of == BalanceOf::Accounts ? QStringLiteral("Grootboekkaart ") : QStringLiteral("Relatiekaart ")) +
                          QString::fromStdString(id) + (name.empty() ? QString() : QStringLiteral(" ") + QString::fromStdString(name));
    cardTitle->setText(title + QStringLiteral(" (wordt berekend...)"));
    cardPane_->show();
    // These copies let the job keep using this load even if start replaces transact_ and refs_ in
    // the meantime.
    const TableSnapshot transact = transact_;
    const auto refs = refs_;
    const NumberFormat format = card_.numberFormat();
    cardJob_.run<CardMade>(
        [transact, refs, of, id, format] {
            // refs is set only by start, so showCard must not be called before the first start.
            LedgerCard card = ledgerCard(transact, *refs, of == BalanceOf::Accounts ? CardOf::Account : CardOf::Relation, id);
            auto table = cardTable(card, transact, *refs, format);
            return CardMade{std::move(card), std::move(table)};
        },
        [this, title](JobOutcome<CardMade> outcome) {
            // Superseded means a later showCard or start has replaced this request.
            if (outcome.end == JobEnd::Superseded) return;
            if (outcome.end == JobEnd::Failed) {
                cardTitle->setText(title + QStringLiteral(": ") + QString::fromStdString(errorMessageForUser(failureMessage(outcome.failure).toStdString())));
                return;
            }
            cardRows_.clear();
            cardRows_.reserve(outcome.result->card.lines.size());
            // cardRows_ keeps, in card order, each line's row in transact_; goToTransaction
            // indexes it by card row.
            for (const CardLine& line : outcome.result->card.lines) cardRows_.push_back(line.row);
            card_.adoptRows(*outcome.result->table);
            cardTitle->setText(title);
            emit cardShown();
        });
}

void TrialBalanceTab::goToTransaction(std::uint32_t cardRow)
{
    if (cardRow >= cardRows_.size()) return;
    // The card was made from the rows the Transacties grid shows, unless a newer load came since.
    if (transactions_.model().rows().rowCount() != transact_.rowCount()) return;
    showTransactions_();
    // Exactly one row is selected: the card line's row in transact_.
    transactions_.selectTableRows(cardRows_[cardRow], 1);
}

}  // namespace kavro
