// The audit checks on small documents: each finding alone, the figures as they are declared, the
// amount and date readings, skipped checks, unreadable values and the examples kept.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/checks/exact_amount.h"
#include "core/checks/check_results.h"
#include "core/checks/audit_checks.h"
#include "core/checks/check_document.h"
#include "support/xaf_documents.h"

namespace kavro {
namespace {

using test::checkDocument;
using test::resultFor;

// An absent value leaves the element out entirely, while an empty string writes an empty element;
// the credit absent and credit empty cases rely on the difference.
std::string element(const std::string& tag, const std::optional<std::string>& text)
{
    return text ? "<" + tag + ">" + *text + "</" + tag + ">" : std::string();
}

// tp is the amount type, D or C in the clean file; an empty custSup writes no relation element.
struct Line {
    std::string acc, amnt, tp, custSup;
};
// period is the periodNumber text and trDt the transaction date, both written exactly as given.
struct Transaction {
    std::string nr, trDt, period;
    std::vector<Line> lines;
};

// A small clean file: every check ok. Tests change one part and look at what the checks find.
struct File {
    // The fiscal year that dates are held to; an unreadable end date makes the date check skip.
    std::string startDate = "2025-01-01", endDate = "2025-12-31";
    std::vector<std::string> accounts = {"1000", "8000"};
    std::vector<std::string> relations = {"D1"};
    std::vector<std::string> periods = {"1", "2"};
    // False leaves the whole openingBalance element out, which skips its four checks.
    bool hasOpeningBalance = true;
    // Declared figures, each dropped from the XML when reset; the two lines below agree with them
    // at 100.00 a side.
    std::optional<std::string> obCount = "2", obDebit = "100.00", obCredit = "100.00";
    std::vector<Line> obLines = {{"1000", "100.00", "D", ""}, {"8000", "100.00", "C", ""}};
    bool hasTransactions = true;
    // Four lines, 10.00 + 20.00 on each side; the 20 without decimals reads the same as 20.00.
    std::optional<std::string> trCount = "4", trDebit = "30.00", trCredit = "30.00";
    std::vector<Transaction> transactions = {
        {"1", "2025-01-01", "1", {{"1000", "10.00", "D", "D1"}, {"8000", "10.00", "C", ""}}},
        {"2", "2025-12-31", "2", {{"1000", "20.00", "D", ""}, {"8000", "20", "C", "D1"}}},
    };

