// The "Proefbalans" tab after a load of the file worked out by hand: the balances computed in the
// background and shown to the cent, the period columns, the card of an account or relation, and
// the way from a card line to its row in the Transacties grid.

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "support/hand_worked_file.h"
#include "support/temp_file.h"
#include "ui/window/data_window.h"

namespace kavro {
namespace {

const test::TempFile kFile(test::handWorkedFile());

struct Window {
    TfmDataview data{NumberFormat{","}};
    TrialBalanceTab& tab = *data.tsTrialBalance;
    Window()
    {
        data.askConfirmation = [](const QString&) { return true; };
        data.runModal = [] {};
        QSignalSpy shown(&tab, &TrialBalanceTab::balancesShown);
        data.loadfile(QString::fromStdString(kFile.path()));
        // The window is shown before the balances: they come from the background.
        if (!tab.balancesReady()) {
            EXPECT_TRUE(shown.wait(10000));
        }
        data.PageControl1->setCurrentWidget(&tab);
    }
    static QString cell(const DataGrid& grid, int line, int column) { return grid.model().index(line, column).data().toString(); }
    static int lineOf(const DataGrid& grid, const QString& id)
    {
        for (int line = 0; line < grid.model().rowCount(); ++line)
            if (cell(grid, line, 0) == id) return line;
        return -1;
    }
    // Makes a line current and presses Enter on it, as a user opens a card.
    void openCard(DataGrid& grid, const QString& id)
    {
        const int line = lineOf(grid, id);
        ASSERT_GE(line, 0) << id.toStdString();
        grid.view()->setCurrentIndex(grid.model().index(line, 0));
        QSignalSpy card(&tab, &TrialBalanceTab::cardShown);
        QTest::keyClick(grid.view(), Qt::Key_Return);
        ASSERT_TRUE(card.wait(10000));
        tab.cardGrid->model().waitForIdle();
    }
    QStringList column(const DataGrid& grid, int column) const
    {
        QStringList values;
        for (int line = 0; line < grid.model().rowCount(); ++line) values << cell(grid, line, column);
        return values;
    }
};

TEST(TrialBalanceTab, ShowsTheBalancesAfterTheOverviewToTheCentWithTheirTotals)
{
    Window w;
    EXPECT_EQ(w.data.PageControl1->indexOf(&w.tab), w.data.PageControl1->indexOf(w.data.tsCheck) + 1);
    EXPECT_EQ(w.data.PageControl1->tabText(w.data.PageControl1->indexOf(&w.tab)), "Proefbalans");
    const DataGrid& accounts = *w.tab.accountsGrid;
    QStringList captions;
    for (int c = 0; c < 9; ++c) captions << accounts.model().headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions, (QStringList{"Rekening", "Omschrijving", "Type", "Begin debet", "Begin credit", "Debet", "Credit", "Eindsaldo",
                                     "Niet in lijst"}));
    EXPECT_EQ(w.column(accounts, 0), (QStringList{"", "1000", "1300", "4000", "8000", "9999"}));
    // Eindsaldo: 101.105 rounded half away from zero both ways; 0.10 + 0.20 - 0.30 is 0,00, never -0,00.
    EXPECT_EQ(w.column(accounts, 7), (QStringList{"5,00", "101,11", "-101,11", "-5,00", "0,00", "0,00"}));
    EXPECT_EQ(w.column(accounts, 8), (QStringList{"Ja", "", "", "Ja", "", ""}));
    EXPECT_EQ(accounts.model().index(1, 7).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    // The footer: every amount column summed, the balance of a balanced file exactly 0,00.
    const auto* footer = accounts.findChild<SummaryFooter*>();
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->text(0), "100,10");   // Begin debet
    EXPECT_EQ(footer->text(2), "6,61");     // Debet: 6.605 exactly, rounded up
    EXPECT_EQ(footer->text(4), "0,00");     // Eindsaldo
    // The relations: only those met, one without an entry among the relations.
    EXPECT_EQ(w.column(*w.tab.relationsGrid, 0), (QStringList{"D1", "D2"}));
    EXPECT_EQ(w.column(*w.tab.relationsGrid, 1), (QStringList{"Klant Een", ""}));
    EXPECT_EQ(w.column(*w.tab.relationsGrid, 7), (QStringList{"0,00", "-0,10"}));
}

TEST(TrialBalanceTab, TheSwitchShowsOneColumnPerPeriodMet)
{
    Window w;
    QTableView& view = *w.tab.accountsGrid->view();
    const auto shownCaptions = [&] {
        QStringList shown;
        for (int c = 9; c < view.model()->columnCount(); ++c)
            if (!view.isColumnHidden(c)) shown << view.model()->headerData(c, Qt::Horizontal).toString();
        return shown;
    };
    EXPECT_TRUE(shownCaptions().isEmpty());
    w.tab.perPeriod->setChecked(true);
    EXPECT_EQ(shownCaptions(), (QStringList{"Periode 1", "Periode 2", "Zonder periode"}));
    // "1300": 0.30 in period 1, -0.30 in period 2, -1.005 without a period.
    const int line = Window::lineOf(*w.tab.accountsGrid, "1300");
    EXPECT_EQ(Window::cell(*w.tab.accountsGrid, line, 9), "0,30");
    EXPECT_EQ(Window::cell(*w.tab.accountsGrid, line, 10), "-0,30");
    EXPECT_EQ(Window::cell(*w.tab.accountsGrid, line, 11), "-1,01");
    w.tab.perPeriod->setChecked(false);
    EXPECT_TRUE(shownCaptions().isEmpty());
}

TEST(TrialBalanceTab, OpensTheCardOfAnAccountOrARelationWithItsRunningBalance)
{
    Window w;
    w.openCard(*w.tab.accountsGrid, "1300");
    EXPECT_TRUE(w.tab.cardTitle->isVisibleTo(&w.tab));
    EXPECT_EQ(w.tab.cardTitle->text(), "Grootboekkaart 1300 Debiteuren");
    const DataGrid& card = *w.tab.cardGrid;
    EXPECT_EQ(w.column(card, 3), (QStringList{"", "M1", "V1", "V2", "V4"}));  // Boekstuk
    EXPECT_EQ(w.column(card, 7), (QStringList{"", "", "0,30", "", ""}));     // Debet: empty on the credit side
    EXPECT_EQ(w.column(card, 9), (QStringList{"-100,00", "-100,10", "-99,80", "-100,10", "-101,11"}));  // Saldo
    // A relation through the context menu's action.
    w.tab.balanceTabs->setCurrentIndex(1);
    DataGrid& relations = *w.tab.relationsGrid;
    relations.view()->setCurrentIndex(relations.model().index(Window::lineOf(relations, "D2"), 0));
    ASSERT_EQ(relations.rowActions().size(), 1u);
    QSignalSpy shown(&w.tab, &TrialBalanceTab::cardShown);
    relations.rowActions().front()->trigger();
    ASSERT_TRUE(shown.wait(10000));
    w.tab.cardGrid->model().waitForIdle();
    EXPECT_EQ(w.tab.cardTitle->text(), "Relatiekaart D2");
    EXPECT_EQ(w.column(card, 9), (QStringList{"-0,10", "0,20", "-0,10"}));
}

TEST(TrialBalanceTab, ACardLineActivatedIsSelectedInTheTransactionsGridThroughFiltersAndGroups)
{
    Window w;
    w.openCard(*w.tab.accountsGrid, "8000");
    // The Transacties grid filtered on another account and grouped by period, all groups closed.
    DataGrid& transactions = *w.data.cxGrid3;
    const int accID = w.data.core().vtTransactAccID.index();
    transactions.chooseFilterEntry(accID, "1300");
    transactions.groupBy(w.data.core().vtTransactPeriodNumber.index());
    transactions.model().waitForIdle();
    // The card's first line: 8000 debit 0.30 of transaction V2 (period 2).
    DataGrid& card = *w.tab.cardGrid;
    card.view()->setCurrentIndex(card.model().index(0, 0));
    QTest::keyClick(card.view(), Qt::Key_Return);
    for (int i = 0; i < 100 && transactions.model().busy(); ++i) transactions.model().waitForIdle();
    EXPECT_EQ(w.data.PageControl1->currentWidget(), w.data.TabSheet1);
    const auto row = transactions.currentTableRow();
    ASSERT_TRUE(row);
    const TableSnapshot& rows = transactions.model().rows();
    EXPECT_EQ(rows.text(static_cast<int>(*row), accID), "8000");
    EXPECT_EQ(rows.asString(static_cast<int>(*row), w.data.core().vtTransactPeriodNumber.index()), "2");
    EXPECT_EQ(rows.text(static_cast<int>(*row), w.data.core().vtTransactEffDate.index()), "2025-01-10");
    EXPECT_TRUE(w.data.cxGrid3DBTableView1->selectionModel()->isRowSelected(w.data.cxGrid3DBTableView1->currentIndex().row()));
    EXPECT_TRUE(transactions.filterText().isEmpty());  // the filter that hid it is gone
}

}  // namespace
}  // namespace kavro
