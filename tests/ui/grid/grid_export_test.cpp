// Taking data out of a grid, offscreen: the view as shown (filtered, sorted, a column moved, the
// rest hidden, grouped) exported to Excel and CSV and read back cell by cell; the context menus;
// Ctrl+Shift+C and Ctrl+E; the folder remembered; a cancelled and a failed export; a copy too big.

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/table/audit_tables.h"
#include "support/exported_files.h"
#include "support/temp_file.h"
#include "ui/grid/data_grid.h"
#include "ui/grid/grid_export.h"
#include "ui/grid/summary_footer.h"

namespace kavro {
namespace {

using test::Rows;

// Fixture: a transaction table holding five lines, a grid over it with a footer that sums Amtc and
// AmtD and counts Nr, and export messages collected rather than shown. The members are initialised
// in declaration order, so t must come before model and model before grid, each being built from
// the one before.
struct Fixture {
    AuditTables t{NumberFormat{","}};
    TableGridModel model{t.vtTransact};
    DataGrid grid{model, {.rowIndicator = true, .rowSizing = true}};
    QStringList messages;

    Fixture()
    {
        // Test mode makes QStandardPaths return test locations instead of the user's own, so
        // exports and remembered folders stay out of real places.
        QStandardPaths::setTestModeEnabled(true);
        grid.setFooter(new SummaryFooter(model, *grid.view(), *grid.view()->horizontalHeader(),
                                         {{ColumnSummary::Kind::Sum, t.vtTransactAmtc.index()},
                                          {ColumnSummary::Kind::Sum, t.vtTransactAmtD.index()},
                                          {ColumnSummary::Kind::Count, t.vtTransactNr.index()}}));
        // Failures reported by the exporter are collected here; a test that expects success checks
        // that this list stays empty.
        grid.exporter()->showMessage = [this](const QString& m) { messages << m; };
        grid.resize(900, 400);
        grid.show();
        // A line has a debit or a credit, never both; an absent amount is never set, so its cell
        // stays blank (the empty Amtc cells in the exports).
        struct Line {
            const char* nr;
            const char* account;
            const char* desc;
            std::optional<double> debit, credit;
            int period;
        } lines[] = {{"1", "0100", "rent", 121, {}, 1},
                     {"2", "8000", "sale", {}, 100, 2},
                     {"3", "0100", "coffee", 60.5, {}, 1},
                     {"4", "1510", "tax", 21, {}, 2},
                     {"5", "0100", "paper", 0.29, {}, 2}};
        // Controls stay disabled while the five inserts run and are enabled once all of them are
        // posted.
        t.vtTransact.DisableControls();
        // The lines are walked backwards, i from 4 down to 0, so Nr 5 is inserted first and Nr 1
        // last.
        for (int i = 4; i >= 0; --i) {
            t.vtTransact.Insert();
            t.vtTransactNr.setAsString(lines[i].nr);
            t.vtTransactAccID.setAsString(lines[i].account);
            t.vtTransactDesc.setAsString(lines[i].desc);
            if (lines[i].debit) t.vtTransactAmtD.setAsFloat(*lines[i].debit);
            if (lines[i].credit) t.vtTransactAmtc.setAsFloat(*lines[i].credit);
            t.vtTransactPeriodNumber.setAsString(std::to_string(lines[i].period));
            t.vtTransact.Post();
        }
        t.vtTransact.EnableControls();
    }

    // Rows with a debit amount, sorted by it, Desc moved to the front, only Desc, Nr, AccID, AmtD
    // and Amtc shown, grouped by PeriodNumber.
    void arrangeTheView()
    {
        grid.chooseFilterEntry(t.vtTransactAmtD.index(), "(NonBlanks)");
        // One header click sorts ascending, which gives coffee before rent in period 1 and paper
        // before tax in period 2 in the expected exports.
        emit grid.view()->horizontalHeader()->sectionClicked(t.vtTransactAmtD.index());
        QHeaderView* header = grid.view()->horizontalHeader();
        // Desc moves to visual position 0; its logical index does not change, so the model columns
        // keep their numbers.
        header->moveSection(header->visualIndex(t.vtTransactDesc.index()), 0);
        // PeriodNumber is kept among the shown columns so that it can be grouped by below; every
        // other column is hidden.
        for (int c = 0; c < model.columnCount(); ++c) {
            const bool shown = c == t.vtTransactDesc.index() || c == t.vtTransactNr.index() || c == t.vtTransactAccID.index() ||
                               c == t.vtTransactAmtD.index() || c == t.vtTransactAmtc.index() || c == t.vtTransactPeriodNumber.index();
            grid.view()->setColumnHidden(c, !shown);
        }
        // Two groups result: period 1 (rent, coffee) and period 2 (tax, paper).
        grid.groupBy(t.vtTransactPeriodNumber.index());
    }