    // Writes header, relations, ledger, periods, opening balance and transactions in that order,
    // all under one journal 70; values are pasted in unescaped, so a test can slip markup such as
    // a comment into one.
    std::string xml() const
    {
        std::string body = "<header>" + element("startDate", startDate) + element("endDate", endDate) + "</header><company>";
        body += "<customersSuppliers>";
        for (const auto& r : relations) body += "<customerSupplier>" + element("custSupID", r) + "</customerSupplier>";
        body += "</customersSuppliers><generalLedger>";
        for (const auto& a : accounts) body += "<ledgerAccount>" + element("accID", a) + "</ledgerAccount>";
        body += "</generalLedger><periods>";
        for (const auto& p : periods) body += "<period>" + element("periodNumber", p) + "</period>";
        body += "</periods>";
        if (hasOpeningBalance) {
            body += "<openingBalance>" + element("linesCount", obCount) + element("totalDebit", obDebit) +
                    element("totalCredit", obCredit);
            // Opening lines are numbered 1, 2, ... across the whole balance.
            int nr = 0;
            for (const Line& l : obLines)
                body += "<obLine>" + element("nr", std::to_string(++nr)) + element("accID", l.acc) + element("amnt", l.amnt) +
                        element("amntTp", l.tp) + "</obLine>";
            body += "</openingBalance>";
        }
        if (hasTransactions) {
            body += "<transactions>" + element("linesCount", trCount) + element("totalDebit", trDebit) +
                    element("totalCredit", trCredit) + "<journal><jrnID>70</jrnID>";
            for (const Transaction& t : transactions) {
                body += "<transaction>" + element("nr", t.nr) + element("periodNumber", t.period) + element("trDt", t.trDt);
                // Transaction lines are numbered afresh from 1 in each transaction.
                int nr = 0;
                for (const Line& l : t.lines)
                    body += "<trLine>" + element("nr", std::to_string(++nr)) + element("accID", l.acc) +
                            element("amnt", l.amnt) + element("amntTp", l.tp) +
                            (l.custSup.empty() ? "" : element("custSupID", l.custSup)) + "</trLine>";
                body += "</transaction>";
            }
            body += "</journal></transactions>";
        }
        return body + "</company>";
    }
    // Reads the XML through the test helper and runs every check over it.
    std::vector<CheckResult> check() const { return checkDocument(test::openXaf(xml())); }
};

// The statuses of all checks: ok unless named in `findings` or `skippedIds`.
void expectStatuses(const std::vector<CheckResult>& results, const std::vector<CheckId>& findings,
                    const std::vector<CheckId>& skippedIds = {})
{
    // One result per check in CheckId order, so results[i] belongs to id i.
    ASSERT_EQ(results.size(), static_cast<std::size_t>(kCheckCount));
    for (int i = 0; i < kCheckCount; ++i) {
        const auto id = static_cast<CheckId>(i);
        EXPECT_EQ(results[i].id, id);
        CheckStatus expected = CheckStatus::Ok;
        if (std::find(findings.begin(), findings.end(), id) != findings.end()) expected = CheckStatus::Finding;
        // Checked after findings, so an id in both lists is expected skipped.
        if (std::find(skippedIds.begin(), skippedIds.end(), id) != skippedIds.end()) expected = CheckStatus::Skipped;
        // Compared as text so a failure prints the status names, with the check named beside it.
        EXPECT_EQ(checkStatusText(results[i].status), checkStatusText(expected)) << checkIdText(id);
    }
}

TEST(AuditChecks, CleanFileIsOkThroughout)
{
    const auto results = File().check();
    expectStatuses(results, {});
    const auto lines = checkLines(results, NumberFormat{","});
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kCheckCount));
    // A clean file gives one output line per check, in check order.
    EXPECT_EQ(lines.front(), "Aantal transactieregels: OK");
    EXPECT_EQ(lines.back(), "Ongeldige bedragen: OK");
    // Computed totals are in ten-thousandths: 30.00 is 300000.
    EXPECT_EQ(resultFor(results, CheckId::TransactionsTotalDebit).computed, 300000);
    EXPECT_EQ(resultFor(results, CheckId::TransactionsLinesCount).computed, 4);
}

// One change to the clean file and the one check that must find it, with its count.
struct FindingCase {
    const char* name;
    // Applied to a fresh clean File.
    void (*change)(File&);
    CheckId id;
    // Compared with the result's count only when set; the declared-figure cases leave it empty.
    std::optional<std::uint64_t> count;
};

