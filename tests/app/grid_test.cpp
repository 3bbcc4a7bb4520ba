// The grid over a table, offscreen: model checks, sorting by a header click, the filter
// drop-down with its last-used values, the filter bar, the footer over the rows let through,
// copying, the column chooser and row sizing.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <gtest/gtest.h>

#include "dataview/grid/data_grid.h"
#include "dataview/grid/summary_footer.h"
#include "dataview/table/audit_tables.h"

namespace kavro {
namespace {

// Five transactions in a grid with a row indicator and row sizing. The footer's entry 0 sums AmtD
// and entry 1 counts Nr. With the Fatal mode, the tester aborts the test on any model
// inconsistency.
struct Fixture {
    AuditTables t{NumberFormat{","}};
    TableGridModel model{t.vtTransact};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    DataGrid grid{model, {.rowIndicator = true, .rowSizing = true}};
    SummaryFooter* footer;

    Fixture()
    {
        footer = new SummaryFooter(model, *grid.view(), *grid.view()->horizontalHeader(),
                                   {{SummaryFooter::Kind::Sum, t.vtTransactAmtD.index()},
                                    {SummaryFooter::Kind::Count, t.vtTransactNr.index()}});
        grid.setFooter(footer);
        grid.resize(800, 400);
        grid.show();
        // Rows as a load stores them: reverse order, notified once at the end.
        t.vtTransact.DisableControls();
        const char* accounts[] = {"1300", "8000", "1300", "1510", "1300"};
        // The sum is 121 + 100 + 60.5 + 21 + 0.29 = 302.79, the footer total that the filter test
        // expects.
        const double amounts[] = {121, 100, 60.5, 21, 0.29};
        // Inserted from Nr 5 down to Nr 1, yet the first test expects the grid to show them as 1 2
        // 3 4 5.
        for (int i = 4; i >= 0; --i) {
            t.vtTransact.Insert();
            t.vtTransactNr.setAsString(std::to_string(i + 1));
            t.vtTransactAccID.setAsString(accounts[i]);
            t.vtTransactAmtD.setAsFloat(amounts[i]);
            t.vtTransact.Post();
        }
        t.vtTransact.EnableControls();
    }
    // Values as the model formats them, with the fixture's "," as decimal separator, so 60.5 reads
    // "60,5".
    QString cell(int row, const Field& f) const { return model.index(row, f.index()).data().toString(); }
    QString column(const Field& f) const
    {
        QStringList values;
        for (int r = 0; r < model.rowCount(); ++r) values << cell(r, f);
        return values.join(' ');
    }
};

TEST(Grid, SortsByAHeaderClickAndReversesOnTheSecond)
{
    Fixture f;
    EXPECT_EQ(f.column(f.t.vtTransactNr), "1 2 3 4 5");
    const int amtD = f.t.vtTransactAmtD.index();
    // The first click sorts ascending and the second click on the same header reverses the order.
    emit f.grid.view()->horizontalHeader()->sectionClicked(amtD);
    EXPECT_EQ(f.column(f.t.vtTransactAmtD), "0,29 21 60,5 100 121");
    emit f.grid.view()->horizontalHeader()->sectionClicked(amtD);
    EXPECT_EQ(f.column(f.t.vtTransactAmtD), "121 100 60,5 21 0,29");
    emit f.grid.view()->horizontalHeader()->sectionClicked(f.t.vtTransactAccID.index());
    EXPECT_EQ(f.column(f.t.vtTransactNr), "1 3 5 4 2");  // ties keep the previous order (121, 60.5, 0.29)
}

TEST(Grid, FiltersFromTheDropDownAndTheFooterFollows)
{
    Fixture f;
    const int acc = f.t.vtTransactAccID.index();
    // Four fixed entries come first, then the column's distinct values in sorted order.
    EXPECT_EQ(f.grid.filterEntries(acc), (QStringList{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "1300", "1510", "8000"}));
    EXPECT_EQ(f.footer->text(0), "302,79");
    f.grid.chooseFilterEntry(acc, "1300");
    EXPECT_EQ(f.column(f.t.vtTransactNr), "1 3 5");
    // The three 1300 rows give 121 + 60.5 + 0.29 = 181.79, and the count is 3.
    EXPECT_EQ(f.footer->text(0), "181,79");
    EXPECT_EQ(f.footer->text(1), "3");
    EXPECT_FALSE(f.grid.filterBar()->isHidden());
    EXPECT_EQ(f.grid.filterText(), "AccID = '1300'");
    f.grid.chooseFilterEntry(acc, "8000");
    // The values used last come right after the fixed entries, newest first.
    EXPECT_EQ(f.grid.filterEntries(acc).mid(4, 2), (QStringList{"8000", "1300"}));
    f.grid.chooseFilterEntry(acc, "(All)");
    EXPECT_EQ(f.model.rowCount(), 5);
    EXPECT_TRUE(f.grid.filterBar()->isHidden());
    // CostID is never set in the fixture, so every row is blank and (NonBlanks) lets none through.
    f.grid.chooseFilterEntry(f.t.vtTransactCostID.index(), "(NonBlanks)");
    EXPECT_EQ(f.model.rowCount(), 0);
    EXPECT_EQ(f.footer->text(0), "");   // a sum over no rows is empty
    // A count over no rows is 0, while the sum's text is empty.
    EXPECT_EQ(f.footer->text(1), "0");
}

TEST(Grid, KeepsSortAndFilterWhenTheTableIsReloaded)
{
    Fixture f;
    emit f.grid.view()->horizontalHeader()->sectionClicked(f.t.vtTransactAmtD.index());
    f.grid.chooseFilterEntry(f.t.vtTransactAccID.index(), "1300");
    f.t.vtTransact.DisableControls();
    // Clear and the three inserts all happen while controls are disabled, so the grid sees a
    // single reload.
    f.t.vtTransact.Clear();
    for (int i = 0; i < 3; ++i) {
        f.t.vtTransact.Insert();
        f.t.vtTransactNr.setAsString("n" + std::to_string(i));
        f.t.vtTransactAccID.setAsString(i == 1 ? "9999" : "1300");
        f.t.vtTransactAmtD.setAsFloat(10 - i);
        f.t.vtTransact.Post();
    }
    f.t.vtTransact.EnableControls();
    // The 1300 filter keeps n0 (amount 10) and n2 (amount 8), and the ascending sort on AmtD puts
    // n2 first.
    EXPECT_EQ(f.column(f.t.vtTransactNr), "n2 n0");
    // After the fixed entries come the last-used "1300" and then the distinct values 1300 and
    // 9999, so 1300 appears twice.
    EXPECT_EQ(f.grid.filterEntries(f.t.vtTransactAccID.index()).mid(4), (QStringList{"1300", "1300", "9999"}));
}

TEST(Grid, CopiesTheSelectedCellsAsTabSeparatedLines)
{
    Fixture f;
    auto* view = f.grid.view();
    // The selection runs from Nr in row 0 to AccID in row 1; the expected text has two columns, so
    // AccID is the column right after Nr.
    view->selectionModel()->select(QItemSelection(f.model.index(0, f.t.vtTransactNr.index()), f.model.index(1, f.t.vtTransactAccID.index())),
                                   QItemSelectionModel::Select);
    f.grid.copySelection();
    // Each copied row ends with a newline, including the last.
    EXPECT_EQ(QApplication::clipboard()->text(), "1\t1300\n2\t8000\n");
}

TEST(Grid, ShowsTheColumnChooserButtonAndSizesAllRowsAtOnce)
{
    Fixture f;
    // The first button found among the view's children is taken to be the corner button.
    auto* corner = f.grid.view()->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->toolTip(), "Click here to show/hide/move columns");
    QHeaderView* rows = f.grid.view()->verticalHeader();
    // Resizing row 2 resizes every row, which is checked on the first and the last.
    rows->resizeSection(2, 40);
    EXPECT_EQ(rows->sectionSize(0), 40);
    EXPECT_EQ(rows->sectionSize(4), 40);
}

}  // namespace
}  // namespace kavro