    // Selects a rectangle by logical model columns; after a section has been moved, what appears
    // on screen can be ordered differently from these indices.
    void select(int top, int left, int bottom, int right)
    {
        grid.view()->clearSelection();
        grid.view()->selectionModel()->select(QItemSelection(model.index(top, left), model.index(bottom, right)), QItemSelectionModel::Select);
    }
};

// The texts of the popup menu that `open` shows ("-" for a separator, "" for the filter list), then
// closes it.
QStringList popupTexts(const std::function<void()>& open)
{
    QStringList texts;
    // The zero-delay timer fires only once the menu's own event loop is running inside open(),
    // which is when the popup is active; if no popup is active, no texts are collected.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Separators are recorded as "-" so that an expected list can show where they fall.
            for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
            menu->close();
        }
    });
    // open() blocks until the timer has closed the menu, so texts is already filled when it
    // returns.
    open();
    return texts;
}

// The footer row in the sheet is 60.5 + 121 + 0.29 + 21 = 202.79 for AmtD, 0 for Amtc and a count
// of 4 under Nr.
TEST(GridExport, WritesTheViewAsShownToExcelAndCsv)
{
    Fixture f;
    f.arrangeTheView();
    const test::TempFile xlsx("", ".xlsx"), csv("", ".csv");
    ASSERT_TRUE(f.grid.exporter()->exportTo(QString::fromStdString(xlsx.path()), GridExport::Format::Excel));
    ASSERT_TRUE(f.grid.exporter()->exportTo(QString::fromStdString(csv.path()), GridExport::Format::Csv));
    EXPECT_TRUE(f.messages.isEmpty());

    // The grouped column first, then the shown columns in their order; rows in group order, by
    // AmtD within a group; the footer's sums and count under their columns.
    const Rows sheet = {
        {"PeriodNumber", "Desc", "Nr", "AccID", "AmtD", "Amtc"},
        {"#1", "coffee", "3", "0100", "#60.5 [0.00]", ""},
        {"#1", "rent", "1", "0100", "#121 [0.00]", ""},
        {"#2", "paper", "5", "0100", "#0.29 [0.00]", ""},
        {"#2", "tax", "4", "1510", "#21 [0.00]", ""},
        {"", "", "#4", "", "#202.79 [0.00]", "#0 [0.00]"},
    };
    const test::Workbook book = test::readXlsx(xlsx.path());
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0], sheet);

    const Rows lines = {
        {"PeriodNumber", "Desc", "Nr", "AccID", "AmtD", "Amtc"},
        {"1", "coffee", "3", "0100", "60,5", ""},
        {"1", "rent", "1", "0100", "121", ""},
        {"2", "paper", "5", "0100", "0,29", ""},
        {"2", "tax", "4", "1510", "21", ""},
    };
    // The first three bytes of the file are skipped before parsing. The CSV uses ';' between
    // fields and the fixture's ',' as decimal mark (60,5), and it has no totals row.
    EXPECT_EQ(test::parseCsv(test::fileContent(csv.path()).substr(3), ';'), lines);
}

TEST(GridExport, CellsAndHeadersOfferCopyAndExport)
{
    Fixture f;
    const QStringList entries = {"Copy", "Copy with headers", "-", "Export to Excel...", "Export to CSV..."};
    EXPECT_EQ(popupTexts([&] { emit f.grid.view()->customContextMenuRequested(QPoint(10, 10)); }), entries);
    // The header's right-click keeps the filter list, the same entries under it.
    QHeaderView* header = f.grid.view()->horizontalHeader();
    // sectionPosition(5) + 4 lands just inside section 5. The header menu starts with the filter
    // list (text ""), then a separator, then the same entries as the cell menu.
    EXPECT_EQ(popupTexts([&] { emit header->customContextMenuRequested(QPoint(header->sectionPosition(5) + 4, 4)); }),
              QStringList{""} + QStringList{"-"} + entries);
}

