#include "ui/window/data_window.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QVBoxLayout>

#include "ui/grid/grid_export.h"
#include "ui/window/file_name.h"
#include "ui/window/shown_text.h"

namespace kavro {

TfmDataview::TfmDataview(const NumberFormat& format, QWidget* parent) : QDialog(parent), loader_(*this, format)
{
    setObjectName("fmDataview");
    setWindowTitle("Data");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(583, 377);
    askConfirmation = [](const QString& text) {
        // Plain text: the lines quote the file, and tags there are no markup for the box.
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, QMessageBox::Yes | QMessageBox::No);
        box.setTextFormat(Qt::PlainText);
        return box.exec() == QMessageBox::Yes;
    };
    runModal = [this] { exec(); };

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);

    // The tables' grids in tabs of their own, then the overview.
    std::tie(tsDebtors, dsDebcred, cxGrid1, cxGrid1DBTableView1) =
        addGridTab("tsDebtors", "Debiteuren", loader_.vtDebCred, {}, "cxGrid1");
    std::tie(tsLedgers, dsLedgers, cxGrid2, cxGrid2DBTableView1) =
        addGridTab("tsLedgers", "Grootboeken", loader_.vtLedgers, {}, "cxGrid2");
    std::tie(TabSheet1, dsTransact, cxGrid3, cxGrid3DBTableView1) =
        addGridTab("TabSheet1", "Transacties", loader_.vtTransact, {.rowIndicator = true, .rowSizing = true}, "cxGrid3");
    tsCheck = addTab("tsCheck", "Overzicht");
    tsTrialBalance = new TrialBalanceTab(*cxGrid3, [this] { PageControl1->setCurrentWidget(TabSheet1); }, format);
    PageControl1->addTab(tsTrialBalance, "Proefbalans");

    cxGrid2DBTableView1->setColumnWidth(loader_.vtLedgersType.index(), 56);
    // The transactions' group rows and footer show the sums of Amtc and AmtD and the number of
    // rows (in the footer under Nr).
    const std::vector<ColumnSummary> transactSummaries = {{ColumnSummary::Kind::Sum, loader_.vtTransactAmtc.index()},
                                                          {ColumnSummary::Kind::Sum, loader_.vtTransactAmtD.index()},
                                                          {ColumnSummary::Kind::Count, loader_.vtTransactNr.index()}};
    dsTransact->setGroupSummaries(transactSummaries);
    cxGrid3Footer = new SummaryFooter(*dsTransact, *cxGrid3DBTableView1, *cxGrid3DBTableView1->horizontalHeader(),
                                      transactSummaries, TabSheet1);
    cxGrid3Footer->setObjectName("cxGrid3DBTableView1Footer");
    cxGrid3->setFooter(cxGrid3Footer);

    lData = new QLabel("Vaste Gegevens", tsCheck);
    lData->setObjectName("lData");
    Label1 = new QLabel("Controle", tsCheck);
    Label1->setObjectName("Label1");
    auto memo = [this](const char* name) {
        auto* m = new QPlainTextEdit(tsCheck);
        m->setObjectName(name);
        m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return m;
    };
    Mdata = memo("Mdata");
    Memo1 = memo("Memo1");
    // Memo1 holds the checks, which must never be cut off unseen: a scroll bar when they do not fit.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setPlainText("Mdata");
    controlMemo = new ControlMemo(*Memo1, *cxGrid3, {loader_.vtTransactAccID.index(), loader_.vtTransactCustSupID.index()},
                                   [this] { PageControl1->setCurrentWidget(TabSheet1); });
    setTabOrder(Mdata, Memo1);
    tsCheck->installEventFilter(this);
    FormCreate();
}

void TfmDataview::FormCreate()
{
    PageControl1->setCurrentWidget(tsCheck);
}

QWidget* TfmDataview::addTab(const char* name, const char* caption)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    PageControl1->addTab(page, caption);
    return page;
}

std::tuple<QWidget*, TableGridModel*, DataGrid*, QTableView*> TfmDataview::addGridTab(const char* pageName, const char* caption,
                                                                                      Table& table, DataGrid::Options options,
                                                                                      const char* gridName)
{
    QWidget* tab = addTab(pageName, caption);
    auto* model = new TableGridModel(table, this);
    auto* grid = new DataGrid(*model, options, tab);
    grid->setObjectName(gridName);
    QTableView* view = grid->view();
    view->setObjectName(QString(gridName) + "DBTableView1");
    // As wide as the field's display width in digits: a text field's size, 10 for numbers.
    const int digit = view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const auto& fields = model->table().fields();
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const int digits = fields[f].kind == FieldKind::Text ? fields[f].size : 10;
        view->setColumnWidth(static_cast<int>(f), digit * digits + 4);
    }
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grid);
    return {tab, model, grid, view};
}

bool TfmDataview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tsCheck && event->type() == QEvent::Resize) layOutOverview();
    return QDialog::eventFilter(watched, event);
}

void TfmDataview::layOutOverview()
{
    // Designed at 575 x 349: Mdata keeps its width and a 28-pixel margin below; Memo1 grows both
    // ways, 14 pixels from the right and 28 from the bottom.
    const int height = std::max(0, tsCheck->height() - 32 - 28);
    lData->move(16, 13);
    Label1->move(288, 13);
    Mdata->setGeometry(16, 32, 266, height);
    Memo1->setGeometry(288, 32, std::max(0, tsCheck->width() - 288 - 14), height);
}

void TfmDataview::keyPressEvent(QKeyEvent* event)
{
    // A dialog would take Esc as Cancel and close: the sorting, grouping and filters the user
    // built would be gone, and the data with them until the file is loaded again. The window's
    // close button closes it.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmDataview::loadfile(const QString& fileName)
{
    fileLoading_ = fileName;
    loader_.loadfile(fileNameBytes(fileName));
}

bool TfmDataview::confirmLoad(const std::string& text)
{
    return askConfirmation(shownText(text));
}

void TfmDataview::showData()
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(loader_.Mdata.size()));
    for (const std::string& line : loader_.Mdata) lines << shownText(line);
    Mdata->setPlainText(lines.join('\n'));
    controlMemo->show(loader_.checkResults, loader_.vtTransact.numberFormat());
    // An export suggests the tab and the company as its file's name, beside the audit file.
    QString company = QString::fromStdString(loader_.companyName).left(100);
    if (!loader_.fiscalYear.empty()) company += ' ' + QString::fromStdString(loader_.fiscalYear).left(10);
    const QString folder = fileLoading_.isEmpty() ? QString() : QFileInfo(fileLoading_).absolutePath();
    for (auto [grid, tab] : {std::pair{cxGrid1, tsDebtors}, {cxGrid2, tsLedgers}, {cxGrid3, TabSheet1}})
        grid->exporter()->suggest(PageControl1->tabText(PageControl1->indexOf(tab)) + " - " + company, folder);
    // In the background: the window shows at once, the balances when they are ready.
    tsTrialBalance->start(loader_);
    setWindowState(windowState() | Qt::WindowMaximized);
    runModal();
}

}  // namespace kavro