// Each change keeps the rest of the file consistent, so only the named check may report.
const FindingCase kFindings[] = {
    {"lines count wrong", [](File& f) { f.trCount = "5"; }, CheckId::TransactionsLinesCount, {}},
    {"lines count with decimals", [](File& f) { f.trCount = "4.5"; }, CheckId::TransactionsLinesCount, {}},
    {"debit a cent off", [](File& f) { f.trDebit = "30.01"; }, CheckId::TransactionsTotalDebit, {}},
    {"debit with a plus sign", [](File& f) { f.trDebit = "+30.00"; }, CheckId::TransactionsTotalDebit, {}},
    {"credit absent", [](File& f) { f.trCredit.reset(); }, CheckId::TransactionsTotalCredit, {}},
    {"credit empty", [](File& f) { f.trCredit = ""; }, CheckId::TransactionsTotalCredit, {}},
    {"credit not a number", [](File& f) { f.trCredit = "dertig"; }, CheckId::TransactionsTotalCredit, {}},
    {"opening lines count", [](File& f) { f.obCount = "3"; }, CheckId::OpeningBalanceLinesCount, {}},
    {"opening debit", [](File& f) { f.obDebit = "100,00"; }, CheckId::OpeningBalanceTotalDebit, {}},
    {"opening credit", [](File& f) { f.obCredit.reset(); }, CheckId::OpeningBalanceTotalCredit, {}},
    {"opening balance out of balance",
     [](File& f) {
         // The credit side falls to 99.99 and the declared credit follows, so the totals agree and
         // only the balance check finds it.
         f.obLines[1].amnt = "99.99";
         f.obCredit = "99.99";
     },
     CheckId::OpeningBalanceBalanced, {}},
    {"unbalanced transaction",
     [](File& f) {
         // Transaction 2 becomes debit 20.00 against credit 19.99; the declared credit moves to
         // 29.99 so the total check stays ok.
         f.transactions[1].lines[1].amnt = "19.99";
         f.trCredit = "29.99";
     },
     CheckId::UnbalancedTransactions, 1},
    {"unknown account", [](File& f) { f.transactions[0].lines[0].acc = "9999"; }, CheckId::UnknownAccounts, 1},
    {"empty account", [](File& f) { f.obLines[0].acc = ""; }, CheckId::UnknownAccounts, 1},
    {"empty account known by an empty ledger account",
     [](File& f) {
         // Listing an empty ledger account does not make an empty line account known; one unknown
         // is still expected.
         f.accounts.push_back("");
         f.transactions[0].lines[1].acc = "";
     },
     CheckId::UnknownAccounts, 1},
    {"unknown relation", [](File& f) { f.transactions[1].lines[1].custSup = "D2"; }, CheckId::UnknownRelations, 1},
    {"date after the year", [](File& f) { f.transactions[0].trDt = "2026-01-01"; }, CheckId::DatesOutsideFiscalYear, 1},
    {"date before the year", [](File& f) { f.transactions[0].trDt = "2024-12-31"; }, CheckId::DatesOutsideFiscalYear, 1},
    {"no such day", [](File& f) { f.transactions[0].trDt = "2025-02-30"; }, CheckId::DatesOutsideFiscalYear, 1},
    {"not a leap year", [](File& f) { f.transactions[0].trDt = "2025-02-29"; }, CheckId::DatesOutsideFiscalYear, 1},
    {"short month", [](File& f) { f.transactions[0].trDt = "2025-2-01"; }, CheckId::DatesOutsideFiscalYear, 1},
    {"date with a time", [](File& f) { f.transactions[0].trDt = "2025-03-01T00:00"; }, CheckId::DatesOutsideFiscalYear, 1},
    {"empty date", [](File& f) { f.transactions[0].trDt = ""; }, CheckId::DatesOutsideFiscalYear, 1},
    {"unknown period", [](File& f) { f.transactions[0].period = "3"; }, CheckId::UnknownPeriods, 1},
    {"empty period", [](File& f) { f.transactions[0].period = ""; }, CheckId::UnknownPeriods, 1},
    {"period that wraps to 1 in 32 bits", [](File& f) { f.transactions[0].period = "4294967297"; },
     CheckId::UnknownPeriods, 1},
    {"period not a number", [](File& f) { f.transactions[0].period = "1a"; }, CheckId::UnknownPeriods, 1},
    {"repeated number", [](File& f) { f.transactions[1].nr = "1"; }, CheckId::DuplicateTransactionNumbers, 1},
    {"amount with a comma",
     [](File& f) {
         // The unreadable line still counts toward the lines count, hence 5, while its amount
         // stays out of the totals.
         f.transactions[0].lines.push_back({"1000", "12,50", "D", ""});
         f.trCount = "5";
     },
     CheckId::InvalidAmounts, 1},
    {"lower-case amount type",
     [](File& f) {
         // Only the type is wrong here: a lower-case d.
         f.transactions[0].lines.push_back({"1000", "12.50", "d", ""});
         f.trCount = "5";
     },
     CheckId::InvalidAmounts, 1},
    {"opening line with an exponent",
     [](File& f) {
         // Exponent notation is not read as an amount; the opening count rises to 3 to match.
         f.obLines.push_back({"1000", "1E2", "D", ""});
         f.obCount = "3";
     },
     CheckId::InvalidAmounts, 1},
};

