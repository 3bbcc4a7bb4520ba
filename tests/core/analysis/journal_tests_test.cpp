// The journal-entry tests, one small book per rule boundary. Amounts in ten-thousandths.

#include <gtest/gtest.h>

#include "core/analysis/journal_tests.h"

namespace kavro {
namespace {

// Amounts are whole ten-thousandths of a currency unit, so 5 * kUnit is 5.00 and 1000 * kUnit +
// 100 is 1,000.01.
constexpr std::int64_t kUnit = 10000;  // 1.00

// Builds a book transaction by transaction; texts are literals, which outlive it.
struct Book {
    // All lines sit in one flat vector in call order; each transaction names its run by the index
    // of its first line and a line count.
    JournalBook book;

    Book& tx(std::string_view jrnID, std::string_view nr, std::string_view trDt, std::string_view desc = "Boeking",
             std::string_view periodNumber = "", std::string_view sourceID = "")
    {
        // The next line added gets this index, so the debit and credit calls that follow land in
        // this transaction; its count starts at zero.
        const auto first = static_cast<std::uint32_t>(book.lines.size());
        book.transactions.push_back({jrnID, nr, trDt, desc, sourceID, periodNumber, first, 0});
        return *this;
    }
    // A debit line leaves the credit side empty; credit below does the reverse.
    Book& debit(std::string_view accID, std::int64_t amount, std::string_view desc = "") { return line(accID, amount, std::nullopt, desc); }
    Book& credit(std::string_view accID, std::int64_t amount, std::string_view desc = "") { return line(accID, std::nullopt, amount, desc); }
    // Needs a tx call first, since the new line is counted on the last transaction; nullopt on
    // both sides gives a line without amounts.
    Book& line(std::string_view accID, std::optional<std::int64_t> d, std::optional<std::int64_t> c, std::string_view desc = "")
    {
        // The last field is the line's own index in book.lines.
        book.lines.push_back({accID, desc, d, c, static_cast<std::uint32_t>(book.lines.size())});
        ++book.transactions.back().lineCount;
        return *this;
    }
    // Periods are kept in call order, repeated numbers included; the DateOutsidePeriod test relies
    // on the first listing of a number counting.
    Book& period(std::string_view number, std::string_view start, std::string_view end)
    {
        book.periods.push_back({number, start, end});
        return *this;
    }
    // Const, so a test can run one book several times with other bounds.
    JournalTestResults run(const JournalTestBounds& bounds = {}) const { return runJournalTests(book, bounds); }
};

// Entries reduced to their transaction indices in reported order, so a comparison checks both
// which transactions were flagged and their order.
std::vector<std::uint32_t> transactionsOf(const JournalTestResult& result)
{
    std::vector<std::uint32_t> found;
    for (const JournalEntry& e : result.entries) found.push_back(e.transaction);
    return found;
}

TEST(JournalTests, DatesInvalidWeekendAndHoliday)
{
    Book b;
    // Suffixes such as Z and +02:00 still read as a date, unlike the T00:00 time below.
    b.tx("M", "1", "2025-03-01").debit("1000", 5 * kUnit).credit("2000", 5 * kUnit);  // Saturday
    b.tx("M", "2", "2025-03-02Z").debit("1000", 7 * kUnit);                           // Sunday
    b.tx("M", "3", "2025-02-28");                                                     // Friday, no lines
    b.tx("M", "4", "2025-02-29").debit("1000", 3 * kUnit).line("1000", std::nullopt, std::nullopt);
    b.tx("M", "5", "2025-04-21+02:00").credit("1000", 1 * kUnit);  // Easter Monday
    b.tx("M", "6", "2025-04-26T00:00");                             // a time: not a valid date
    b.tx("M", "7", "2025-12-25");                                   // Christmas, a Thursday
    const auto r = b.run();

    // Index 3 fails because 2025 has no 29 February, index 5 because of its time part; the
    // zone-suffixed dates of 1 and 4 pass.
    EXPECT_EQ(transactionsOf(r.of(JournalTest::InvalidDates)), (std::vector<std::uint32_t>{3, 5}));
    // Index 3 brings two lines, one without amounts, and index 5 none: two lines, but only the
    // 3.00 debit.
    EXPECT_EQ(r.of(JournalTest::InvalidDates).lines, 2u);
    EXPECT_EQ(r.of(JournalTest::InvalidDates).debit, 3 * kUnit);
    EXPECT_EQ(r.of(JournalTest::InvalidDates).credit, 0);

    const JournalTestResult& weekend = r.of(JournalTest::Weekend);
    EXPECT_EQ(transactionsOf(weekend), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(weekend.lines, 3u);
    EXPECT_EQ(weekend.debit, 12 * kUnit);
    EXPECT_EQ(weekend.credit, 5 * kUnit);

    // A holiday is flagged on a weekday too; the Easter Monday credit of 1.00 is the only amount
    // among them.
    EXPECT_EQ(transactionsOf(r.of(JournalTest::Holidays)), (std::vector<std::uint32_t>{4, 6}));
    EXPECT_EQ(r.of(JournalTest::Holidays).credit, 1 * kUnit);
}

TEST(JournalTests, RoundAmounts)
{
    Book b;
    b.tx("M", "1", "2025-03-03")
        .debit("1000", 1000 * kUnit)        // round
        .credit("2000", 1000 * kUnit + 100) // 1,000.01
        .debit("3000", 0)
        .credit("4000", 3000 * kUnit)       // round
        .debit("5000", 500 * kUnit)
        .line("6000", std::nullopt, std::nullopt);
    const auto r = b.run();
    const JournalTestResult& round = r.of(JournalTest::RoundAmounts);
    ASSERT_EQ(round.entries.size(), 2u);
    // Entries here name lines, indices into book.lines, rather than transactions.
    EXPECT_EQ(round.entries[0].line, 0u);
    EXPECT_EQ(round.entries[1].line, 3u);
    EXPECT_EQ(round.lines, 2u);
    EXPECT_EQ(round.debit, 1000 * kUnit);
    EXPECT_EQ(round.credit, 3000 * kUnit);

    // A lower bound takes 500.00 in as well.
    EXPECT_EQ(b.run({500 * kUnit, 3}).of(JournalTest::RoundAmounts).entries.size(), 3u);
}

TEST(JournalTests, DateOutsidePeriod)
{
    Book b;
    b.period("1", "2025-01-01", "2025-01-31")
        .period("2", "2025-02-01", "2025-02-28")
        .period("2", "2025-01-01", "2025-12-31")  // listed twice: the first listing counts
        .period("3", "2025-03-01", "");           // without two valid dates: not tested
    // Indices 0 and 1 sit on the two ends of period 1 and pass: both bounds count as inside.
    b.tx("M", "1", "2025-01-01", "d", "1");  // the first day
    b.tx("M", "2", "2025-01-31", "d", "1");  // the last day
    b.tx("M", "3", "2025-02-01", "d", "1");  // a day after
    b.tx("M", "4", "2024-12-31", "d", "1");  // a day before
    b.tx("M", "5", "2025-01-31", "d", "2");  // outside the first listing of period 2
    b.tx("M", "6", "2025-02-15", "d", "02"); // numbers compared as integers: period 2
    b.tx("M", "7", "2025-09-01", "d", "3");
    b.tx("M", "8", "2025-09-01", "d", "9");  // not listed
    b.tx("M", "9", "2025-09-01", "d", "");   // without a period
    b.tx("M", "10", "bad", "d", "1");        // invalid date: skipped
    // Only 2 and 3, a day outside period 1, and 4, held to the February listing of period 2;
    // unlisted, absent or incomplete periods and invalid dates give no entry.
    EXPECT_EQ(transactionsOf(b.run().of(JournalTest::DateOutsidePeriod)), (std::vector<std::uint32_t>{2, 3, 4}));
}

TEST(JournalTests, NoDescription)
{
    Book b;
    // Blank means only space, tab, carriage return and line feed; a transaction is flagged only
    // when its own text and every line text are blank.
    b.tx("M", "1", "2025-03-03", " \t\r\n").debit("1000", kUnit, "").debit("1000", kUnit, "  ");
    b.tx("M", "2", "2025-03-03", "").debit("1000", kUnit, "").debit("1000", kUnit, " x");
    b.tx("M", "3", "2025-03-03", "Kas").debit("1000", kUnit);
    b.tx("M", "4", "2025-03-03", "");  // no lines, no description
    b.tx("M", "5", "2025-03-03", "\v");  // a vertical tab is not white space here
    const auto r = b.run();
    // Index 1 escapes through its line text " x", index 2 through its own text, index 4 because
    // the vertical tab counts as text; index 3 has nothing at all.
    EXPECT_EQ(transactionsOf(r.of(JournalTest::NoDescription)), (std::vector<std::uint32_t>{0, 3}));
    // Both lines come from index 0; index 3 adds none.
    EXPECT_EQ(r.of(JournalTest::NoDescription).lines, 2u);
}

TEST(JournalTests, RareAccounts)
{
    Book b;
    b.tx("M", "1", "2025-03-03").debit("four", kUnit).debit("three", 2 * kUnit).debit("four", kUnit);
    b.tx("M", "2", "2025-03-03").credit("three", 3 * kUnit).debit("four", kUnit).credit("Three", kUnit);
    b.tx("M", "3", "2025-03-03").debit("three", kUnit).credit("four", kUnit);
    const auto r = b.run();
    const JournalTestResult& rare = r.of(JournalTest::RareAccounts);
    ASSERT_EQ(rare.entries.size(), 2u);  // "three" with 3 lines, "Three" with 1; "four" has 4
    EXPECT_EQ(rare.entries[0].accID, "three");
    // Account names compare case-sensitively, so three and Three are separate accounts; here they
    // come in the order their first lines appear.
    EXPECT_EQ(rare.entries[0].lines, (std::vector<std::uint32_t>{1, 3, 6}));
    EXPECT_EQ(rare.entries[1].accID, "Three");
    EXPECT_EQ(rare.lines, 4u);
    // The three lines of three give debits 2.00 + 1.00 and a 3.00 credit; Three adds its 1.00
    // credit, so 3.00 debit and 4.00 credit over four lines.
    EXPECT_EQ(rare.debit, 3 * kUnit);
    EXPECT_EQ(rare.credit, 4 * kUnit);

    // With a line bound of 4, four with its four lines becomes rare as well.
    EXPECT_EQ(b.run({1000 * kUnit, 4}).of(JournalTest::RareAccounts).entries.size(), 3u);
}

TEST(JournalTests, NumberingGaps)
{
    Book b;
    // 007 reads as 7 and A1 as no number, so the numbers are 1, 2, 5, 7 and 9.
    for (std::string_view nr : {"1", "2", "5", "007", "9", "A1"}) b.tx("M", nr, "2025-03-03");
    const auto r = b.run();
    const JournalTestResult& gaps = r.of(JournalTest::NumberingGaps);
    ASSERT_EQ(gaps.entries.size(), 3u);
    // Gaps 3-4, 6 and 8 give 2 + 1 + 1 = 4 numbers; transactions without lines give zero lines.
    EXPECT_EQ(gaps.entries[0].from, 3u);
    EXPECT_EQ(gaps.entries[0].to, 4u);
    EXPECT_EQ(gaps.entries[1].from, 6u);
    EXPECT_EQ(gaps.entries[1].to, 6u);
    EXPECT_EQ(gaps.entries[2].from, 8u);
    EXPECT_EQ(gaps.entries[2].to, 8u);
    EXPECT_EQ(gaps.missing, 4u);
    EXPECT_EQ(gaps.lines, 0u);
}

TEST(JournalTests, NumberingGapsPerJournalIdInOrderOfFirstAppearance)
{
    Book b;
    b.tx("V", "10", "2025-03-03").tx("M", "3", "2025-03-03").tx("V", "12", "2025-03-03");
    // Journal M holds 3, 1 and 2, which close up with no gap once ordered.
    b.tx("M", "1", "2025-03-03").tx("M", "2", "2025-03-03").tx("M", "1234567890123456789", "2025-03-03");  // 19 digits: no number
    // A sign or a leading space makes no number either, or these would open gaps in M.
    b.tx("M", "-5", "2025-03-03").tx("M", "+7", "2025-03-03").tx("M", " 8", "2025-03-03");
    const auto r = b.run();
    const JournalTestResult& gaps = r.of(JournalTest::NumberingGaps);
    // Only journal V reports, for the 11 between 10 and 12.
    ASSERT_EQ(gaps.entries.size(), 1u);
    EXPECT_EQ(gaps.entries[0].jrnID, "V");
    EXPECT_EQ(gaps.entries[0].from, 11u);
    EXPECT_EQ(gaps.missing, 1u);
}

TEST(JournalTests, DuplicatePostings)
{
    Book b;
    b.tx("M", "1", "2025-03-01").debit("1000", 100 * kUnit).debit("1000", 100 * kUnit).credit("2000", 0);
    b.tx("M", "2", "2025-03-01Z").debit("1000", 100 * kUnit).credit("2000", 0);
    b.tx("M", "3", "2025-03-01").credit("1000", 100 * kUnit);  // the other side: a near miss
    b.tx("M", "4", "2025-03-02").debit("1000", 100 * kUnit);   // another day
    b.tx("M", "5", "2025-03-01").debit("1001", 100 * kUnit);   // another account
    b.tx("M", "6", "2025-02-30").debit("1000", 100 * kUnit);   // an invalid date takes no part
    b.tx("M", "7", "2025-03-05").debit("3000", 5 * kUnit).debit("3000", 5 * kUnit);  // one transaction only
    b.tx("M", "8", "2025-03-06").line("4000", std::nullopt, std::nullopt);
    b.tx("M", "9", "2025-03-06").line("4000", std::nullopt, std::nullopt);  // without amounts: no group
    const auto r = b.run();
    const JournalTestResult& dup = r.of(JournalTest::DuplicatePostings);
    // A group needs one account, side, amount and valid date on lines from more than one
    // transaction: 1000 debit 100.00 on 1 March joins 0, 1 and 3, the Z date counting as that day;
    // 2000 credit 0 joins 2 and 4, so zero amounts take part.
    ASSERT_EQ(dup.entries.size(), 2u);
    EXPECT_EQ(dup.entries[0].accID, "1000");
    // The entry names the first transaction in its group.
    EXPECT_EQ(dup.entries[0].transaction, 0u);
    EXPECT_EQ(dup.entries[0].lines, (std::vector<std::uint32_t>{0, 1, 3}));
    EXPECT_EQ(dup.entries[1].accID, "2000");
    EXPECT_EQ(dup.entries[1].lines, (std::vector<std::uint32_t>{2, 4}));
    EXPECT_EQ(dup.lines, 5u);
    EXPECT_EQ(dup.debit, 300 * kUnit);
    EXPECT_EQ(dup.credit, 0);
}

TEST(JournalTests, BenfordAgainstAHandCountedList)
{
    Book b;
    b.tx("M", "1", "2025-03-03");
    // Digit 1: 12.00, 15.00, 19.99, 1,000.00, 10.00; 2: 23.00; 3: 345.6789; 9: 99.00.
    for (std::int64_t a : {12 * kUnit, 15 * kUnit, 19 * kUnit + 9900, 1000 * kUnit, 10 * kUnit, 23 * kUnit, std::int64_t{3456789}, 99 * kUnit})
        b.debit("1000", a);
    // Left out: below 10.00, zero, negative, no amount.
    b.debit("1000", 9 * kUnit + 9999).credit("1000", 0).credit("1000", -50 * kUnit).line("1000", std::nullopt, std::nullopt);
    const auto r = b.run();
    // 345.6789 counts by its leading 3 and 19.99 by its leading 1.
    EXPECT_EQ(r.benford.amounts, 8u);
    // Index 0 holds the count for digit 1, index 8 for digit 9.
    EXPECT_EQ(r.benford.counts, (std::array<std::uint64_t, 9>{5, 1, 1, 0, 0, 0, 0, 0, 1}));
    // |0.625-0.30103| + |0.125-0.17609| + |0.125-0.12494| + 0.09691 + 0.07918 + 0.06695 + 0.05799
    // + 0.05115 + |0.125-0.04576| = 0.80655, over 9.
    ASSERT_TRUE(r.benford.mad.has_value());
    // Eight amounts stay below the count a verdict needs, yet the deviation is still worked out.
    EXPECT_NEAR(*r.benford.mad, 0.0896164, 1e-6);
    EXPECT_EQ(r.benford.verdict, "too-few");

    // With no qualifying amount there is no deviation at all.
    EXPECT_FALSE(Book().run().benford.mad.has_value());
    EXPECT_EQ(Book().run().benford.verdict, "too-few");
}

TEST(JournalTests, BenfordVerdicts)
{
    // 1000 amounts in the expected shares, rounded: close; 300 all starting with 1: nonconformity.
    Book close;
    close.tx("M", "1", "2025-03-03");
    // Per-mille shares close to the expected first-digit distribution; they add up to 1000.
    const int shares[] = {301, 176, 125, 97, 79, 67, 58, 51, 46};
    for (int d = 1; d <= 9; ++d)
        for (int i = 0; i < shares[d - 1]; ++i) close.debit("1000", d * 10 * kUnit);
    EXPECT_EQ(close.run().benford.amounts, 1000u);
    EXPECT_EQ(close.run().benford.verdict, "close");

    Book ones;
    ones.tx("M", "1", "2025-03-03");
    // 10.0000 to 10.0299, all leading with 1.
    for (int i = 0; i < 300; ++i) ones.credit("1000", 10 * kUnit + i);
    // 300 amounts are enough for a verdict; one fewer below is not.
    EXPECT_EQ(ones.run().benford.verdict, "nonconformity");
    // Removing a line also needs the transaction's count lowered, or it would claim a line past
    // the end of book.lines.
    ones.book.lines.pop_back();
    --ones.book.transactions.back().lineCount;
    EXPECT_EQ(ones.run().benford.verdict, "too-few");  // 299
}

TEST(JournalTests, BySourceListsEverySourceInOrderOfFirstAppearance)
{
    Book b;
    // The source is the sixth argument, after the period.
    b.tx("M", "1", "2025-03-03", "d", "", "anna").debit("1000", 5 * kUnit).credit("2000", 5 * kUnit);
    b.tx("M", "2", "2025-03-03", "d", "", "").debit("1000", kUnit);
    b.tx("M", "3", "2025-03-03", "d", "", "anna").credit("2000", 2 * kUnit);
    b.tx("M", "4", "2025-03-03", "d", "", "Anna");
    const auto r = b.run();
    // Sources compare case-sensitively and an empty source is listed too: anna, the empty one,
    // then Anna.
    ASSERT_EQ(r.sources.size(), 3u);
    EXPECT_EQ(r.sources[0].sourceID, "anna");
    EXPECT_EQ(r.sources[0].transactions, 2u);
    EXPECT_EQ(r.sources[0].lines, 3u);
    EXPECT_EQ(r.sources[0].debit, 5 * kUnit);
    EXPECT_EQ(r.sources[0].credit, 7 * kUnit);
    EXPECT_EQ(r.sources[1].sourceID, "");
    EXPECT_EQ(r.sources[1].lines, 1u);
    EXPECT_EQ(r.sources[2].sourceID, "Anna");
    EXPECT_EQ(r.sources[2].transactions, 1u);
    // A source whose transactions have no lines still gets an entry, with zero lines.
    EXPECT_EQ(r.sources[2].lines, 0u);
}

}  // namespace
}  // namespace kavro
