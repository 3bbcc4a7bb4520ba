// The CSV and XLSX writers over a small view, read back cell by cell: row order, columns and
// captions, number and text cells, the separators of the locale, the totals row, the sheet split;
// and what a cancelled or failed export leaves behind.

#include <dirent.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

#include "core/export/csv_writer.h"
#include "core/export/xlsx_writer.h"
#include "core/table/audit_tables.h"
#include "support/exported_files.h"
#include "support/temp_file.h"

namespace kavro {
namespace {

using test::Rows;

using Folder = test::TempFolder;

// One transaction row to insert. An unset optional leaves its field unset, and such a field
// exports as an empty cell.
struct Line {
    const char* nr;
    const char* account;
    const char* desc;
    std::optional<double> debit, credit;
    std::optional<int> period;
    const char* quantity;
};

// The tables use "," as the decimal separator. The default rows cover a separator, a comma and
// quotes in a text, an embedded CRLF, an empty description, a fraction below one and a non-numeric
// quantity.
struct Fixture {
    AuditTables t{NumberFormat{","}};
    Fixture(std::vector<Line> lines = {{"1", "0100", "plain", 121, {}, 1, "2.5"},
                                       {"2", "8000", "a;b, \"quoted\"", {}, 100, 2, "x"},
                                       {"3", "1300", "two\r\nlines", 60.5, {}, {}, ""},
                                       {"4", "1510", "", 0.29, {}, 12, "-3"}})
    {
        // Inserted before the current row: the last stored is the first in table order.
        for (auto l = lines.rbegin(); l != lines.rend(); ++l) {
            t.vtTransact.Insert();
            t.vtTransactNr.setAsString(l->nr);
            t.vtTransactAccID.setAsString(l->account);
            t.vtTransactDesc.setAsString(l->desc);
            if (l->debit) t.vtTransactAmtD.setAsFloat(*l->debit);
            if (l->credit) t.vtTransactAmtc.setAsFloat(*l->credit);
            // The period is stored as its decimal text.
            if (l->period) t.vtTransactPeriodNumber.setAsString(std::to_string(*l->period));
            t.vtTransactQntity.setAsString(l->quantity);
            t.vtTransact.Post();
        }
    }
    // Builds a column from the field's index and its cell kind, which is read from the field
    // definitions. The caption defaults to the field name when none is given.
    ExportColumn column(const Field& f, std::string caption = {}) const
    {
        return {f.index(), caption.empty() ? f.fieldName() : caption, cellKindOf(t.vtTransact.fields()[static_cast<std::size_t>(f.index())])};
    }
    // Rows 3, 1, 4, 2 (a sort); Desc moved before Nr; AccID captioned as the grid shows it.
    ExportView view() const
    {
        // The order maps output rows to stored positions. Rows are stored as nr 1 to 4, so {2, 0,
        // 3, 1} yields nr 3, 1, 4, 2.
        ExportView v{t.vtTransact.snapshot(), std::vector<std::uint32_t>{2, 0, 3, 1}, {}, {}};
        v.columns = {column(t.vtTransactDesc),   column(t.vtTransactNr),           column(t.vtTransactAccID, "Account"),
                     column(t.vtTransactAmtD),   column(t.vtTransactAmtc),         column(t.vtTransactPeriodNumber),
                     column(t.vtTransactQntity)};
        // The third member of each total is the total's position among the view's columns: Amtc 4,
        // AmtD 3 and Nr 1, matching the column list above.
        v.totals = {{ExportTotal::Kind::Sum, t.vtTransactAmtc.index(), 4},
                    {ExportTotal::Kind::Sum, t.vtTransactAmtD.index(), 3},
                    {ExportTotal::Kind::Count, t.vtTransactNr.index(), 1}};
        return v;
    }
};

// Each decimal separator is paired with a field separator: "," goes with ';' and "." goes with
// ','.
TEST(CsvExport, WritesTheViewInOrderWithTheLocalesSeparatorsABomAndCrlf)
{
    const Rows header = {{"Desc", "Nr", "Account", "AmtD", "Amtc", "PeriodNumber", "Qntity"}};
    struct Case {
        std::string decimal;
        char separator;
        std::string rawLine;  // as written: only what needs quotes is quoted
        Rows rows;
    } cases[] = {
        {",", ';', "\r\n\"a;b, \"\"quoted\"\"\";2;8000;;100;2;x\r\n", {{"two\r\nlines", "3", "1300", "60,5", "", "", ""},
                    {"plain", "1", "0100", "121", "", "1", "2,5"},
                    {"", "4", "1510", "0,29", "", "12", "-3"},
                    {"a;b, \"quoted\"", "2", "8000", "", "100", "2", "x"}}},
        {".", ',', "\r\nplain,1,0100,121,,1,2.5\r\n", {{"two\r\nlines", "3", "1300", "60.5", "", "", ""},
                    {"plain", "1", "0100", "121", "", "1", "2.5"},
                    {"", "4", "1510", "0.29", "", "12", "-3"},
                    {"a;b, \"quoted\"", "2", "8000", "", "100", "2", "x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimal);
        Fixture f;
        const Folder folder;
        const std::string path = folder.path + "/out.csv";
        EXPECT_EQ(writeCsv(f.view(), path, NumberFormat{c.decimal}), ExportResult::Written);
        const std::string text = test::fileContent(path);
        // A UTF-8 byte order mark precedes the text, so parsing starts after its three bytes.
        ASSERT_TRUE(text.starts_with("\xEF\xBB\xBF"));
        Rows expected = header;
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(test::parseCsv(text.substr(3), c.separator), expected);
        EXPECT_NE(text.find(c.rawLine), std::string::npos);
        // No file besides the target remains in the folder.
        EXPECT_EQ(folder.files(), std::set<std::string>{"out.csv"});
    }
}

// Each CSV cell must equal formatGeneral of the same value in the same locale, whether the value
// is negative zero, an inexact sum, a large or tiny value, or a denormal.
TEST(CsvExport, WritesAmountsAsTheGridShowsThem)
{
    const double values[] = {0, -0.0, 0.1 + 0.2, 1234567.891, -60.5, 1e15, 1e20, 1.5e-7, 123456789012345.67, -0.29, 5e-324};
    for (const char* decimal : {",", "."}) {
        std::vector<Line> lines;
        for (double v : values) lines.push_back({"1", "", "", v, {}, {}, ""});
        Fixture f(lines);
        // With no order the rows come out in stored order; this view has a single AmtD column and
        // no totals.
        ExportView view{f.t.vtTransact.snapshot(), std::nullopt, {f.column(f.t.vtTransactAmtD)}, {}};
        const Folder folder;
        writeCsv(view, folder.path + "/amounts.csv", NumberFormat{decimal});
        const Rows rows = test::parseCsv(test::fileContent(folder.path + "/amounts.csv").substr(3), csvSeparatorFor(NumberFormat{decimal}));
        ASSERT_EQ(rows.size(), std::size(values) + 1);
        for (std::size_t i = 0; i < std::size(values); ++i)
            EXPECT_EQ(rows[i + 1], std::vector<std::string>{formatGeneral(values[i], NumberFormat{decimal})}) << values[i];
    }
}

TEST(XlsxExport, WritesNumbersAsNumbersTextAsTextAndATotalsRow)
{
    Fixture f;
    const Folder folder;
    const std::string path = folder.path + "/out.xlsx";
    ASSERT_EQ(writeXlsx(f.view(), path), ExportResult::Written);
    // In the rows read back, a number cell is marked with '#' and, for amounts, followed by its
    // number format in brackets.
    const test::Workbook book = test::readXlsx(path);
    ASSERT_EQ(book.sheets.size(), 1u);
    // The quantity "x" stays text while "2.5" is a number. The footer holds AmtD at 60.5 + 121 +
    // 0.29 = 181.79, Amtc at 100, and a count of 4 under Nr.
    const Rows expected = {
        {"Desc", "Nr", "Account", "AmtD", "Amtc", "PeriodNumber", "Qntity"},
        {"two\r\nlines", "3", "1300", "#60.5 [0.00]", "", "", ""},
        {"plain", "1", "0100", "#121 [0.00]", "", "#1", "#2.5"},
        {"", "4", "1510", "#0.29 [0.00]", "", "#12", "#-3"},
        {"a;b, \"quoted\"", "2", "8000", "", "#100 [0.00]", "#2", "x"},
        // The footer's figures: sums of Amtc and AmtD in cents, the number of rows under Nr.
        {"", "#4", "", "#181.79 [0.00]", "#100 [0.00]", "", ""},
    };
    EXPECT_EQ(book.sheets[0], expected);
    // Texts that look like numbers ("0100", "3") stay text: inline strings, the zero kept.
    EXPECT_NE(book.sheetXml[0].find("<c r=\"C3\" t=\"inlineStr\"><is><t>0100</t>"), std::string::npos);
    // The header row is frozen.
    EXPECT_NE(book.sheetXml[0].find("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"),
              std::string::npos);
    // The filter spans seven columns, A to G, over the header and the four data rows. The totals
    // row is left out of it.
    EXPECT_NE(book.sheetXml[0].find("<autoFilter ref=\"A1:G5\"/>"), std::string::npos);
    EXPECT_EQ(folder.files(), std::set<std::string>{"out.xlsx"});
}

TEST(XlsxExport, ATotalBeyondTheCurrencysRangeShowsTheFootersMarkAndTheExportGoesOn)
{
    // Two debits of 500 trillion: their sum does not fit the 64-bit currency reading.
    Fixture f({{"1", "1300", "a", 500000000000000.0, {}, 1, ""}, {"2", "1300", "b", 500000000000000.0, {}, 1, ""},
               {"3", "8000", "c", {}, 12.5, 1, ""}});
    const Folder folder;
    const std::string path = folder.path + "/out.xlsx";
    ExportView view = f.view();
    // The fixture's four-entry order does not suit three rows, so stored order is used instead.
    view.order = std::vector<std::uint32_t>{0, 1, 2};
    ASSERT_EQ(writeXlsx(view, path), ExportResult::Written);
    const test::Rows sheet = test::readXlsx(path).sheets.at(0);
    ASSERT_EQ(sheet.size(), 5u);
    // The overflowing AmtD sum is written as a bare '#' mark, while the count of 3 and Amtc at
    // 12.5 are written normally.
    EXPECT_EQ(sheet.back(), (std::vector<std::string>{"", "#3", "", "#", "#12.5 [0.00]", "", ""}));
}

// With totals, 5 rows give header+2, header+2 and header+1+totals. 4 rows fill two sheets, so the
// totals get a third sheet under its own header.
TEST(XlsxExport, ContinuesOnANewSheetUnderTheSameHeaderWhenASheetIsFull)
{
    // Three rows to a sheet: the header and two.
    struct Case {
        int rows;
        bool totals;
        std::vector<std::size_t> sheetRows;  // rows on each sheet, the header and totals included
        std::vector<std::string> totalsRow;
    } cases[] = {
        {5, false, {3, 3, 2}, {}},
        {5, true, {3, 3, 3}, {"#5", "#7.5 [0.00]"}},
        {4, true, {3, 3, 2}, {"#4", "#6 [0.00]"}},  // no room for the totals on the second sheet: a third holds them
        {0, true, {2}, {"#0", ""}},                 // the header and a count of 0, no sum over no rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + (c.totals ? " with totals" : ""));
        const std::vector<std::string> numbers = {"1", "2", "3", "4", "5"};
        std::vector<Line> lines;
        // The numbers vector keeps the strings alive, because Line holds only pointers. Each row's
        // period is its index.
        for (int i = 0; i < c.rows; ++i) lines.push_back({numbers[static_cast<std::size_t>(i)].c_str(), "0100", "", 1.5, {}, i, ""});
        Fixture f(lines);
        ExportView view{f.t.vtTransact.snapshot(), std::nullopt, {f.column(f.t.vtTransactNr), f.column(f.t.vtTransactAmtD)}, {}};
        // The count sits under Nr at column 0, and the sum under AmtD at column 1: 1.5 × 5 = 7.5
        // and 1.5 × 4 = 6.
        if (c.totals) view.totals = {{ExportTotal::Kind::Count, 0, 0}, {ExportTotal::Kind::Sum, f.t.vtTransactAmtD.index(), 1}};
        const Folder folder;
        ASSERT_EQ(writeXlsx(view, folder.path + "/split.xlsx", XlsxOptions{3}), ExportResult::Written);
        const test::Workbook book = test::readXlsx(folder.path + "/split.xlsx");
        std::vector<std::size_t> sizes;
        std::vector<std::string> numbersWritten;
        for (const Rows& sheet : book.sheets) {
            sizes.push_back(sheet.size());
            EXPECT_EQ(sheet.at(0), (std::vector<std::string>{"Nr", "AmtD"}));
            for (std::size_t r = 1; r < sheet.size(); ++r)
                if (!sheet[r][0].starts_with("#")) numbersWritten.push_back(sheet[r][0]);
        }
        EXPECT_EQ(sizes, c.sheetRows);
        EXPECT_EQ(numbersWritten, std::vector<std::string>(numbers.begin(), numbers.begin() + c.rows));
        if (c.totals) {
            EXPECT_EQ(book.sheets.back().back(), c.totalsRow);
        }
    }
}

TEST(Export, ACancelledExportLeavesTheOldFileUntouchedAndNothingElse)
{
    Fixture f;
    for (const char* name : {"old.csv", "old.xlsx"}) {
        SCOPED_TRACE(name);
        const Folder folder;
        const std::string path = folder.path + "/" + name;
        std::ofstream(path) << "the old file";
        int reports = 0;
        // The first report gets false back, which ends the export; reports staying at 1 shows no
        // further report follows.
        const ExportProgress cancelAtOnce = [&](std::size_t, std::size_t) { return ++reports > 1; };
        const ExportResult result = std::string(name).ends_with(".csv") ? writeCsv(f.view(), path, NumberFormat{","}, cancelAtOnce)
                                                                        : writeXlsx(f.view(), path, {}, cancelAtOnce);
        EXPECT_EQ(result, ExportResult::Cancelled);
        EXPECT_EQ(reports, 1);
        // The old target keeps its content and no partial or extra file is left.
        EXPECT_EQ(test::fileContent(path), "the old file");
        EXPECT_EQ(folder.files(), std::set<std::string>{name});
    }
}

TEST(Export, AnUnwritableTargetThrowsAMessageNamingTheFileAndLeavesNoFile)
{
    Fixture f;
    const Folder folder;
    std::ofstream(folder.path + "/plain-file") << "x";
    ::mkdir((folder.path + "/a-folder.csv").c_str(), 0755);
    struct Case {
        std::string target;
        std::string reason;
    } cases[] = {
        {folder.path + "/missing/out.csv", "No such file or directory"},
        {folder.path + "/plain-file/out.xlsx", "Not a directory"},
        {folder.path + "/a-folder.csv", "Is a directory"},
    };
    for (const Case& c : cases) {
        for (bool excel : {false, true}) {
            SCOPED_TRACE(c.target + (excel ? " as xlsx" : " as csv"));
            try {
                excel ? writeXlsx(f.view(), c.target) : writeCsv(f.view(), c.target, NumberFormat{","});
                // Reached only when the writer returned instead of throwing.
                ADD_FAILURE() << "no error";
            } catch (const ExportError& e) {
                EXPECT_EQ(std::string(e.what()), "Cannot write \"" + c.target + "\": " + c.reason);
            }
            // After each failure only the two prepared entries remain, so no partial file is
            // created.
            EXPECT_EQ(folder.files(), (std::set<std::string>{"plain-file", "a-folder.csv"}));
        }
    }
}

}  // namespace
}  // namespace kavro
