/*
 * Runs a set of checks over a journal book and gathers each check's flagged transactions, lines or
 * numbering gaps as entries, with line counts and debit and credit totals. runJournalTests reads
 * every transaction's trDt once. It uses the parsed dates for the invalid-date, weekend, holiday
 * and period-range checks, then passes them on to the duplicate check. The description,
 * round-amount, rare-account, numbering-gap and duplicate checks follow. A first-digit analysis
 * and per-source totals complete the result. Transactions reach their lines through firstLine and
 * lineCount, and each helper adds an entry's lines to the totals as it records the entry.
 */
#include "core/analysis/journal_tests.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "core/analysis/calendar_date.h"
#include "core/common/exact_sum.h"

namespace kavro {
namespace {

bool isBlank(std::string_view text)
{
    // Empty text counts as blank; only space, tab, CR and LF count as white space.
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

// An integer as written: an optional sign and 1 to 18 digits.
std::optional<std::int64_t> readInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        // A lone sign leaves an empty text, which journalNumber refuses.
        text.remove_prefix(1);
    }
    const auto value = journalNumber(text);
    if (!value) return std::nullopt;
    // At most 18 digits stay below 10^18, so the cast and the negation keep the value: "-007"
    // gives -7.
    return negative ? -static_cast<std::int64_t>(*value) : static_cast<std::int64_t>(*value);
}

// The line's amount and side, nullopt for a line with neither.
struct Amount {
    std::int64_t value;
    char side;
};
std::optional<Amount> amountOf(const JournalLine& line)
{
    // A line with both sides set counts as its debit.
    if (line.debit) return Amount{*line.debit, 'D'};
    if (line.credit) return Amount{*line.credit, 'C'};
    return std::nullopt;
}

void addLine(JournalTestResult& result, const JournalLine& line)
{
    // lines counts every line added; debit and credit add only the sides that are set.
    ++result.lines;
    if (line.debit) result.debit = addExact(result.debit, *line.debit);
    if (line.credit) result.credit = addExact(result.credit, *line.credit);
}

void addTransaction(JournalTestResult& result, const JournalBook& book, std::uint32_t index)
{
    JournalEntry entry;
    entry.transaction = index;
    result.entries.push_back(std::move(entry));
    const JournalTransaction& t = book.transactions[index];
    // All of the transaction's lines count, from firstLine for lineCount lines.
    for (std::uint32_t l = t.firstLine; l < t.firstLine + t.lineCount; ++l) addLine(result, book.lines[l]);
}

void addLines(JournalTestResult& result, const JournalBook& book, JournalEntry entry)
{
    // The totals are taken before entry is moved into the results.
    for (std::uint32_t l : entry.lines) addLine(result, book.lines[l]);
    result.entries.push_back(std::move(entry));
}

struct PeriodRange {
    std::int64_t start, end;  // day numbers, inclusive
};

// The periods by number, each from its first listing; those without two valid dates are left out.
std::map<std::int64_t, std::optional<PeriodRange>> periodRanges(const JournalBook& book)
{
    std::map<std::int64_t, std::optional<PeriodRange>> ranges;
    for (const BookPeriod& period : book.periods) {
        const auto number = readInteger(period.periodNumber);
        // A number listed again is skipped even when its first listing had unusable dates, so that
        // period stays nullopt and its transactions go unchecked.
        if (!number || ranges.contains(*number)) continue;
        const auto start = readDate(period.startDatePeriod);
        const auto end = readDate(period.endDatePeriod);
        ranges[*number] = start && end ? std::optional(PeriodRange{start->dayNumber(), end->dayNumber()}) : std::nullopt;
    }
    return ranges;
}

void numberingGaps(const JournalBook& book, JournalTestResult& result)
{
    std::unordered_map<std::string_view, std::size_t> journalIndex;
    std::vector<std::vector<std::uint64_t>> numbers;
    std::vector<std::string_view> journals;
    for (const JournalTransaction& t : book.transactions) {
        const auto [at, added] = journalIndex.try_emplace(t.jrnID, journals.size());
        if (added) {
            journals.push_back(t.jrnID);
            numbers.emplace_back();
        }
        // A transaction whose nr is not plain digits is left out of its journal's numbering, but
        // the journal still gets its slot.
        if (const auto number = journalNumber(t.nr)) numbers[at->second].push_back(*number);
    }
    for (std::size_t j = 0; j < journals.size(); ++j) {
        auto& list = numbers[j];
        std::sort(list.begin(), list.end());
        for (std::size_t i = 1; i < list.size(); ++i) {
            // Equal or consecutive numbers leave no gap: sorted numbers 1, 2, 2, 5 give one gap, 3
            // to 4, and add 2 to missing.
            if (list[i] - list[i - 1] <= 1) continue;
            JournalEntry gap;
            gap.jrnID = journals[j];
            gap.from = list[i - 1] + 1;
            gap.to = list[i] - 1;
            result.missing += gap.to - gap.from + 1;
            // Gap entries carry only the journal and the range; they add nothing to lines, debit
            // or credit.
            result.entries.push_back(gap);
        }
    }
}

void rareAccounts(const JournalBook& book, std::uint64_t bound, JournalTestResult& result)
{
    std::unordered_map<std::string_view, std::size_t> accountIndex;
    std::vector<std::vector<std::uint32_t>> linesOf;
    std::vector<std::string_view> accounts;
    for (std::uint32_t l = 0; l < book.lines.size(); ++l) {
        const auto [at, added] = accountIndex.try_emplace(book.lines[l].accID, accounts.size());
        if (added) {
            accounts.push_back(book.lines[l].accID);
            linesOf.emplace_back();
        }
        // Only the lines of accounts still within the bound are kept.
        auto& lines = linesOf[at->second];
        // Keeps up to bound + 1 lines per account, enough to tell the bound was passed without
        // storing all of them.
        if (lines.size() <= bound) lines.push_back(l);
    }
    for (std::size_t a = 0; a < accounts.size(); ++a) {
        // With bound 2, an account with 2 lines is reported and one with 3 is not; bound 0 reports
        // none.
        if (linesOf[a].size() > bound) continue;
        JournalEntry entry;
        entry.accID = accounts[a];
        entry.lines = std::move(linesOf[a]);
        addLines(result, book, std::move(entry));
    }
}

struct PostingKey {
    std::string_view accID;
    std::int64_t amount;
    char side;
    std::int64_t day;
    bool operator==(const PostingKey&) const = default;
};
struct PostingKeyHash {
    std::size_t operator()(const PostingKey& k) const
    {
        // Combines the four key parts by multiplying by 31 and adding each part's hash.
        std::size_t h = std::hash<std::string_view>()(k.accID);
        h = h * 31 + std::hash<std::int64_t>()(k.amount);
        h = h * 31 + static_cast<std::size_t>(k.side);
        return h * 31 + std::hash<std::int64_t>()(k.day);
    }
};

void duplicatePostings(const JournalBook& book, const std::vector<std::optional<CalendarDate>>& dates,
                       JournalTestResult& result)
{
    struct Group {
        std::vector<std::uint32_t> lines;
        std::uint32_t firstTransaction;
        bool severalTransactions = false;
    };
    std::unordered_map<PostingKey, std::size_t, PostingKeyHash> groupIndex;
    std::vector<Group> groups;
    std::vector<std::string_view> accounts;
    for (std::uint32_t t = 0; t < book.transactions.size(); ++t) {
        // Transactions with an unreadable trDt take no part in the duplicate check.
        if (!dates[t]) continue;
        const JournalTransaction& transaction = book.transactions[t];
        const std::int64_t day = dates[t]->dayNumber();
        for (std::uint32_t l = transaction.firstLine; l < transaction.firstLine + transaction.lineCount; ++l) {
            const auto amount = amountOf(book.lines[l]);
            if (!amount) continue;
            // Lines match when account, amount, side and transaction day all agree.
            const PostingKey key{book.lines[l].accID, amount->value, amount->side, day};
            const auto [at, added] = groupIndex.try_emplace(key, groups.size());
            if (added) {
                groups.push_back({{}, t});
                accounts.push_back(key.accID);
            }
            Group& group = groups[at->second];
            group.lines.push_back(l);
            // Several lines from one transaction alone do not count; a group is reported only once
            // a line from another transaction joins it.
            if (group.firstTransaction != t) group.severalTransactions = true;
        }
    }
    // Groups were created in order of their first line.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (!groups[g].severalTransactions) continue;
        JournalEntry entry;
        entry.accID = accounts[g];
        // The entry names the first transaction met and lists every line of the group, including
        // those of that first transaction.
        entry.transaction = groups[g].firstTransaction;
        entry.lines = std::move(groups[g].lines);
        addLines(result, book, std::move(entry));
    }
}

