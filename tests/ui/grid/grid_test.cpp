// The grid over a table, offscreen: model checks, sorting by a header click, the filter
// drop-down with its last-used values, the filter bar and its switch, the footer over the rows
// let through and never cut, copying, the column chooser and row sizing, group rows, the current
// row kept across changes, changes computed in the background; the busy cursor's guard.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <thread>
#include <stdexcept>

#include "ui/grid/busy_cursor.h"
#include "ui/grid/data_grid.h"
#include "ui/grid/filter_builder.h"
#include "ui/grid/filter_header.h"
#include "ui/grid/grid_export.h"
#include "ui/grid/summary_footer.h"
#include "core/table/audit_tables.h"

namespace kavro {
namespace {

struct Fixture {
    AuditTables t{NumberFormat{","}};
    TableGridModel model{t.vtTransact};
    bool summaries = (model.setGroupSummaries({{ColumnSummary::Kind::Sum, t.vtTransactAmtc.index()},
                                               {ColumnSummary::Kind::Sum, t.vtTransactAmtD.index()},
                                               {ColumnSummary::Kind::Count, t.vtTransactNr.index()}}),
                      true);
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    DataGrid grid{model, {.rowIndicator = true, .rowSizing = true}};
    SummaryFooter* footer;

    Fixture()
    {
        footer = new SummaryFooter(model, *grid.view(), *grid.view()->horizontalHeader(),
                                   {{ColumnSummary::Kind::Sum, t.vtTransactAmtD.index()},
                                    {ColumnSummary::Kind::Count, t.vtTransactNr.index()}});
        grid.setFooter(footer);
        grid.resize(800, 400);
        grid.show();
        load({{"1300", 121}, {"8000", 100}, {"1300", 60.5}, {"1510", 21}, {"1300", 0.29}});
    }
    // Rows as a load stores them: reverse order, notified once at the end.
    void load(const std::vector<std::pair<const char*, double>>& accountsAndAmounts)
    {
        t.vtTransact.DisableControls();
        t.vtTransact.Clear();
        for (std::size_t i = accountsAndAmounts.size(); i-- > 0;) {
            t.vtTransact.Insert();
            t.vtTransactNr.setAsString(std::to_string(i + 1));
            t.vtTransactAccID.setAsString(accountsAndAmounts[i].first);
            t.vtTransactAmtD.setAsFloat(accountsAndAmounts[i].second);
            t.vtTransact.Post();
        }
        t.vtTransact.EnableControls();
    }
    QString cell(int row, const Field& f) const { return model.index(row, f.index()).data().toString(); }
    QString currentNr() const { return cell(grid.view()->currentIndex().row(), t.vtTransactNr); }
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
    EXPECT_EQ(f.grid.filterEntries(acc), (QStringList{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "1300", "1510", "8000"}));
    EXPECT_EQ(f.footer->text(0), "302,79");
    f.grid.chooseFilterEntry(acc, "1300");
    EXPECT_EQ(f.column(f.t.vtTransactNr), "1 3 5");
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
    f.grid.chooseFilterEntry(f.t.vtTransactCostID.index(), "(NonBlanks)");
    EXPECT_EQ(f.model.rowCount(), 0);
    EXPECT_EQ(f.footer->text(0), "");   // a sum over no rows is empty
    EXPECT_EQ(f.footer->text(1), "0");
}

TEST(Grid, TheFilterBarSwitchesTheFiltersOffAndOnAgain)
{
    Fixture f;
    using Op = FilterCondition::Op;
    f.grid.applyBuiltFilter({true, false, {{false, false, {}, f.t.vtTransactAmtD.index(), {Op::Greater, "50"}}}, -1, {}});
    f.grid.chooseFilterEntry(f.t.vtTransactAccID.index(), "1300");
    const QString both = "AccID = '1300' AND AmtD is greater than '50'";
    ASSERT_EQ(f.grid.filterText(), both);
    ASSERT_EQ(f.column(f.t.vtTransactNr), "1 3");
    auto* on = f.grid.filterBar()->findChild<QCheckBox*>();
    QPushButton* clear = nullptr;
    for (auto* b : f.grid.filterBar()->findChildren<QPushButton*>())
        if (b->text() == "✕") clear = b;
    ASSERT_NE(on, nullptr);
    ASSERT_NE(clear, nullptr);

    on->setChecked(false);  // every row shows; the bar still tells the filter kept
    EXPECT_EQ(f.column(f.t.vtTransactNr), "1 2 3 4 5");
    EXPECT_EQ(f.grid.filterText(), both);
    EXPECT_FALSE(f.grid.filterBar()->isHidden());
    on->setChecked(true);
    EXPECT_EQ(f.column(f.t.vtTransactNr), "1 3");

    // A filter chosen while they are off switches the kept ones back on beside it.
    on->setChecked(false);
    f.grid.chooseFilterEntry(f.t.vtTransactNr.index(), "3");
    EXPECT_TRUE(on->isChecked());
    EXPECT_EQ(f.column(f.t.vtTransactNr), "3");
    EXPECT_EQ(f.grid.filterText(), "Nr = '3' AND AccID = '1300' AND AmtD is greater than '50'");

    // Clearing while off forgets them: ticking the box again brings nothing back.
    on->setChecked(false);
    clear->click();
    EXPECT_TRUE(on->isChecked());
    EXPECT_TRUE(f.grid.filterBar()->isHidden());
    on->setChecked(false);
    on->setChecked(true);
    EXPECT_EQ(f.column(f.t.vtTransactNr), "1 2 3 4 5");
    EXPECT_EQ(f.grid.filterText(), "");

    // A built filter applied while they are off replaces them.
    f.grid.chooseFilterEntry(f.t.vtTransactAccID.index(), "8000");
    on->setChecked(false);
    f.grid.applyBuiltFilter({true, false, {{false, false, {}, f.t.vtTransactNr.index(), {Op::Equals, "4"}}}, -1, {}});
    EXPECT_TRUE(on->isChecked());
    EXPECT_EQ(f.column(f.t.vtTransactNr), "4");
    EXPECT_EQ(f.grid.filterText(), "Nr = '4'");
}

TEST(Grid, KeepsSortAndFilterWhenTheTableIsReloaded)
{
    Fixture f;
    emit f.grid.view()->horizontalHeader()->sectionClicked(f.t.vtTransactAmtD.index());
    f.grid.chooseFilterEntry(f.t.vtTransactAccID.index(), "1300");
    f.t.vtTransact.DisableControls();
    f.t.vtTransact.Clear();
    for (int i = 0; i < 3; ++i) {
        f.t.vtTransact.Insert();
        f.t.vtTransactNr.setAsString("n" + std::to_string(i));
        f.t.vtTransactAccID.setAsString(i == 1 ? "9999" : "1300");
        f.t.vtTransactAmtD.setAsFloat(10 - i);
        f.t.vtTransact.Post();
    }
    f.t.vtTransact.EnableControls();
    EXPECT_EQ(f.column(f.t.vtTransactNr), "n2 n0");
    EXPECT_EQ(f.grid.filterEntries(f.t.vtTransactAccID.index()).mid(4), (QStringList{"1300", "1300", "9999"}));
}

TEST(Grid, CopiesTheSelectedCellsAsTabSeparatedLines)
{
    Fixture f;
    auto* view = f.grid.view();
    view->clearSelection();  // the focus starts on the table's current row
    view->selectionModel()->select(QItemSelection(f.model.index(0, f.t.vtTransactNr.index()), f.model.index(1, f.t.vtTransactAccID.index())),
                                   QItemSelectionModel::Select);
    f.grid.copySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), "1\t1300\n2\t8000\n");
}

