#pragma once
// The journal-entry tests an auditor runs on a year's journals: entries with an invalid date, on
// a weekend or a public holiday, round amounts, dates outside their period, entries without a
// description, rarely used accounts, gaps in numbering, duplicate postings, the leading digits
// against Benford's law, and the totals per source. They read a JournalBook (the transactions and
// their lines as the file gives them, the opening balance left out) and never change it.
//
// Rules shared by the tests:
// - A transaction's date is its trDt when readDate accepts it; the date tests skip the others.
// - A line's amount is its debit or its credit, in ten-thousandths; a line with neither takes
//   part in no amount test.
// - Entries are in file order: transactions and lines by index, accounts and groups by their
//   first line, gaps by journal (in order of first appearance) and then ascending.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kavro {

struct JournalLine {
    std::string_view accID;
    std::string_view desc;
    std::optional<std::int64_t> debit;   // ten-thousandths
    std::optional<std::int64_t> credit;
    std::uint32_t row = 0;  // the line's stored row in vtTransact, for the way to it
};

struct JournalTransaction {
    std::string_view jrnID;
    std::string_view nr;
    std::string_view trDt;
    std::string_view desc;
    std::string_view sourceID;
    std::string_view periodNumber;
    std::uint32_t firstLine = 0;  // its lines are JournalBook::lines[firstLine, firstLine + lineCount)
    std::uint32_t lineCount = 0;
};

// A period listed under company/periods, its texts as written.
struct BookPeriod {
    std::string_view periodNumber;
    std::string_view startDatePeriod;
    std::string_view endDatePeriod;
};

struct JournalBook {
    std::vector<JournalTransaction> transactions;  // in file order
    std::vector<JournalLine> lines;                // in file order
    std::vector<BookPeriod> periods;               // in file order
};

enum class JournalTest {
    InvalidDates,
    Weekend,
    Holidays,
    RoundAmounts,
    DateOutsidePeriod,
    NoDescription,
    RareAccounts,
    NumberingGaps,
    DuplicatePostings,
};
constexpr std::size_t kJournalTestsWithEntries = 9;

// One entry of a test: a transaction (0, 1, 2, 4, 5), a line (3), an account (6), a gap (7) or a
// group of lines (8).
struct JournalEntry {
    static constexpr std::uint32_t kNone = UINT32_MAX;
    std::uint32_t transaction = kNone;
    std::uint32_t line = kNone;
    std::vector<std::uint32_t> lines;  // an account's or a group's lines
    std::string_view accID;            // an account's, a group's
    std::string_view jrnID;            // a gap's
    std::uint64_t from = 0, to = 0;    // a gap's first and last missing number
};

struct JournalTestResult {
    JournalTest test{};
    std::vector<JournalEntry> entries;
    std::uint64_t lines = 0;   // the lines the entries cover
    std::int64_t debit = 0;    // over those lines, ten-thousandths
    std::int64_t credit = 0;
    std::uint64_t missing = 0; // numbering gaps: the numbers they leave out
};

struct BenfordResult {
    std::uint64_t amounts = 0;
    std::array<std::uint64_t, 9> counts{};
    std::optional<double> mad;  // the mean absolute deviation; nullopt without amounts
    std::string_view verdict;   // close, acceptable, marginal, nonconformity or too-few
};
// The expected share of leading digit d (1-9): log10(1 + 1/d).
double benfordExpected(int digit);

struct SourceSummary {
    std::string_view sourceID;
    std::uint64_t transactions = 0;
    std::uint64_t lines = 0;
    std::int64_t debit = 0;
    std::int64_t credit = 0;
};

struct JournalTestBounds {
    std::int64_t roundAmount = 1000'0000;  // ten-thousandths: 1,000.00
    std::uint64_t rareAccountLines = 3;
};

struct JournalTestResults {
    std::vector<JournalTestResult> tests;  // one per JournalTest, in its order
    BenfordResult benford;
    std::vector<SourceSummary> sources;    // in order of first appearance

    const JournalTestResult& of(JournalTest test) const { return tests[static_cast<std::size_t>(test)]; }
};

JournalTestResults runJournalTests(const JournalBook& book, const JournalTestBounds& bounds = {});

// A number made of 1 to 18 digits (leading zeros allowed) read by value; nullopt otherwise.
std::optional<std::uint64_t> journalNumber(std::string_view nr);

}  // namespace kavro
