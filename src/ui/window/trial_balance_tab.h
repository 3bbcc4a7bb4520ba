#pragma once
// The "Proefbalans" tab: the trial balance per account ("Grootboekrekeningen", with a switch for
// the movements per period) and per relation ("Debiteuren/crediteuren"), each in a grid, and below
// them the ledger card of the account or relation activated there (double-click, Enter or the
// context menu). A card line activated in turn is selected in the Transacties grid.
//
// The balances are computed in the background after a load, on snapshots of its tables, and the
// card in the background on each request; the window never waits for either. A newer request
// supersedes an older one; a failure is shown in the tab's status line.

#include <QCheckBox>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <functional>
#include <memory>

#include "core/analysis/analysis_tables.h"
#include "core/loader/audit_loader.h"
#include "ui/grid/data_grid.h"
#include "ui/grid/summary_footer.h"
#include "ui/jobs/latest_job.h"

namespace kavro {

class TrialBalanceTab : public QWidget {
    Q_OBJECT
public:
    // `transactions` is the Transacties grid; `showTransactions` brings its tab to the front.
    TrialBalanceTab(DataGrid& transactions, std::function<void()> showTransactions, const NumberFormat& format,
                    QWidget* parent = nullptr);

    // Computes the balances of the load just completed; the grids show them when they are ready.
    void start(const AuditLoader& loader);
    // Computes and shows the card of the account (or relation) on a balance grid's table row.
    void showCard(BalanceOf of, std::uint32_t balanceRow);
    // Selects a card line's row in the Transacties grid.
    void goToTransaction(std::uint32_t cardRow);

    bool balancesReady() const { return !balancesJob_.busy() && shownBalances_; }
    bool cardBusy() const { return cardJob_.busy(); }

    QTabWidget* balanceTabs;
    QCheckBox* perPeriod;
    DataGrid* accountsGrid;
    DataGrid* relationsGrid;
    QLabel* cardTitle;
    DataGrid* cardGrid;
    QLabel* status;

signals:
    void balancesShown();
    void cardShown();

private:
    // A grid over `table` with these captions, its `amounts` shown to the cent and summed in the
    // footer, its `wide` columns wide enough for a description.
    DataGrid* addGrid(Table& table, TableGridModel*& model, const std::vector<std::string>& captions, std::vector<int> amounts,
                      std::vector<int> wide, QWidget* parent);
    void showPeriodColumns();

    DataGrid& transactions_;
    std::function<void()> showTransactions_;
    Table accounts_;
    Table relations_;
    Table card_;
    TableGridModel* accountsModel_ = nullptr;
    TableGridModel* relationsModel_ = nullptr;
    TableGridModel* cardModel_ = nullptr;
    QWidget* cardPane_ = nullptr;
    std::vector<std::optional<std::int32_t>> periods_;
    bool shownBalances_ = false;
    // What the balances and the card are made from: the load's rows and transactions.
    TableSnapshot transact_;
    std::shared_ptr<const TransactionRefs> refs_;
    std::vector<int> cardRows_;  // per card line, its row in transact_
    LatestJob balancesJob_{this};
    LatestJob cardJob_{this};
};

}  // namespace kavro