TEST(Grid, ShowsTheColumnChooserButtonAndSizesAllRowsAtOnce)
{
    Fixture f;
    f.grid.show();
    GridTableView* view = f.grid.view();
    const QAbstractButton* corner = view->cornerButton();
    EXPECT_EQ(corner->toolTip(), "Click here to show/hide/move columns");
    // Where the headers meet, above the row indicator and left of the column captions.
    EXPECT_TRUE(corner->isVisible());
    EXPECT_EQ(corner->geometry(), QRect(view->frameWidth(), view->frameWidth(), view->verticalHeader()->width(),
                                        view->horizontalHeader()->height()));
    QHeaderView* rows = f.grid.view()->verticalHeader();
    rows->resizeSection(2, 40);
    EXPECT_EQ(rows->sectionSize(0), 40);
    EXPECT_EQ(rows->sectionSize(4), 40);
}

// Drops a column on a widget as a drag from the header would (real drags cannot run offscreen).
void dropColumn(QWidget* target, const char* mime, int column)
{
    QMimeData data;
    data.setData(mime, QByteArray::number(column));
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

TEST(Grid, GroupsByAColumnDroppedOnThePanelWithSumsPerGroup)
{
    Fixture f;
    EXPECT_TRUE(f.grid.groupPanel()->showsHint());
    EXPECT_EQ(f.grid.groupPanel()->emptyText(), "Drag a column header here to group by that column");
    const int acc = f.t.vtTransactAccID.index();
    dropColumn(f.grid.groupPanel(), GroupPanel::kColumnMime, acc);
    EXPECT_FALSE(f.grid.groupPanel()->showsHint());
    EXPECT_TRUE(f.grid.view()->isColumnHidden(acc));  // it left the header row
    ASSERT_EQ(f.model.rowCount(), 3);
    EXPECT_EQ(f.model.index(0, 0).data().toString(), "▸ AccID : 1300 (0,00, 181,79, 3)");
    EXPECT_EQ(f.model.index(2, 0).data().toString(), "▸ AccID : 8000 (0,00, 100,00, 1)");
    // Open the first group from the keyboard; its rows follow it.
    f.grid.view()->setCurrentIndex(f.model.index(0, 0));
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(f.grid.view(), &right);
    ASSERT_EQ(f.model.rowCount(), 6);
    EXPECT_TRUE(f.model.index(0, 0).data().toString().startsWith("▾"));
    EXPECT_EQ(f.cell(1, f.t.vtTransactNr), "1");
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(f.grid.view(), &left);
    EXPECT_EQ(f.model.rowCount(), 3);

    // A second level, then the first ungrouped by dropping its button back on the grid.
    f.grid.groupBy(f.t.vtTransactNr.index());
    EXPECT_EQ(f.model.grid().grouping(), (std::vector<int>{acc, f.t.vtTransactNr.index()}));
    dropColumn(f.grid.view()->viewport(), GroupPanel::kGroupedMime, acc);
    EXPECT_EQ(f.model.grid().grouping(), (std::vector<int>{f.t.vtTransactNr.index()}));
    EXPECT_FALSE(f.grid.view()->isColumnHidden(acc));
    EXPECT_EQ(f.model.rowCount(), 5);
}

TEST(Grid, CustomFilterDialogTakesTwoConditions)
{
    Fixture f;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Custom Filter");
        auto combos = dialog->findChildren<QComboBox*>();
        auto edits = dialog->findChildren<QLineEdit*>();
        ASSERT_EQ(combos.size(), 2);
        combos[0]->setCurrentText("is greater than");
        edits[0]->setText("50");
        combos[1]->setCurrentText("is less than");
        edits[1]->setText("110");
        dialog->accept();
    });
    f.grid.chooseFilterEntry(f.t.vtTransactAmtD.index(), "(Custom...)");
    EXPECT_EQ(f.column(f.t.vtTransactNr), "2 3");
    EXPECT_EQ(f.grid.filterText(), "(AmtD is greater than '50' AND AmtD is less than '110')");
}