BenfordResult benford(const JournalBook& book)
{
    BenfordResult result;
    for (const JournalLine& line : book.lines) {
        const auto amount = amountOf(line);
        // Lines without an amount or below 10'0000 are skipped, and negative amounts with them.
        if (!amount || amount->value < 10'0000) continue;
        std::int64_t v = amount->value;
        while (v >= 10) v /= 10;
        ++result.counts[static_cast<std::size_t>(v - 1)];
        ++result.amounts;
    }
    if (result.amounts > 0) {
        double sum = 0;
        for (int d = 1; d <= 9; ++d)
            sum += std::fabs(static_cast<double>(result.counts[d - 1]) / static_cast<double>(result.amounts) - benfordExpected(d));
        // mad is the mean, over digits 1 to 9, of the distance between each digit's observed share
        // and benfordExpected.
        result.mad = sum / 9;
    }
    // Below 300 counted amounts the verdict is too-few and mad is not read, so mad needs no value
    // when nothing was counted.
    if (result.amounts < 300)
        result.verdict = "too-few";
    else if (*result.mad <= 0.006)
        result.verdict = "close";
    else if (*result.mad <= 0.012)
        result.verdict = "acceptable";
    else if (*result.mad <= 0.015)
        result.verdict = "marginal";
    else
        result.verdict = "nonconformity";
    return result;
}

std::vector<SourceSummary> bySource(const JournalBook& book)
{
    std::unordered_map<std::string_view, std::size_t> index;
    std::vector<SourceSummary> sources;
    for (const JournalTransaction& t : book.transactions) {
        const auto [at, added] = index.try_emplace(t.sourceID, sources.size());
        // Sources appear in the order first met; each adds its transactions, their line count and
        // their set debit and credit.
        if (added) sources.push_back({t.sourceID});
        SourceSummary& source = sources[at->second];
        ++source.transactions;
        source.lines += t.lineCount;
        for (std::uint32_t l = t.firstLine; l < t.firstLine + t.lineCount; ++l) {
            if (book.lines[l].debit) source.debit = addExact(source.debit, *book.lines[l].debit);
            if (book.lines[l].credit) source.credit = addExact(source.credit, *book.lines[l].credit);
        }
    }
    return sources;
}

}  // namespace

