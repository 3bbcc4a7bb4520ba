// ConvertAmount under both decimal separators, and the period check's lines.

#include "core/table/table_errors.h"
#include "support/expect_error.h"
#include "support/load_helpers.h"

namespace kavro {
namespace {

using test::loadBytes;
using test::Load;
using test::RecordingUser;
using test::Report;
using test::xafFile;

// Builds the body that xafFile wraps into a test file: one journal whose transactions each hold a
// single trLine, so a period applies to exactly one amount. For {{"1", "12.50", "D"}} the body has
// one transaction with periodNumber 1 and a debit of 12.50.
std::string journalLines(const std::vector<std::tuple<std::string, std::string, std::string>>& lines)
{
    // (period, amount, type) per transaction of one line each; "" period: no periodNumber element
    std::string body = "<transactions><journal><desc>J</desc>";
    for (const auto& [period, amount, type] : lines) {
        body += "<transaction>";
        if (!period.empty()) body += "<periodNumber>" + period + "</periodNumber>";
        body += "<trLine><amnt>" + amount + "</amnt><amntTp>" + type + "</amntTp></trLine></transaction>";
    }
    return body + "</journal></transactions>";
}

// The period lines (after the fixed-data lines, which end with "Openings balans ...").
std::vector<std::string> periodLines(const AuditLoader& d)
{
    // The flag is set only after the push, so the "Openings balans" line itself is left out and
    // only the lines after it are returned; if no line starts with it, the result is empty.
    std::vector<std::string> out;
    bool after = false;
    for (const std::string& l : d.Mdata) {
        if (after) out.push_back(l);
        if (l.starts_with("Openings balans")) after = true;
    }
    return out;
}

// Each case loads one debit line under the given separator. A failing case's message shows the
// text after a point has been turned into the separator: under "," the text "1.234,56" becomes
// '1,234,56', which has two separators and fails.
TEST(ConvertAmount, ReadsAPointAsTheLocalesSeparator)
{
    struct Case {
        const char* separator;
        const char* amount;
        double value;           // when it converts
        const char* message;    // when it fails
    } cases[] = {
        {",", "12.50", 12.5, nullptr},
        {",", "12,50", 12.5, nullptr},
        {",", "-3.5", -3.5, nullptr},
        {".", "12.50", 12.5, nullptr},
        {".", "12,50", 0, "'12,50' is not a valid floating point value"},
        {",", "1.234,56", 0, "'1,234,56' is not a valid floating point value"},
        {".", "", 0, "'' is not a valid floating point value"},
        {",", "abc", 0, "'abc' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.separator) + " " + c.amount);
        RecordingUser user;
        AuditLoader d(user, NumberFormat{c.separator});
        const std::string file = xafFile("", journalLines({{"1", c.amount, "D"}}));
        // A failed conversion shows the user nothing and posts no row.
        if (c.message) {
            EXPECT_EQ(test::messageOf<EConvertError>([&] { loadBytes(d, file); }), c.message);
            EXPECT_EQ(user.shown, 0);
            EXPECT_TRUE(d.vtTransact.inserting());  // the row being built is left unposted
            EXPECT_EQ(d.vtTransact.RecordCount(), 0);
        } else {
            loadBytes(d, file);
            // One line was loaded, so row 0 is its row.
            EXPECT_EQ(d.vtTransact.floating(0, d.vtTransactAmtD.index()), c.value);
        }
    }
}

// A trLine with no amnt element ends the load with EConvertError instead of loading a zero amount.
TEST(ConvertAmount, AMissingAmountEndsTheLoad)
{
    RecordingUser user;
    AuditLoader d(user);
    EXPECT_THROW(loadBytes(d, xafFile("", "<transactions><journal><transaction><trLine><amntTp>D</amntTp></trLine>"
                                          "</transaction></journal></transactions>")),
                 EConvertError);
}

TEST(PeriodCheck, TotalsEachPeriodExactlyAndCutsToCents)
{
    struct Case {
        const char* name;
        std::vector<std::tuple<std::string, std::string, std::string>> lines;
        std::vector<std::string> expected;
    } cases[] = {
        {"balanced", {{"1", "1000", "D"}, {"1", "500", "D"}, {"1", "1500", "C"}}, {"Totaal periode 1 -> 1500,00 / 1500,00"}},
        {"only debit 0.29", {{"1", "0.29", "D"}}, {"Totaal periode 1 -> 0,29 / 0,00", "Verschil gevonden in periode 1 van 0,29"}},
        {"cut to the same cent", {{"2", "12.349", "D"}, {"2", "12.341", "C"}}, {"Totaal periode 2 -> 12,34 / 12,34"}},
        {"cut apart", {{"3", "10", "D"}, {"3", "9.999", "C"}},
         {"Totaal periode 3 -> 10,00 / 9,99", "Verschil gevonden in periode 3 van 0,01"}},
        {"credit larger", {{"4", "1", "D"}, {"4", "3.5", "C"}},
         {"Totaal periode 4 -> 1,00 / 3,50", "Verschil gevonden in periode 4 van -2,50"}},
        {"many small amounts do not drift", {{"5", "0.1", "D"}, {"5", "0.1", "D"}, {"5", "0.1", "D"}, {"5", "0.3", "C"}},
         {"Totaal periode 5 -> 0,30 / 0,30"}},
        // Table order is reverse load order: the period met first is that of the last line.
        {"order and no period", {{"1", "1", "D"}, {"", "2", "D"}, {"12", "3", "C"}, {"1", "1", "C"}},
         {"Totaal periode 1 -> 1,00 / 1,00", "Totaal periode 12 -> 0,00 / 3,00", "Verschil gevonden in periode 12 van -3,00",
          "Totaal periode  -> 2,00 / 0,00", "Verschil gevonden in periode  van 2,00"}},
        {"period -1 has no number", {{"-1", "5", "D"}}, {"Totaal periode  -> 5,00 / 0,00", "Verschil gevonden in periode  van 5,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "," number format is why the expected totals use a comma.
        const Load load(xafFile("", journalLines(c.lines)), NumberFormat{","});
        EXPECT_EQ(periodLines(load.loader), c.expected);
    }
}

TEST(PeriodCheck, PutsTheOpeningBalanceInPeriodZeroAndReportsEveryRow)
{
    // The two opening balance lines go into period 0 along with the transaction of period 0. Debit
    // 100 + 1 against credit 100 gives 101.00 / 100.00. This load uses the default number format,
    // which prints a point.
    const Load load(xafFile("", "<openingBalance><obLine><amnt>100</amnt><amntTp>D</amntTp></obLine>"
                                "<obLine><amnt>100</amnt><amntTp>C</amntTp></obLine></openingBalance>" +
                                    journalLines({{"12", "7.5", "D"}, {"12", "7.5", "C"}, {"0", "1", "D"}})));
    EXPECT_EQ(periodLines(load.loader), (std::vector<std::string>{"Totaal periode 0 -> 101.00 / 100.00",
                                                                   "Verschil gevonden in periode 0 van 1.00",
                                                                   "Totaal periode 12 -> 7.50 / 7.50"}));
    // Five rows are checked: two opening lines and three transaction lines. Each is reported in
    // turn with maximum 5 and current 1 to 5.
    std::vector<Report> check;
    for (const Report& r : load.reports)
        if (r.stage == "Controle periode ") check.push_back(r);
    ASSERT_EQ(check.size(), 5u);
    for (int n = 0; n < 5; ++n) EXPECT_EQ(check[static_cast<std::size_t>(n)], (Report{"Controle periode ", 5, n + 1}));
}

}  // namespace
}  // namespace kavro