TEST(Grid, FilterBuilderCombinesConditionsOverSeveralColumns)
{
    Fixture f;
    f.grid.chooseFilterEntry(f.t.vtTransactAccID.index(), "1300");
    QTimer::singleShot(0, [&] {
        auto* builder = qobject_cast<FilterBuilder*>(QApplication::activeModalWidget());
        ASSERT_NE(builder, nullptr);
        EXPECT_EQ(builder->windowTitle(), "Filter builder");
        // The AccID filter is there; add an "or" group with AmtD > 100 beside it.
        QPushButton* addGroup = nullptr;
        for (auto* b : builder->findChildren<QPushButton*>())
            if (b->text() == "Add group") addGroup = b;
        ASSERT_NE(addGroup, nullptr);
        FilterNode built = builder->filter();
        ASSERT_EQ(built.children.size(), 1u);
        builder->reject();
    });
    f.grid.openFilterBuilder();
    EXPECT_EQ(f.column(f.t.vtTransactNr), "1 3 5");  // cancelled: unchanged

    // The builder's result applied: AccID = 1300 AND (AmtD > 100 OR Nr = '2').
    using Op = FilterCondition::Op;
    const FilterNode either = FilterNode::anyOf({FilterNode::where(f.t.vtTransactAmtD.index(), {Op::Greater, "100"}),
                                                 FilterNode::where(f.t.vtTransactNr.index(), {Op::Equals, "3"})});
    const FilterNode all = FilterNode::allOf({FilterNode::where(f.t.vtTransactAccID.index(), {Op::Equals, "1300"}), either});
    QStringList captions;
    for (const FieldDef& field : f.t.vtTransact.fields()) captions << QString::fromStdString(field.name);
    FilterBuilder roundTrip(captions, all);  // what the dialog shows, it gives back
    f.grid.applyBuiltFilter(roundTrip.filter());
    EXPECT_EQ(f.column(f.t.vtTransactNr), "1 3");
    EXPECT_EQ(f.grid.filterText(), "AccID = '1300' AND (AmtD is greater than '100' OR Nr = '3')");
}