TEST(GridExport, CtrlShiftCCopiesWithTheCaptionsAndCtrlCWithout)
{
    Fixture f;
    f.grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.grid));
    f.grid.view()->setFocus();
    QHeaderView* header = f.grid.view()->horizontalHeader();
    // AccID is moved to Nr's visual place, so it shows left of Nr. The copy follows this screen
    // order: AccID, then Nr.
    header->moveSection(header->visualIndex(f.t.vtTransactAccID.index()), header->visualIndex(f.t.vtTransactNr.index()));
    // Rows 1 and 2 are Nr 2 (8000) and Nr 3 (0100).
    f.select(1, f.t.vtTransactNr.index(), 2, f.t.vtTransactAccID.index());
    QTest::keyClick(f.grid.view(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "AccID\tNr\n8000\t2\n0100\t3\n");
    QTest::keyClick(f.grid.view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "8000\t2\n0100\t3\n");
}

TEST(GridExport, ACopyOfWholeGroupedRowsNamesTheGroupOfEachRow)
{
    Fixture f;
    f.arrangeTheView();
    // Opening a group inserts its rows below it. Walking from the last row up means a group still
    // to be opened never has its index shifted.
    for (int row = f.model.rowCount() - 1; row >= 0; --row) f.model.setExpanded(row, true);
    f.grid.view()->selectAll();
    f.grid.copySelection(true);
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 2 + 4);  // the captions, two groups, four rows with a debit
    const QStringList header = lines[0].split('\t');
    EXPECT_EQ(header.first(), "PeriodNumber");
    for (const QString& line : lines.mid(1)) {
        const QStringList cells = line.split('\t');
        ASSERT_EQ(cells.size(), header.size()) << line.toStdString();
        // The line's position minus one for the captions line gives the display row it was copied
        // from.
        if (f.model.grid().display(static_cast<int>(lines.indexOf(line)) - 1).isGroup) {
            // A group row: its caption once, the other cells empty.
            EXPECT_TRUE(cells[0].contains("PeriodNumber")) << line.toStdString();
            EXPECT_EQ(cells.mid(1).join(""), "") << line.toStdString();
        } else {
            EXPECT_TRUE(cells[0] == "1" || cells[0] == "2") << line.toStdString();
        }
    }
}