TEST(AuditChecks, EachFindingAlone)
{
    // Every case starts from the clean file, so one change can't carry into the next.
    for (const FindingCase& c : kFindings) {
        SCOPED_TRACE(c.name);
        File f;
        c.change(f);
        const auto results = f.check();
        expectStatuses(results, {c.id});
        if (c.count) {
            EXPECT_EQ(resultFor(results, c.id).count, c.count);
        }
    }
}

// What the clean file's readings take as equal: these must all stay ok.
TEST(AuditChecks, FiguresReadLikeAmounts)
{
    File f;
    // 4.0 reads as the count 4.
    f.trCount = "4.0";
    f.trDebit = "30.000";
    // Surrounding spaces are allowed; 30.000 and 30 both equal 30.00.
    f.trCredit = " 30 ";
    f.obDebit = "100.00004999";  // rounds to 100.0000
    f.periods = {"001", "2"};    // period "1" matches "001"
    // Spaces around a period number are tolerated as well.
    f.transactions[1].period = " 2 ";
    expectStatuses(f.check(), {});

    // The declared text is kept as written; the computed total is exact.
    File big;
    // 2,255,779.42 plus the 20.00 of transaction 2 makes 2,255,799.42 on each side.
    big.transactions[0].lines = {{"1000", "2255779.420", "D", ""}, {"8000", "2255779.42", "C", ""}};
    big.trDebit = "2255799.420";
    big.trCredit = "2255799.42";
    const auto results = big.check();
    expectStatuses(results, {});
    EXPECT_EQ(resultFor(results, CheckId::TransactionsTotalDebit).declared, "2255799.420");
    // 2,255,799.42 in ten-thousandths, held as an integer with no floating-point loss.
    EXPECT_EQ(resultFor(results, CheckId::TransactionsTotalDebit).computed, 22557994200);
}

TEST(AuditChecks, InvalidLineIsLeftOutOfEverySum)
{
    File f;
    // An unreadable amount and an unknown type: both are invalid and neither adds to any total, so
    // the debit and credit checks stay ok.
    f.transactions[0].lines.push_back({"1000", "12,50", "D", ""});
    f.transactions[0].lines.push_back({"1000", "5.00", "X", ""});
    // Six lines: the count includes the invalid ones.
    f.trCount = "6";
    const auto results = f.check();
    expectStatuses(results, {CheckId::InvalidAmounts});
    const CheckResult& invalid = resultFor(results, CheckId::InvalidAmounts);
    EXPECT_EQ(invalid.count, 2u);
    ASSERT_EQ(invalid.examples.size(), 2u);
    std::vector<std::string> texts;
    for (const ExampleField& field : invalid.examples[0]) texts.push_back(std::string(field.name) + "=" + field.text);
    // An example names the element, journal, transaction number, the line's nr element and the raw
    // amount and type texts.
    EXPECT_EQ(texts, (std::vector<std::string>{"line=trLine", "jrnID=70", "nr=1", "lineNr=3", "amnt=12,50", "amntTp=D"}));
    // The last output line is the second example; its regel 4 is that line's nr.
    EXPECT_EQ(checkLines(results, NumberFormat{","}).back(),
              "    journaal 70, transactie 1, regel 4: bedrag \"5.00\", type \"X\"");
}