// Whether a footer item shows its value whole, or cut with a mark and whole in its tooltip.
testing::AssertionResult wholeOrMarked(const SummaryFooter& footer, std::size_t item)
{
    const QLabel* label = footer.label(item);
    const bool fits = label->fontMetrics().horizontalAdvance(label->text()) <= label->width();
    if (label->text() == footer.text(item) && fits) return testing::AssertionSuccess();
    if (label->text().contains(QStringLiteral("…")) && fits && label->toolTip() == footer.text(item)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "shows '" << label->text().toStdString() << "' in " << label->width() << " px for '"
                                       << footer.text(item).toStdString() << "'";
}

TEST(Grid, TheFooterNeverShowsACutNumber)
{
    Fixture f;
    QHeaderView* header = f.grid.view()->horizontalHeader();
    const int amtD = f.t.vtTransactAmtD.index();
    // New rows whose sum is wider than its column: the column grows to show it whole.
    header->resizeSection(amtD, 20);
    f.load({{"1300", 1626934530.89}, {"1300", 1e9}});
    EXPECT_EQ(f.footer->text(0), "2626934530,89");
    EXPECT_EQ(f.footer->label(0)->text(), "2626934530,89");
    EXPECT_TRUE(wholeOrMarked(*f.footer, 0));
    // Narrowed by the user afterwards: cut with a mark, the whole sum in the tooltip.
    for (int width : {60, 30, 8}) {
        SCOPED_TRACE(width);
        header->resizeSection(amtD, width);
        EXPECT_TRUE(wholeOrMarked(*f.footer, 0));
        EXPECT_EQ(f.footer->label(0)->toolTip(), "2626934530,89");
    }
    header->resizeSection(amtD, 200);
    EXPECT_TRUE(wholeOrMarked(*f.footer, 0));
    EXPECT_EQ(f.footer->label(0)->toolTip(), "");
}

// Dark pixels (text) in a rectangle of the view's rows.
int textPixels(GridTableView* view, const QRect& rect)
{
    const QImage image = view->viewport()->grab().toImage();
    int dark = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right() && x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 100;
    return dark;
}

TEST(Grid, AGroupRowShowsItsCaptionAtTheLeftWhateverTheScrollAndColumnOrder)
{
    Fixture f;
    f.grid.resize(300, 300);
    f.grid.groupBy(f.t.vtTransactAccID.index());
    auto* view = f.grid.view();
    QHeaderView* header = view->horizontalHeader();
    header->moveSection(header->visualIndex(f.t.vtTransactjourdesc.index()), header->count() - 1);
    view->setCurrentIndex({});  // dark text on the band's light background
    for (int scroll : {0, 1}) {
        SCOPED_TRACE(scroll);
        view->horizontalScrollBar()->setValue(scroll ? view->horizontalScrollBar()->maximum() : 0);
        QApplication::processEvents();
        ASSERT_GT(view->horizontalScrollBar()->maximum(), 0);
        const QRect caption = view->groupCaptionRect(0);
        EXPECT_GE(caption.left(), 0);
        EXPECT_GT(textPixels(view, caption.intersected(QRect(0, caption.top(), 150, caption.height()))), 20);
    }
    EXPECT_EQ(f.model.index(0, 3).data(Qt::ToolTipRole).toString(), "▸ AccID : 1300 (0,00, 181,79, 3)");
}

TEST(Grid, OneClickOnAGroupsMarkOpensItAndTheFocusStaysOnTheGroupRow)
{
    Fixture f;
    f.grid.groupBy(f.t.vtTransactAccID.index());
    auto* view = f.grid.view();
    ASSERT_EQ(f.model.rowCount(), 3);  // 1300, 1510, 8000
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->groupMarkRect(1).center());
    ASSERT_EQ(f.model.rowCount(), 4);
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_TRUE(f.model.index(1, 0).data().toString().startsWith("▾ AccID : 1510"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->groupMarkRect(0).center());
    ASSERT_EQ(f.model.rowCount(), 7);
    EXPECT_EQ(view->currentIndex().row(), 0);
    // A click beside the mark only selects the row.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->groupMarkRect(4).center() + QPoint(80, 0));
    EXPECT_EQ(f.model.rowCount(), 7);
    EXPECT_EQ(view->currentIndex().row(), 4);
}

TEST(Grid, TheCurrentRowStaysPutAcrossSortFilterAndGrouping)
{
    Fixture f;
    auto* view = f.grid.view();
    view->setCurrentIndex(f.model.index(3, f.t.vtTransactAmtD.index()));  // Nr 4
    emit view->horizontalHeader()->sectionClicked(f.t.vtTransactAmtD.index());
    EXPECT_EQ(f.currentNr(), "4");
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_EQ(view->currentIndex().column(), f.t.vtTransactAmtD.index());
    emit view->horizontalHeader()->sectionClicked(f.t.vtTransactAmtD.index());
    EXPECT_EQ(f.currentNr(), "4");
    EXPECT_EQ(view->currentIndex().row(), 3);
    // Filtered out: the nearest row let through in the sort order (121 100 60,5 [21] 0,29).
    f.grid.chooseFilterEntry(f.t.vtTransactAccID.index(), "1300");
    EXPECT_EQ(f.currentNr(), "3");
    // Grouped: the group row that holds it while closed.
    f.grid.groupBy(f.t.vtTransactAmtD.index());
    f.grid.groupBy(f.t.vtTransactAccID.index());
    f.grid.ungroup(f.t.vtTransactAmtD.index());
    ASSERT_EQ(f.model.rowCount(), 1);
    EXPECT_EQ(view->currentIndex().row(), 0);
    f.grid.toggleGroup(0);
    EXPECT_EQ(view->currentIndex().row(), 0);
}

TEST(Grid, AClickOnAHeaderSortsWithoutMovingTheCurrentRow)
{
    // A header press would select its column, which makes the view's top row the current one.
    Fixture f;
    auto* view = f.grid.view();
    view->setCurrentIndex(f.model.index(3, f.t.vtTransactAmtD.index()));  // Nr 4
    QHeaderView* header = view->horizontalHeader();
    const int column = f.t.vtTransactAccID.index();
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 3, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    ASSERT_EQ(f.model.grid().sortColumn(), column);
    EXPECT_EQ(f.currentNr(), "4");
}

// Presses a header and drags it down out of the header row, as towards the group panel; the drag
// runs until it is given up (Esc), as a real one cannot be dropped offscreen.
void dragHeaderOut(QHeaderView* header, int column)
{
    const QPoint start(header->sectionViewportPosition(column) + 10, header->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, start, header->viewport()->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
    QTimer::singleShot(100, [] {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QObject* target = QApplication::focusWidget();
        QApplication::sendEvent(target ? target : static_cast<QObject*>(qApp), &esc);
    });
    const QPoint below(start.x(), header->height() + 30);
    QMouseEvent move(QEvent::MouseMove, below, header->viewport()->mapToGlobal(below), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &move);
}

TEST(Grid, ADragFromAHeaderOutOfItsRowDoesNotSort)
{
    Fixture f;
    QHeaderView* header = f.grid.view()->horizontalHeader();
    const int acc = f.t.vtTransactAccID.index();
    dragHeaderOut(header, acc);
    EXPECT_TRUE(f.model.requested().sorts.empty());
    EXPECT_EQ(f.column(f.t.vtTransactNr), "1 2 3 4 5");
    // A click still sorts.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(acc) + 10, header->height() / 2));
    EXPECT_EQ(f.column(f.t.vtTransactNr), "1 3 5 4 2");
}

TEST(Grid, TheFilterButtonSitsInsideTheHeaderAwayFromTheEdgeAndMarksAFilteredColumn)
{
    Fixture f;
    auto* header = static_cast<FilterHeader*>(f.grid.view()->horizontalHeader());
    const int acc = f.t.vtTransactAccID.index();
    const int right = header->sectionViewportPosition(acc) + header->sectionSize(acc);
    QSignalSpy dropDown(header, &FilterHeader::dropDownClicked);
    int section = -1;
    for (int x : {right - 1, right - 2, right + 1}) {
        SCOPED_TRACE(x);
        EXPECT_FALSE(header->onDropDown(QPoint(x, header->height() / 2), section));
    }
    const QRect button = header->buttonRect(QRect(header->sectionViewportPosition(acc), 0, header->sectionSize(acc), header->height()));
    EXPECT_TRUE(header->onDropDown(button.center(), section));
    EXPECT_EQ(section, acc);
    // Pressing at the edge starts sizing the column, not the drop-down.
    const int width = header->sectionSize(acc);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(right - 1, header->height() / 2));
    QTest::mouseMove(header->viewport(), QPoint(right + 30, header->height() / 2));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(right + 30, header->height() / 2));
    EXPECT_EQ(dropDown.count(), 0);
    EXPECT_EQ(header->sectionSize(acc), width + 31);

    EXPECT_FALSE(header->isFiltered(acc));
    f.grid.chooseFilterEntry(acc, "1300");
    EXPECT_TRUE(header->isFiltered(acc));
    using Op = FilterCondition::Op;
    f.grid.applyBuiltFilter(FilterNode::allOf({FilterNode::where(f.t.vtTransactAmtD.index(), {Op::Greater, "50"})}));
    EXPECT_FALSE(header->isFiltered(acc));
    EXPECT_TRUE(header->isFiltered(f.t.vtTransactAmtD.index()));
}