TEST(GridExport, CtrlEAsksForAnExcelFileInTheFolderOfTheLastExport)
{
    Fixture f;
    f.grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.grid));
    // With no folder remembered, the first suggestion falls back to the home folder.
    QSettings().remove("export/folder");
    const QString folder = QString::fromStdString(testing::TempDir());
    std::vector<std::pair<GridExport::Format, QString>> asked;
    const test::TempFile target("", ".xlsx");
    // The stub records what is asked and always returns the temp path, so both presses of Ctrl+E
    // export.
    f.grid.exporter()->chooseTarget = [&](GridExport::Format format, const QString& suggested) {
        asked.emplace_back(format, suggested);
        return QString::fromStdString(target.path());
    };
    QTest::keyClick(f.grid.view(), Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(f.grid.view(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, GridExport::Format::Excel);
    EXPECT_EQ(asked[0].second, QDir::home().filePath("vtTransact.xlsx"));
    // The second suggestion lies in the folder of the first export, which was remembered.
    EXPECT_EQ(asked[1].second, QFileInfo(QString::fromStdString(target.path())).absoluteDir().filePath("vtTransact.xlsx"));
    EXPECT_EQ(test::readXlsx(target.path()).sheets.at(0).size(), 7u);  // header, five rows, totals
}

TEST(GridExport, SuggestsItsNameMadeSafeInTheFolderGivenUntilTheFirstExport)
{
    Fixture f;
    // Removing the remembered folder lets the folder passed to suggest be used.
    QSettings().remove("export/folder");
    const QString folder = QString::fromStdString(testing::TempDir());
    QStringList asked;
    f.grid.exporter()->chooseTarget = [&](GridExport::Format, const QString& suggested) {
        asked << suggested;
        return QString();  // cancelled
    };
    // The suggested name gets .xlsx or .csv appended according to the format asked for.
    f.grid.exporter()->suggest("Transacties - Café Van der Linden 2025", folder);
    f.grid.exporter()->exportView(GridExport::Format::Excel);
    f.grid.exporter()->exportView(GridExport::Format::Csv);
    EXPECT_EQ(asked, (QStringList{QDir(folder).filePath("Transacties - Café Van der Linden 2025.xlsx"),
                                  QDir(folder).filePath("Transacties - Café Van der Linden 2025.csv")}));
    // Once a folder is remembered, it takes the place of the folder given to suggest.
    QSettings().setValue("export/folder", "/srv/exports");
    f.grid.exporter()->exportView(GridExport::Format::Excel);
    EXPECT_EQ(asked.last(), "/srv/exports/Transacties - Café Van der Linden 2025.xlsx");

    // Each forbidden character, tab or NUL becomes one '_'. Leading and trailing spaces and dots
    // are stripped, so ".." becomes empty.
    const std::pair<QString, QString> names[] = {
        {"A/B\\C: \"D\" <E> | F? *", "A_B_C_ _D_ _E_ _ F_ _"},
        {QString("Tab\tNul") + QChar(0) + "End", "Tab_Nul_End"},
        {" .hidden & Zn. ", "hidden & Zn"},
        {"..", ""},
    };
    for (const auto& [name, safe] : names) EXPECT_EQ(fileNameSafe(name), safe) << name.toStdString();
}

TEST(GridExport, ACancelledOrFailedExportKeepsTheOldFileAndNamesTheFailure)
{
    Fixture f;
    const test::TempFile old("the old file", ".csv");
    // cancelAtRows = 0 cancels before any row is written. A cancel returns false, leaves the old
    // file as it was and reports no message.
    f.grid.exporter()->cancelAtRows = 0;
    EXPECT_FALSE(f.grid.exporter()->exportTo(QString::fromStdString(old.path()), GridExport::Format::Csv));
    EXPECT_EQ(test::fileContent(old.path()), "the old file");
    EXPECT_TRUE(f.messages.isEmpty());

    // The path runs through a regular file used as if it were a folder, so writing fails and the
    // message names both the path and the cause.
    const QString unwritable = QString::fromStdString(old.path() + "/out.xlsx");
    EXPECT_FALSE(f.grid.exporter()->exportTo(unwritable, GridExport::Format::Excel));
    EXPECT_EQ(f.messages, QStringList{"Cannot write \"" + unwritable + "\": Not a directory"});
}

TEST(GridExport, AnExportCutShortByTheApplicationQuittingIsStoppedAndWaitedFor)
{
    Fixture f;
    const test::TempFolder folder;
    const QString target = QString::fromStdString(folder / "out.xlsx");
    bool written = true;
    std::set<std::string> left;
    // The application quits while the export is waited for: every event loop ends, its wait too.
    QTimer::singleShot(0, [&] {
        // This inner timer fires while exportTo waits in its own event loop, so the quit arrives
        // in the middle of the export.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        written = f.grid.exporter()->exportTo(target, GridExport::Format::Excel);
        left = folder.files();
    });
    // exec returns after the exit, by which point the outer lambda has run to its end.
    QCoreApplication::exec();
    // The export had ended when exportTo returned (stopped, or done just before): no temporary
    // file left, and the file there exactly when it says it was written.
    EXPECT_EQ(left, written ? std::set<std::string>{"out.xlsx"} : std::set<std::string>{});
    if (written) {
        // The file holds one row per model row plus a header row and a totals row.
        EXPECT_EQ(test::readXlsx(target.toStdString()).sheets.at(0).size(), f.grid.model().rowCount() + 2u);  // header, totals
    }
}

TEST(GridExport, ACopyOfTooManyRowsIsRefusedWithAPointerToTheExport)
{
    AuditTables t;
    t.vtTransact.DisableControls();
    // The loop runs from 0 to kMaxCopyRows inclusive, which inserts kMaxCopyRows + 1 rows, one
    // more than a copy allows.
    for (int i = 0; i <= kMaxCopyRows; ++i) {
        t.vtTransact.Insert();
        t.vtTransactNr.setAsString("1");
        t.vtTransact.Post();
    }
    t.vtTransact.EnableControls();
    TableGridModel model(t.vtTransact);
    DataGrid grid(model, {});
    QStringList messages;
    grid.exporter()->showMessage = [&](const QString& m) { messages << m; };
    // The clipboard is seeded so that a refused copy can be seen to leave it untouched.
    QApplication::clipboard()->setText("before");
    grid.view()->selectAll();
    grid.copySelection(true);
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QString::number(kMaxCopyRows + 1) + " rows")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("Export to Excel...")) << messages[0].toStdString();
}

}  // namespace
}  // namespace kavro