TEST(AuditChecks, SkippedWhereThereIsNothingToCompare)
{
    File noOpening;
    // Without the element all four opening checks skip instead of reporting.
    noOpening.hasOpeningBalance = false;
    expectStatuses(noOpening.check(), {},
                   {CheckId::OpeningBalanceLinesCount, CheckId::OpeningBalanceTotalDebit,
                    CheckId::OpeningBalanceTotalCredit, CheckId::OpeningBalanceBalanced});

    File emptyOpening;  // the element without lines: its figures are checked, its balance is not
    emptyOpening.obLines.clear();
    // Declared zero figures match zero lines, so those checks pass.
    emptyOpening.obCount = "0";
    emptyOpening.obDebit = emptyOpening.obCredit = "0.00";
    expectStatuses(emptyOpening.check(), {}, {CheckId::OpeningBalanceBalanced});

    File noTransactions;
    noTransactions.hasTransactions = false;
    // Without the element only its declared figures skip; every other check still reports ok.
    expectStatuses(noTransactions.check(), {},
                   {CheckId::TransactionsLinesCount, CheckId::TransactionsTotalDebit, CheckId::TransactionsTotalCredit});

    File noPeriods;
    noPeriods.periods.clear();
    // With no periods listed, even 99 can't be judged unknown.
    noPeriods.transactions[0].period = "99";
    const auto results = noPeriods.check();
    expectStatuses(results, {}, {CheckId::UnknownPeriods});
    // The output lines follow CheckId order, and the skipped line gives its reason.
    EXPECT_EQ(checkLines(results, {})[static_cast<int>(CheckId::UnknownPeriods)],
              "Onbekende perioden: overgeslagen (het bestand noemt geen perioden)");

    // An empty end date, month 13 or a day-first date leave no fiscal year, so even 1999 is not
    // flagged.
    for (const char* badDate : {"", "2025-13-01", "1-1-2025"}) {
        File noYear;
        noYear.endDate = badDate;
        noYear.transactions[0].trDt = "1999-01-01";
        expectStatuses(noYear.check(), {}, {CheckId::DatesOutsideFiscalYear});
    }
}

// A value the document model cannot read (text and a comment in one element) is a finding.
TEST(AuditChecks, UnreadableValueIsAFinding)
{
    // Each change hides a comment inside one value, making it unreadable, and expects the one
    // check reading that value to report.
    const std::pair<void (*)(File&), CheckId> cases[] = {
        {[](File& f) { f.trDebit = "30<!-- -->.00"; }, CheckId::TransactionsTotalDebit},
        {[](File& f) { f.transactions[0].period = "1<!-- -->"; }, CheckId::UnknownPeriods},
        {[](File& f) { f.transactions[0].trDt = "2025-01-01<!-- -->"; }, CheckId::DatesOutsideFiscalYear},
        {[](File& f) { f.transactions[1].lines[1].custSup = "D1<!-- -->"; }, CheckId::UnknownRelations},
    };
    for (const auto& [change, id] : cases) {
        SCOPED_TRACE(checkIdText(id));
        File f;
        change(f);
        expectStatuses(f.check(), {id});
    }
    // Straight to the unit: a nullopt amount, type or account.
    AuditChecks checks;
    // Direct calls: one ledger account, a declared count of 2, a journal with no readable id and a
    // transaction with no readable date or period.
    checks.onLedgerAccount("1000");
    checks.onTransactions("2", "0.00", "0.00");
    checks.onJournal(std::nullopt);
    checks.onTransaction("1", std::nullopt, std::nullopt);
    // No account and no amount: an invalid amount and an unknown account.
    checks.onTransactionLine("1", std::nullopt, std::nullopt, "D", "");
    // No type and no readable relation: a second invalid amount and an unknown relation; the empty
    // relation above counts as none given.
    checks.onTransactionLine("2", "1000", "1.00", std::nullopt, std::nullopt);
    const auto results = checks.finish();
    EXPECT_EQ(resultFor(results, CheckId::InvalidAmounts).count, 2u);
    EXPECT_EQ(resultFor(results, CheckId::UnknownAccounts).count, 1u);
    EXPECT_EQ(resultFor(results, CheckId::UnknownRelations).count, 1u);
    // No header was given, so there is no fiscal year and dates are skipped rather than failed.
    EXPECT_EQ(resultFor(results, CheckId::DatesOutsideFiscalYear).status, CheckStatus::Skipped);
}