TEST(Grid, TheColumnChooserStaysOpenWhileColumnsAreToggled)
{
    Fixture f;
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const auto actions = menu->actions();
        for (int column : {1, 2}) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actions[column]).center());
        stayedOpen = menu->isVisible();
        menu->close();
    });
    f.grid.showColumnChooser();
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(f.grid.view()->isColumnHidden(1));
    EXPECT_TRUE(f.grid.view()->isColumnHidden(2));
    EXPECT_FALSE(f.grid.view()->isColumnHidden(3));
}

TEST(Grid, TheSortArrowStaysOnTheSortedColumnWhenAnotherHeaderIsDraggedToTheGroupPanel)
{
    Fixture f;
    QHeaderView* header = f.grid.view()->horizontalHeader();
    const int amtD = f.t.vtTransactAmtD.index(), acc = f.t.vtTransactAccID.index();
    emit header->sectionClicked(amtD);
    emit header->sectionClicked(amtD);  // descending
    dragHeaderOut(header, acc);
    dropColumn(f.grid.groupPanel(), GroupPanel::kColumnMime, acc);
    EXPECT_EQ(f.model.grid().grouping(), std::vector<int>{acc});
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), amtD);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST(Grid, AGroupWhoseSumsOverflowShowsTheOverflowMarkAndTheGroupingHappens)
{
    // Two lines of 500,000,000,000,000 on one account add up past the currency range; at once
    // and, past the background threshold, off the window's thread.
    for (const int rows : {5, TableGridModel::kBackgroundRows + 1}) {
        SCOPED_TRACE(rows);
        Fixture f;
        std::vector<std::pair<const char*, double>> lines(static_cast<std::size_t>(rows), {"8000", 1.0});
        lines[1] = lines[3] = {"1300", 5e14};
        f.load(lines);
        f.model.waitForIdle();
        f.grid.groupBy(f.t.vtTransactAccID.index());
        f.model.waitForIdle();
        ASSERT_EQ(f.model.rowCount(), 2);
        EXPECT_EQ(f.model.index(0, 0).data().toString(), "▸ AccID : 1300 (0,00, #, 2)");
        EXPECT_EQ(f.model.index(1, 0).data().toString(), QString("▸ AccID : 8000 (0,00, %1,00, %1)").arg(rows - 2));
        EXPECT_EQ(f.footer->text(0), "#");
    }
}

