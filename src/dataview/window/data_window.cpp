/*
 * Builds the modal data window around the loaded tables and fills its overview. Three tabs each
 * show one of the dataview's tables in a read-only grid through a TableGridModel, and the
 * transactions tab adds a summary footer under its grid. The fourth tab holds two text panes that
 * an event filter re-lays out on every resize. askConfirmation and runModal are function members,
 * set to a Yes/No dialog and exec() but replaceable, and confirmLoad and showData go through them.
 */
#include "dataview/window/data_window.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QVBoxLayout>

namespace kavro {

TfmDataview::TfmDataview(const NumberFormat& format, QWidget* parent) : QDialog(parent), dataview_(*this, format)
{
    setObjectName("fmDataview");
    setWindowTitle("Data");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(583, 377);
    // True only when Yes is chosen; the box is titled with the application's display name.
    askConfirmation = [this](const QString& text) {
        return QMessageBox::question(nullptr, QApplication::applicationDisplayName(), text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    // Blocks until the dialog closes.
    runModal = [this] { exec(); };

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);

    // Tabs appear in call order: debtors, ledgers, transactions, overview.
    auto tab = [this](const char* name, const char* caption) {
        auto* page = new QWidget;
        page->setObjectName(name);
        PageControl1->addTab(page, caption);
        return page;
    };
    tsDebtors = tab("tsDebtors", "Debiteuren");
    tsLedgers = tab("tsLedgers", "Grootboeken");
    TabSheet1 = tab("TabSheet1", "Transacties");
    tsCheck = tab("tsCheck", "Overzicht");

    // Parented to the dialog, so they are deleted with it.
    dsDebcred = new TableGridModel(dataview_.vtDebCred, this);
    dsLedgers = new TableGridModel(dataview_.vtLedgers, this);
    dsTransact = new TableGridModel(dataview_.vtTransact, this);
    cxGrid1DBTableView1 = createGrid(tsDebtors, dsDebcred, false, "cxGrid1DBTableView1");
    cxGrid2DBTableView1 = createGrid(tsLedgers, dsLedgers, false, "cxGrid2DBTableView1");
    cxGrid3DBTableView1 = createGrid(TabSheet1, dsTransact, true, "cxGrid3DBTableView1");
    // Must follow createGrid, which sets every column's width and would otherwise overwrite this
    // one.
    cxGrid2DBTableView1->setColumnWidth(dataview_.vtLedgersType.index(), 56);

    // Footer of the transactions grid: sum of Amtc, sum of AmtD, number of rows (under Nr).
    cxGrid3Footer = new SummaryFooter(*dsTransact, *cxGrid3DBTableView1, *cxGrid3DBTableView1->horizontalHeader(),
                                      {{SummaryFooter::Kind::Sum, dataview_.vtTransactAmtc.index()},
                                       {SummaryFooter::Kind::Sum, dataview_.vtTransactAmtD.index()},
                                       {SummaryFooter::Kind::Count, dataview_.vtTransactNr.index()}},
                                      TabSheet1);
    cxGrid3Footer->setObjectName("cxGrid3DBTableView1Footer");
    // layout() is the QVBoxLayout that createGrid installed on this tab, so the footer lands under
    // the grid; before createGrid it would be null.
    TabSheet1->layout()->addWidget(cxGrid3Footer);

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
    Memo1->setPlainText("Mdata");
    setTabOrder(Mdata, Memo1);
    // Lets eventFilter see the tab's resizes and reposition its panes.
    tsCheck->installEventFilter(this);
    // Opens on the overview tab.
    FormCreate();
}

void TfmDataview::FormCreate()
{
    PageControl1->setCurrentWidget(tsCheck);
}

QTableView* TfmDataview::createGrid(QWidget* tab, TableGridModel* model, bool rowIndicator, const char* name)
{
    auto* view = new QTableView(tab);
    view->setObjectName(name);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The row indicator: a narrow column at the left edge, without numbers.
    view->verticalHeader()->setVisible(rowIndicator);
    view->verticalHeader()->setFixedWidth(14);
    // Row height is the font height plus 6 pixels.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionsMovable(true);
    view->horizontalHeader()->setHighlightSections(false);
    // As wide as the field's display width in digits: a text field's size, 10 for numbers.
    const int digit = view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const auto& fields = model->table().fields();
    for (std::size_t f = 0; f < fields.size(); ++f) {
        // With a 7-pixel digit, a text field of size 30 gets 7*30+4 = 214 pixels and a number gets
        // 7*10+4 = 74.
        const int digits = fields[f].kind == FieldKind::Text ? fields[f].size : 10;
        view->setColumnWidth(static_cast<int>(f), digit * digits + 4);
    }
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view);
    return view;
}

bool TfmDataview::eventFilter(QObject* watched, QEvent* event)
{
    // Passes the event on, so the resize itself is never consumed.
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
    // At the designed tab height of 349 both panes are 349-32-28 = 289 high; the clamp stops a
    // negative height in a very small tab.
    Mdata->setGeometry(16, 32, 266, height);
    // At a tab width of 575 Memo1 is 575-288-14 = 273 wide.
    Memo1->setGeometry(288, 32, std::max(0, tsCheck->width() - 288 - 14), height);
}

void TfmDataview::loadfile(const QString& fileName)
{
    // toStdString gives the name as UTF-8.
    dataview_.loadfile(fileName.toStdString());
}

bool TfmDataview::confirmLoad(const std::string& text)
{
    return askConfirmation(QString::fromStdString(text));
}

void TfmDataview::showData()
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(dataview_.Mdata.size()));
    for (const std::string& line : dataview_.Mdata) lines << QString::fromStdString(line);
    Mdata->setPlainText(lines.join('\n'));
    // Maximised before runModal, which blocks.
    setWindowState(windowState() | Qt::WindowMaximized);
    runModal();
}

}  // namespace kavro