TEST(AuditChecks, UnknownIdsCountedByLineAndDistinctInOrderOfFirstAppearance)
{
    File f;
    auto& lines = f.transactions[0].lines;
    lines.clear();
    // Twelve distinct unknown accounts (Z12 first, then Z01..Z11), Z12 repeated, all balanced by zero amounts.
    lines.push_back({"Z12", "0", "D", ""});
    for (int i = 1; i <= 11; ++i) lines.push_back({"Z" + std::string(i < 10 ? "0" : "") + std::to_string(i), "0", "C", ""});
    lines.push_back({"Z12", "10.00", "D", ""});
    lines.push_back({"8000", "10.00", "C", ""});
    f.trCount = "16";
    const auto results = f.check();
    expectStatuses(results, {CheckId::UnknownAccounts});
    const CheckResult& r = resultFor(results, CheckId::UnknownAccounts);
    // 13 lines: Z12 twice and Z01 to Z11 once, 12 distinct accounts.
    EXPECT_EQ(r.count, 13u);
    EXPECT_EQ(r.distinct, 12u);
    // Examples stop at ten distinct ids in order of first appearance: Z12, then Z01 to Z09.
    ASSERT_EQ(r.examples.size(), 10u);
    EXPECT_EQ(r.examples[0][0].text, "Z12");
    EXPECT_EQ(r.examples[1][0].text, "Z01");
    EXPECT_EQ(r.examples[9][0].text, "Z09");
    const auto text = checkLines(results, {});
    const auto at = std::find(text.begin(), text.end(), "Onbekende grootboekrekeningen: 13 regels met een onbekende rekening (12 verschillende)");
    ASSERT_NE(at, text.end());
    // The text shows five examples after the heading: Z12 and Z01 to Z04.
    EXPECT_EQ(at[1], "    Z12");
    EXPECT_EQ(at[5], "    Z04");
    EXPECT_EQ(at[6], "Onbekende debiteuren/crediteuren: OK");  // five examples shown
}

TEST(AuditChecks, ExamplesAreTheFirstTenInDocumentOrder)
{
    File f;
    f.transactions.clear();
    // Twelve transactions dated 1 to 12 January 2026, past the year's end, none with lines.
    for (int i = 1; i <= 12; ++i) f.transactions.push_back({std::to_string(i), "2026-01-" + std::string(i < 10 ? "0" : "") + std::to_string(i), "1", {}});
    // Zero figures keep the count and total checks ok with no lines.
    f.trCount = "0";
    f.trDebit = f.trCredit = "0";
    const auto results = f.check();
    expectStatuses(results, {CheckId::DatesOutsideFiscalYear});
    const CheckResult& r = resultFor(results, CheckId::DatesOutsideFiscalYear);
    EXPECT_EQ(r.count, 12u);
    ASSERT_EQ(r.examples.size(), 10u);
    EXPECT_EQ(r.examples[0][1].text, "1");
    // Examples keep document order: the first has number 1, the tenth is dated the 10th.
    EXPECT_EQ(r.examples[9][2].text, "2026-01-10");
}

TEST(AuditChecks, RepeatedNumbersWithinEachJournal)
{
    AuditChecks checks;
    // Empty numbers are not counted as repeats, and 007 and 7 differ as text.
    const char* journal70[] = {"5", "3", "5", "", "", "A1", "A1", "007", "7", "3", "6"};  // repeats: 5, A1, 3
    checks.onJournal("70");
    // Numbers are compared within the journal named by the last onJournal call.
    for (const char* nr : journal70) checks.onTransaction(nr, "2025-01-01", "1");
    checks.onJournal("80");  // numbers start afresh
    for (const char* nr : {"5", "A1", "5"}) checks.onTransaction(nr, "2025-01-01", "1");
    const auto results = checks.finish();
    const CheckResult& r = resultFor(results, CheckId::DuplicateTransactionNumbers);
    // Three repeats in journal 70 and one in 80; each example is taken where its number repeats,
    // giving 5, A1, then 3.
    EXPECT_EQ(r.count, 4u);
    std::vector<std::string> seen;
    for (const auto& e : r.examples) seen.push_back(e[0].text + "/" + e[1].text);
    EXPECT_EQ(seen, (std::vector<std::string>{"70/5", "70/A1", "70/3", "80/5"}));
}

