// The journal lines are read on a second thread in batches while their rows are written: over
// several batches the rows, the reports, a Stop and a failure must come exactly where reading
// and writing each line in turn puts them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document/document.h"
#include "support/load_helpers.h"

namespace kavro {
namespace {

using test::RecordingUser;
using test::Report;

// Journals of `lines` lines each (three lines a transaction); line n has nr "L<n>" counting over
// the whole file from 1, amount n.
std::string journalsFile(const std::vector<int>& lines)
{
    std::string journals;
    int n = 0;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        journals += "<journal><jrnID>J" + std::to_string(j) + "</jrnID><desc>Boek " + std::to_string(j) + "</desc>";
        for (int l = 0; l < lines[j]; ++l) {
            if (l % 3 == 0) journals += "<transaction><nr>T" + std::to_string(l) + "</nr><desc>t</desc><periodNumber>1</periodNumber>";
            ++n;
            journals += "<trLine><nr>L" + std::to_string(n) + "</nr><accID>1</accID><amnt>" + std::to_string(n) +
                        "</amnt><amntTp>D</amntTp></trLine>";
            if (l % 3 == 2 || l + 1 == lines[j]) journals += "</transaction>";
        }
        journals += "</journal>";
    }
    return test::xafFile("<fiscalYear>2024</fiscalYear>", "<companyName>C</companyName><transactions>" + journals + "</transactions>");
}

const std::vector<int> kLines = {1500, 1200, 10};  // over the batches, a journal's end inside one

struct JournalLoad {
    RecordingUser user;
    AuditLoader loader{user};
    std::vector<Report> lineReports;  // the reports of the journal lines
    int stopAt = 0;                   // throws at this line's report (1-based), when set
    std::size_t partBytes = 0;        // parse in parts of this size (freed as the reading passes them)

    std::string load(const std::string& content)
    {
        loader.OnProgress = [this](AuditLoader& d) {
            if (!d.StypeLoad.starts_with("Journaal ")) return;
            lineReports.push_back({d.StypeLoad, d.MaxNr, d.CurrentNR});
            if (static_cast<int>(lineReports.size()) == stopAt) throw test::EStopped("Gestopt door gebruiker!");
        };
        try {
            loader.load(OpenAuditfileDocumentFromBytes(content, partBytes));
        } catch (const Exception& e) {
            return e.message();
        }
        return "";
    }
};

// What reading and writing each line in turn reports for the first `count` lines.
std::vector<Report> expectedReports(int count)
{
    std::vector<Report> reports;
    for (std::size_t j = 0; j < kLines.size(); ++j)
        for (int l = 0; l < kLines[j] && static_cast<int>(reports.size()) < count; ++l)
            reports.push_back({"Journaal Boek " + std::to_string(j), static_cast<int>(kLines.size()), static_cast<int>(j) + 1});
    return reports;
}

// Every cell of a table, row by row.
std::vector<std::string> cells(const Table& t)
{
    std::vector<std::string> out;
    for (int r = 0; r < t.RecordCount(); ++r)
        for (int f = 0; f < static_cast<int>(t.fields().size()); ++f) out.push_back(t.asString(r, f));
    return out;
}

TEST(LinesReadAhead, AFileParsedInPartsFreedBehindTheReaderLoadsAsAWhole)
{
    // Parts of 2 kB (dozens, freed while the lines are written), and a part for each transaction
    // with first journals of five lengths, so that somewhere a part begins where a batch is full.
    struct Case {
        int firstJournalLines;
        std::size_t partBytes;
    };
    for (const Case c : {Case{1500, 2048}, Case{1500, 1}, Case{1501, 1}, Case{1502, 1}, Case{1503, 1}, Case{1504, 1}}) {
        SCOPED_TRACE(std::to_string(c.firstJournalLines) + " lines, parts of " + std::to_string(c.partBytes));
        const std::string content = journalsFile({c.firstJournalLines, 1200, 10});
        JournalLoad whole, inParts;
        inParts.partBytes = c.partBytes;
        ASSERT_GT(Document::openBytes(content, c.partBytes)->partCount(), std::size_t{20});
        EXPECT_EQ(whole.load(content), "");
        EXPECT_EQ(inParts.load(content), "");
        EXPECT_EQ(cells(inParts.loader.vtTransact), cells(whole.loader.vtTransact));
        EXPECT_EQ(inParts.lineReports, whole.lineReports);
        EXPECT_EQ(inParts.loader.checkResults.size(), whole.loader.checkResults.size());
        EXPECT_EQ(inParts.loader.Mdata, whole.loader.Mdata);
    }
}

TEST(LinesReadAhead, RowsAndReportsComeInDocumentOrder)
{
    JournalLoad l;
    EXPECT_EQ(l.load(journalsFile(kLines)), "");
    const int total = 1500 + 1200 + 10;
    EXPECT_EQ(l.lineReports, expectedReports(total));
    std::vector<std::string> nrs;
    for (int n = total; n >= 1; --n) nrs.push_back("L" + std::to_string(n));  // the table shows the last stored first
    EXPECT_EQ(test::column(l.loader.vtTransact, l.loader.vtTransactNr), nrs);
    EXPECT_EQ(l.user.shown, 1);
    EXPECT_FALSE(l.loader.checkResults.empty());
}

TEST(LinesReadAhead, AStopOrAFailureLeavesTheRowsBeforeIt)
{
    struct Case {
        const char* name;
        int stopAt;             // a Stop at this line's report, or 0
        std::string replace;    // else this text of line 2600 (or journal 2's name) ...
        std::string with;       // ... made this
        std::string message;
        int rows;               // rows posted
        int reports;            // line reports made
    };
    const Case cases[] = {
        {"Stop in the first batch", 10, "", "", "Gestopt door gebruiker!", 9, 10},
        {"Stop at a batch's first line", 1025, "", "", "Gestopt door gebruiker!", 1024, 1025},
        {"Stop in the second journal", 2600, "", "", "Gestopt door gebruiker!", 2599, 2600},
        {"a bad amount late in the file", 0, "<amnt>2600</amnt>", "<amnt>x2600</amnt>", "'x2600' is not a valid floating point value",
         2599, 2600},
        {"a journal name that is no text, read ahead", 0, "<desc>Boek 1</desc>", "<desc>Boek<!-- -->1</desc>",
         "Element \"desc\" does not contain a single text node", 1500, 1500},
    };
    for (const Case& c : cases)
        for (std::size_t partBytes : {std::size_t{0}, std::size_t{2048}}) {
            SCOPED_TRACE(std::string(c.name) + (partBytes ? ", in parts" : ""));
            std::string content = journalsFile(kLines);
            if (!c.replace.empty()) {
                const auto at = content.find(c.replace);
                ASSERT_NE(at, std::string::npos);
                content.replace(at, c.replace.size(), c.with);
            }
            JournalLoad l;
            l.stopAt = c.stopAt;
            l.partBytes = partBytes;
            EXPECT_EQ(l.load(content), c.message);
            EXPECT_EQ(l.loader.vtTransact.RecordCount(), c.rows);
            EXPECT_EQ(l.lineReports, expectedReports(c.reports));
            EXPECT_FALSE(l.loader.vtTransact.controlsDisabled());
            EXPECT_EQ(l.user.shown, 0);
            EXPECT_TRUE(l.loader.checkResults.empty());
        }
}

}  // namespace
}  // namespace kavro