TEST(Grid, AChangeThatFailsLeavesTheRowsAsShownAndSaysWhy)
{
    // At once and in the background: nothing leaves the model's work for the event loop.
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background);
        Fixture f;
        if (background) f.model.setBackgroundRows(0);
        QStringList messages;
        f.grid.exporter()->showMessage = [&](const QString& m) { messages << m; };
        f.model.beforeCompute = [](const GridChoices& asked) {
            if (!asked.grouping.empty()) throw std::runtime_error("no room");
        };
        const int acc = f.t.vtTransactAccID.index();
        f.grid.groupBy(acc);
        f.model.waitForIdle();
        EXPECT_EQ(messages, QStringList{"The grid could not show this change: no room"});
        EXPECT_TRUE(f.model.requested().grouping.empty());
        EXPECT_FALSE(f.grid.view()->isColumnHidden(acc));
        EXPECT_TRUE(f.grid.groupPanel()->showsHint());
        EXPECT_EQ(f.model.rowCount(), 5);
        // The next change goes through.
        emit f.grid.view()->horizontalHeader()->sectionClicked(f.t.vtTransactAmtD.index());
        f.model.waitForIdle();
        EXPECT_EQ(f.column(f.t.vtTransactNr), "5 4 3 2 1");
    }
}

TEST(Grid, ChangesInTheBackgroundShowOnlyTheLatestAndTheFirstRowsStayMeanwhile)
{
    Fixture f;
    f.model.setBackgroundRows(0);
    QSignalSpy resets(&f.model, &QAbstractItemModel::modelReset);
    QSignalSpy busy(&f.model, &TableGridModel::busyChanged);
    auto* header = f.grid.view()->horizontalHeader();
    emit header->sectionClicked(f.t.vtTransactAmtD.index());
    EXPECT_TRUE(f.model.busy());
    EXPECT_EQ(f.column(f.t.vtTransactNr), "1 2 3 4 5");  // shown as they were until the result is in
    // Let the first sort finish in the background and post its result, then supersede it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    emit header->sectionClicked(f.t.vtTransactAccID.index());
    f.model.waitForIdle();
    EXPECT_EQ(resets.count(), 1);  // the superseded sort was never shown
    EXPECT_EQ(f.column(f.t.vtTransactNr), "5 3 1 4 2");  // by AccID, ties in AmtD order: both sorts applied
    EXPECT_FALSE(f.model.busy());
    ASSERT_EQ(busy.count(), 2);
    EXPECT_TRUE(busy[0][0].toBool());
    EXPECT_FALSE(busy[1][0].toBool());
    // Filters and grouping too; the footer follows the result.
    f.grid.chooseFilterEntry(f.t.vtTransactAccID.index(), "1300");
    f.grid.groupBy(f.t.vtTransactAccID.index());
    EXPECT_EQ(f.grid.filterText(), "AccID = '1300'");  // as asked, before it is shown
    f.model.waitForIdle();
    EXPECT_EQ(f.model.rowCount(), 1);
    EXPECT_EQ(f.footer->text(0), "181,79");
}

TEST(BusyCursor, ShowsTheWaitCursorForItsScopeAndTakesItAwayOnAnException)
{
    {
        const BusyCursor outer;
        {
            const BusyCursor inner;
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);  // the outer guard's is still up
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_THROW(
        [] {
            const BusyCursor busy;
            throw std::runtime_error("work failed");
        }(),
        std::runtime_error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const BusyCursor notBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace kavro