TEST(AuditChecks, LedgerAndRelationsMayComeAfterTheirLines)
{
    AuditChecks checks;
    // Lines reach the checks before any ledger account or relation; accounts and relations are
    // matched only at finish.
    checks.onTransactions("2", "1.00", "1.00");
    checks.onTransaction("1", "2025-01-01", "1");
    checks.onTransactionLine("1", "1000", "1.00", "D", "D1");
    checks.onTransactionLine("2", "8000", "1.00", "C", "D9");
    checks.onLedgerAccount("1000");
    checks.onLedgerAccount("8000");
    checks.onRelation("D1");
    const auto results = checks.finish();
    EXPECT_EQ(resultFor(results, CheckId::UnknownAccounts).status, CheckStatus::Ok);
    const CheckResult& relations = resultFor(results, CheckId::UnknownRelations);
    EXPECT_EQ(relations.count, 1u);
    ASSERT_EQ(relations.examples.size(), 1u);
    // Only D9 is unknown once D1 has been registered.
    EXPECT_EQ(relations.examples[0][0].text, "D9");
}

TEST(AuditChecks, ControlLinesInDutchWithTheLocaleSeparator)
{
    File f;
    f.transactions[1].lines[1].amnt = "19.99";
    // Declared texts are shown as written; computed figures take the locale separator.
    f.trCount = "181.0";
    f.trCredit = "abc";
    f.obLines[1].amnt = "99.5";
    f.obCredit = "99.5";
    // Index 7 is the unbalanced transaction's example, so the opening balance line follows at 8.
    const auto lines = checkLines(f.check(), NumberFormat{","});
    EXPECT_EQ(lines[0], "Aantal transactieregels: opgegeven 181.0, geteld 4");
    EXPECT_EQ(lines[1], "Totaal debet transacties: OK");
    EXPECT_EQ(lines[2], "Totaal credit transacties: opgegeven \"abc\" is geen getal, berekend 29,99");
    EXPECT_EQ(lines[6], "Transacties in evenwicht: 1 transactie niet in evenwicht");
    EXPECT_EQ(lines[7], "    journaal 70, transactie 2: debet 20,00, credit 19,99");
    EXPECT_EQ(lines[8], "Openingsbalans in evenwicht: debet 100,00, credit 99,50");
}

TEST(ExactAmount, Reading)
{
    // Up to four decimals are kept and a fifth rounds half to even: 0.00015 becomes 0.0002 and
    // 0.00005 becomes 0. A plus sign, comma, exponent, bare point, inner space, doubled sign or a
    // value past 64 bits gives nullopt; surrounding white space and leading zeros are accepted.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"12.50", 125000},        {" -3.5\t", -35000},   {"0", 0},
        {"007.1", 71000},         {"2255799.420", 22557994200},
        {"0.00005", 0},           {"0.00015", 2},        {"0.00025", 2},  // halves to even
        {"0.000251", 3},          {"-0.00015", -2},      {"1.99995", 20000},
        {"12,50", std::nullopt},  {"1E2", std::nullopt}, {"+1", std::nullopt},
        {".5", std::nullopt},     {"5.", std::nullopt},  {"", std::nullopt},
        {"1 000", std::nullopt},  {"--1", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(parseExactAmount(text), value) << '"' << text << '"';
}

TEST(ExactAmount, Writing)
{
    // At least two decimals and up to four, trailing zeros past the second dropped; the most
    // negative value prints without overflow.
    const std::pair<std::int64_t, const char*> cases[] = {
        {125000, "12.50"}, {12345, "1.2345"}, {12340, "1.234"}, {-5000, "-0.50"}, {0, "0.00"},
        {INT64_MIN, "-922337203685477.5808"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(formatExactAmount(value), text);
}

}  // namespace
}  // namespace kavro