double benfordExpected(int digit)
{
    // The expected share of a leading digit: about 0.301 for 1, falling to about 0.046 for 9.
    return std::log10(1.0 + 1.0 / digit);
}

std::optional<std::uint64_t> journalNumber(std::string_view nr)
{
    // Takes 1 to 18 digits and no sign, so the value stays below 10^18 and fits an int64: "0042"
    // gives 42.
    if (nr.empty() || nr.size() > 18) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : nr) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

JournalTestResults runJournalTests(const JournalBook& book, const JournalTestBounds& bounds)
{
    JournalTestResults results;
    // Makes one result per test below kJournalTestsWithEntries, each tagged with its id; test()
    // indexes by enum value, so every test used here must lie below that count.
    results.tests.resize(kJournalTestsWithEntries);
    for (std::size_t t = 0; t < kJournalTestsWithEntries; ++t) results.tests[t].test = static_cast<JournalTest>(t);
    const auto test = [&](JournalTest id) -> JournalTestResult& { return results.tests[static_cast<std::size_t>(id)]; };

    const auto periods = periodRanges(book);
    // Dates are read once here and reused by duplicatePostings.
    std::vector<std::optional<CalendarDate>> dates(book.transactions.size());
    for (std::uint32_t t = 0; t < book.transactions.size(); ++t) {
        const JournalTransaction& transaction = book.transactions[t];
        dates[t] = readDate(transaction.trDt);
        // An unreadable date flags only InvalidDates, because the weekend, holiday and period
        // checks need a date.
        if (!dates[t]) {
            addTransaction(test(JournalTest::InvalidDates), book, t);
        } else {
            if (isWeekend(*dates[t])) addTransaction(test(JournalTest::Weekend), book, t);
            if (isDutchHoliday(*dates[t])) addTransaction(test(JournalTest::Holidays), book, t);
            if (const auto number = readInteger(transaction.periodNumber)) {
                const auto period = periods.find(*number);
                // Checked only when the transaction's period number reads as an integer and that
                // period has two valid dates; the range includes both ends.
                if (period != periods.end() && period->second) {
                    const std::int64_t day = dates[t]->dayNumber();
                    if (day < period->second->start || day > period->second->end)
                        addTransaction(test(JournalTest::DateOutsidePeriod), book, t);
                }
            }
        }
        bool described = !isBlank(transaction.desc);
        // A transaction counts as described when its own desc or any of its lines' desc has a
        // character other than white space.
        for (std::uint32_t l = transaction.firstLine; !described && l < transaction.firstLine + transaction.lineCount; ++l)
            described = !isBlank(book.lines[l].desc);
        if (!described) addTransaction(test(JournalTest::NoDescription), book, t);
    }

    JournalTestResult& round = test(JournalTest::RoundAmounts);
    for (std::uint32_t l = 0; l < book.lines.size(); ++l) {
        const auto amount = amountOf(book.lines[l]);
        // A roundAmount of 0 or less turns the check off, and zero amounts never count: with 1000,
        // 25000 is flagged and 25500 is not.
        if (!amount || amount->value == 0 || bounds.roundAmount <= 0 || amount->value % bounds.roundAmount != 0) continue;
        JournalEntry entry;
        // Round-amount entries name a single line, and their totals come from that line alone.
        entry.line = l;
        round.entries.push_back(std::move(entry));
        addLine(round, book.lines[l]);
    }

    // Each remaining check fills its own result.
    rareAccounts(book, bounds.rareAccountLines, test(JournalTest::RareAccounts));
    numberingGaps(book, test(JournalTest::NumberingGaps));
    duplicatePostings(book, dates, test(JournalTest::DuplicatePostings));
    results.benford = benford(book);
    results.sources = bySource(book);
    return results;
}

}  // namespace kavro
