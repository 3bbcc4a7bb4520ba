// The "Controle" memo after a load: the checks' lines, and from an example the way to its rows in
// the transactions grid.

#include <QItemSelectionModel>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "support/load_helpers.h"
#include "support/temp_file.h"
#include "ui/window/data_window.h"

namespace kavro {
namespace {

// Account 9999 is unknown (two lines); transaction 2 is off by a cent. Periods 1, 13 and 9.
const test::TempFile kFile(test::xafFile(
    "<startDate>2025-01-01</startDate><endDate>2025-12-31</endDate>",
    "<generalLedger><ledgerAccount><accID>1000</accID></ledgerAccount></generalLedger>"
    "<transactions><journal><jrnID>K</jrnID><transaction><nr>1</nr><periodNumber>1</periodNumber><trDt>2025-02-01</trDt>"
    "<trLine><nr>a</nr><accID>9999</accID><amnt>1</amnt><amntTp>D</amntTp></trLine>"
    "<trLine><nr>b</nr><accID>1000</accID><amnt>1</amnt><amntTp>C</amntTp></trLine></transaction>"
    "<transaction><nr>2</nr><periodNumber>13</periodNumber><trDt>2025-02-02</trDt>"
    "<trLine><nr>c</nr><accID>1000</accID><amnt>2.00</amnt><amntTp>D</amntTp></trLine>"
    "<trLine><nr>d</nr><accID>9999</accID><amnt>1.99</amnt><amntTp>C</amntTp></trLine></transaction>"
    "<transaction><nr>3</nr><periodNumber>9</periodNumber><trDt>2025-02-03</trDt>"
    "<trLine><nr>e</nr><accID>1000</accID><amnt>3</amnt><amntTp>D</amntTp></trLine>"
    "<trLine><nr>f</nr><accID>1000</accID><amnt>3</amnt><amntTp>C</amntTp></trLine></transaction>"
    "</journal></transactions>"));

struct Window {
    TfmDataview data{NumberFormat{","}};
    Window()
    {
        data.askConfirmation = [](const QString&) { return true; };
        data.runModal = [] {};
        data.loadfile(QString::fromStdString(kFile.path()));
    }
    int lineOf(const QString& text) const { return static_cast<int>(data.Memo1->toPlainText().split('\n').indexOf(text)); }
    // The line numbers ("Nr") of the transactions grid's selected rows, or of all its rows.
    QStringList lineNumbers(bool selectedOnly)
    {
        QStringList numbers;
        const QAbstractItemModel& model = *data.cxGrid3DBTableView1->model();
        const int nr = data.core().vtTransactNr.index();
        for (int row = 0; row < model.rowCount(); ++row)
            if (!selectedOnly || data.cxGrid3DBTableView1->selectionModel()->isRowSelected(row))
                numbers << model.index(row, nr).data().toString();
        return numbers;
    }
};

TEST(ControlMemo, ShowsTheChecksWithTheirExamplesIndented)
{
    Window w;
    const QStringList lines = w.data.Memo1->toPlainText().split('\n');
    EXPECT_EQ(lines.first().toStdString(), "Aantal transactieregels: niet opgegeven, geteld 6");
    EXPECT_TRUE(lines.contains("Transacties in evenwicht: 1 transactie niet in evenwicht"));
    EXPECT_TRUE(lines.contains("    journaal K, transactie 2: debet 2,00, credit 1,99"));
    EXPECT_TRUE(lines.contains("    9999"));
}

TEST(ControlMemo, LeadsFromAnExampleToItsRows)
{
    Window w;
    w.data.PageControl1->setCurrentWidget(w.data.tsCheck);
    EXPECT_EQ(w.data.controlMemo->actionText(0), "");  // a check's own line leads nowhere

    // The unknown account: the grid filtered on it.
    const int account = w.lineOf("    9999");
    ASSERT_GE(account, 0);
    EXPECT_FALSE(w.data.controlMemo->actionText(account).isEmpty());
    w.data.controlMemo->goToRows(account);
    EXPECT_EQ(w.data.PageControl1->currentWidget(), w.data.TabSheet1);
    EXPECT_EQ(w.lineNumbers(false), (QStringList{"d", "a"}));

    // The unbalanced transaction: the filter switched off, its two lines selected.
    const int transaction = w.lineOf("    journaal K, transactie 2: debet 2,00, credit 1,99");
    ASSERT_GE(transaction, 0);
    w.data.controlMemo->goToRows(transaction);
    EXPECT_EQ(w.lineNumbers(false).size(), 6);
    EXPECT_EQ(w.lineNumbers(true), (QStringList{"d", "c"}));
    EXPECT_EQ(w.data.cxGrid3DBTableView1->currentIndex().row(), 2);

    // Grouped by account, collapsed: the groups holding the lines are opened.
    w.data.cxGrid3->groupBy(w.data.core().vtTransactAccID.index());
    w.data.cxGrid3DBTableView1->clearSelection();
    ASSERT_TRUE(w.lineNumbers(false).filter(QRegularExpression("^[a-f]$")).isEmpty());
    w.data.controlMemo->goToRows(transaction);
    EXPECT_EQ(w.lineNumbers(true), (QStringList{"c", "d"}));

    // An edited line leads nowhere.
    w.data.Memo1->setPlainText("    9999");
    EXPECT_EQ(w.data.controlMemo->actionText(0), "");
}

TEST(ControlMemo, AnExampleShowsItsLinesThroughFiltersAndGroupsLiftingOnlyWhatHidesThem)
{
    // At once and, as on a big table, computed in the background.
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background);
        Window w;
        w.data.resize(800, 600);
        w.data.show();
        DataGrid& grid = *w.data.cxGrid3;
        if (background) grid.model().setBackgroundRows(0);
        const AuditTables& t = w.data.core();
        grid.chooseFilterEntry(t.vtTransactAccID.index(), "1000");   // leaves out line d
        grid.chooseFilterEntry(t.vtTransactAmntTp.index(), "(NonBlanks)");  // leaves out none
        grid.groupBy(t.vtTransactPeriodNumber.index());
        grid.model().waitForIdle();
        ASSERT_EQ(grid.model().rowCount(), 3);  // periods 1, 9 and 13, closed
        w.data.cxGrid3DBTableView1->setCurrentIndex(grid.model().index(1, 0));  // period 9

        w.data.controlMemo->goToRows(w.lineOf("    journaal K, transactie 2: debet 2,00, credit 1,99"));
        grid.model().waitForIdle();
        EXPECT_EQ(w.lineNumbers(true), (QStringList{"d", "c"}));
        EXPECT_EQ(grid.filterText(), "AmntTp is not blank");
        QStringList shown;
        for (int row = 0; row < grid.model().rowCount(); ++row)
            if (grid.model().index(row, 0).data(TableGridModel::kIsGroupRole).toBool())
                shown << grid.model().index(row, 0).data().toString().section(" (", 0, 0);
        EXPECT_EQ(shown, (QStringList{"▸ PeriodNumber : 1", "▸ PeriodNumber : 9", "▾ PeriodNumber : 13"}));
        const QModelIndex current = w.data.cxGrid3DBTableView1->currentIndex();
        EXPECT_TRUE(w.data.cxGrid3DBTableView1->selectionModel()->isRowSelected(current.row()));
        EXPECT_TRUE(w.data.cxGrid3DBTableView1->viewport()->rect().intersects(w.data.cxGrid3DBTableView1->visualRect(current)));
    }
}

}  // namespace
}  // namespace kavro
