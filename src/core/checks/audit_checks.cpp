// The accumulation of the checks while the load walks the document, and their results at finish.

#include "core/checks/audit_checks.h"
#include "core/checks/exact_amount.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kavro {
namespace {

// An absent text reads as the empty text, so callers can treat both alike.
std::string_view textOf(OptionalText text) { return text ? *text : std::string_view(); }

using checks_detail::WholeNumber;

// Blanks around, an optional sign, digits; nullopt for anything else, the empty text included.
std::optional<WholeNumber> parseWholeNumber(OptionalText text)
{
    // An absent text is no number.
    if (!text) return std::nullopt;
    std::string_view s = trimmed(*text);
    WholeNumber n;
    // At most one sign is taken, so "--5" and "+-5" fail the digit test below.
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        n.negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // A lone sign, inner blanks or any non-digit make the text unreadable: "+", "1 2" and "12a"
    // all give nullopt.
    if (s.empty() || !std::all_of(s.begin(), s.end(), isDigit)) return std::nullopt;
    while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
    // After leading zeros are stripped, "-0", "+000" and "0" all read as the same non-negative
    // zero, and "007" equals "7".
    if (s == "0") n.negative = false;
    // The digits view the caller's text, so the result lives only as long as that text.
    n.digits = s;
    return n;
}

// A transaction number written as a plain whole number, as it is in nearly every file: digits
// only, no leading zero, fitting 64 bits. Equal texts of this form are equal numbers.
std::optional<std::uint64_t> plainNumber(std::string_view text)
{
    // Nineteen digits at most keeps the value below 10^19, under 2^64, so the loop cannot
    // overflow. A leading zero (except "0" itself) sends the text to the text set instead, so "07"
    // and "7" are never taken as the same number.
    if (text.empty() || text.size() > 19 || (text.size() > 1 && text.front() == '0')) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// Only exactly "D" or "C" qualify: "d", " D" or "DC" make the line invalid.
bool isAmountType(OptionalText type) { return type && (*type == "D" || *type == "C"); }

}  // namespace

std::optional<std::int32_t> parseIsoDate(std::string_view text)
{
    // Only the exact form YYYY-MM-DD is read, with no trimming: "2023-1-05" or a trailing blank
    // fails.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(text[i])) return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count) {
        int n = 0;
        for (std::size_t i = from; i < from + count; ++i) n = n * 10 + (text[i] - '0');
        return n;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    // The Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2023-02-29 and 2023-04-31 are rejected; 2024-02-29 is accepted because leap adds one to
    // February's 28.
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] + (month == 2 && leap)) return std::nullopt;
    // Days since 0000-03-01: years start in March, so the leap day ends a year.
    const int y = month <= 2 ? year - 1 : year;
    // March becomes month 0 and February month 11 of the previous year. (153*m+2)/5 is the days
    // before month m: for April (m=1) it is 155/5 = 31.
    const int m = month <= 2 ? month + 9 : month - 3;
    // For 2000-01-01: y=1999, m=10, 729635 + 499 - 19 + 4 + 306 + 0 = 730425. Only the order of
    // these day counts matters to the checks.
    return y * 365 + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + day - 1;
}

AuditChecks::AuditChecks() = default;

void AuditChecks::onFiscalYear(OptionalText startDate, OptionalText endDate)
{
    // If either bound is unreadable, it stays nullopt and the fiscal-year date check is skipped at
    // finish.
    yearStart_ = parseIsoDate(textOf(startDate));
    yearEnd_ = parseIsoDate(textOf(endDate));
}

void AuditChecks::onPeriod(OptionalText periodNumber)
{
    // Set even when the number is unreadable, so the period check still runs; with no readable
    // period, every transaction's period is unknown.
    anyPeriod_ = true;
    const auto n = parseWholeNumber(periodNumber);
    if (!n) return;  // a period without a readable number matches no transaction
    // periods_ stays sorted without duplicates, so onTransaction can use binary_search; a repeated
    // period is ignored.
    const auto at = std::lower_bound(periods_.begin(), periods_.end(), *n);
    if (at == periods_.end() || *at != *n) periods_.insert(at, *n);
}

void AuditChecks::onLedgerAccount(OptionalText accID)
{
    if (accID && !accID->empty()) accounts_.insert(*accID);  // an empty accID is never known
}

void AuditChecks::onRelation(OptionalText custSupID)
{
    if (custSupID && !custSupID->empty()) relations_.insert(*custSupID);
}

void AuditChecks::onOpeningBalance(OptionalText linesCount, OptionalText totalDebit, OptionalText totalCredit)
{
    // The declared texts are kept raw and judged only at finish; present is set even if no lines
    // follow.
    openingBalance_.present = true;
    openingBalance_.declaredCount = linesCount;
    openingBalance_.declaredDebit = totalDebit;
    openingBalance_.declaredCredit = totalCredit;
}

void AuditChecks::onTransactions(OptionalText linesCount, OptionalText totalDebit, OptionalText totalCredit)
{
    transactions_.present = true;
    transactions_.declaredCount = linesCount;
    transactions_.declaredDebit = totalDebit;
    transactions_.declaredCredit = totalCredit;
}

AuditChecks::LineReading AuditChecks::readLine(Totals& totals, OptionalText amnt, OptionalText amntTp,
                                               bool openingBalance, OptionalText lineNr, RowSpan rows)
{
    // Every line is counted, readable or not, so the count matches what the file declares as its
    // lines.
    ++totals.lines;
    LineReading line;
    const auto amount = amnt ? parseExactAmount(*amnt) : std::nullopt;
    if (!amount || !isAmountType(amntTp)) {
        // All invalid lines are counted, but only the first kExamples are kept as examples.
        if (invalidLines_++ < kExamples)
            invalidExamples_.push_back({openingBalance, openingBalance ? std::string_view() : jrnID_,
                                        openingBalance ? std::string_view() : trNr_, textOf(lineNr), textOf(amnt),
                                        textOf(amntTp), rows});
        return line;
    }
    // The amount's sign comes from the type's first letter: D adds to debit, C to credit.
    line = {*amount, true, amntTp->front() == 'D'};
    (line.debit ? totals.debit : totals.credit).add(line.amount);
    return line;
}

void AuditChecks::noteUnknown(IdCounts& unknown, OptionalText id)
{
    unknown.add(textOf(id));  // an unreadable ID is unknown, shown as the empty text
}

void AuditChecks::onOpeningBalanceLine(OptionalText nr, OptionalText accID, OptionalText amnt, OptionalText amntTp,
                                       std::uint32_t row)
{
    openingBalance_.present = true;
    readLine(openingBalance_, amnt, amntTp, true, nr, {row, 1});
    // Noted provisionally: finish drops IDs that turn out to be known, so the account may be
    // listed after the line.
    if (!accID || !accounts_.contains(*accID)) noteUnknown(unknownAccounts_, accID);
}

void AuditChecks::onJournal(OptionalText jrnID)
{
    // The open transaction is judged before jrnID_ changes, so its example carries its own
    // journal.
    closeTransaction();
    jrnID_ = textOf(jrnID);
    // Numbering restarts per journal: the same nr in two journals is no duplicate.
    risingNumbers_.clear();
    otherNumberTexts_.clear();
}

bool AuditChecks::isRepeatedNumber(std::string_view nr)
{
    // A transaction without a number is never a repeat.
    if (nr.empty()) return false;
    if (const auto n = plainNumber(nr)) {
        // Rising plain numbers keep risingNumbers_ sorted at no cost. For 1, 2, 5 then 3: 3 is not
        // above 5 and not found, so it falls through to the text set; a second 3 is then found
        // there as a repeat.
        if (risingNumbers_.empty() || *n > risingNumbers_.back()) {
            risingNumbers_.push_back(*n);  // greater than every plain number so far: new
            return false;
        }
        if (std::binary_search(risingNumbers_.begin(), risingNumbers_.end(), *n)) return true;
    }
    // insert reports false in second when the text was already present.
    return !otherNumberTexts_.insert(nr).second;
}

void AuditChecks::onTransaction(OptionalText nr, OptionalText trDt, OptionalText periodNumber, std::uint32_t firstRow,
                                std::uint32_t lineCount)
{
    // The previous transaction is closed before its running state is reset below.
    closeTransaction();
    inTransaction_ = true;
    trNr_ = textOf(nr);
    trDebit_ = {};
    trCredit_ = {};
    // The lines of this transaction are rows firstRow onward, one per line in order.
    trRows_ = {firstRow, lineCount};
    trLines_ = 0;

    // Both bounds are inclusive, and an unreadable trDt counts as outside the year.
    if (yearStart_ && yearEnd_) {
        const auto date = parseIsoDate(textOf(trDt));
        if (!date || *date < *yearStart_ || *date > *yearEnd_)
            if (datesOutside_++ < kExamples) dateExamples_.push_back({jrnID_, trNr_, textOf(trDt), trRows_});
    }
    if (anyPeriod_) {
        const auto n = parseWholeNumber(periodNumber);
        // Numbers compare after normalising, so period "03" on a transaction matches a listed
        // period "3".
        const bool known = n && std::binary_search(periods_.begin(), periods_.end(), *n);
        if (!known && unknownPeriods_++ < kExamples) periodExamples_.push_back({jrnID_, trNr_, textOf(periodNumber), trRows_});
    }
    // isRepeatedNumber runs first, so every number is recorded even after the examples are full.
    if (isRepeatedNumber(trNr_) && duplicates_++ < kExamples) duplicateExamples_.push_back({jrnID_, trNr_, {}, trRows_});
}

void AuditChecks::onTransactionLine(OptionalText nr, OptionalText accID, OptionalText amnt, OptionalText amntTp,
                                    OptionalText custSupID)
{
    inTransaction_ = true;
    // A line's row is its transaction's first row plus the lines read so far.
    const LineReading line = readLine(transactions_, amnt, amntTp, false, nr, {trRows_.first + trLines_, 1});
    ++trLines_;
    // Only valid amounts weigh in the transaction's balance; invalid ones are reported separately.
    if (line.valid) (line.debit ? trDebit_ : trCredit_).add(line.amount);

    // An empty accID is never in accounts_, so it always ends up unknown.
    if (!accID || !accounts_.contains(*accID)) noteUnknown(unknownAccounts_, accID);
    // An absent custSupID counts as unknown, but an empty one is taken as no relation and noted
    // nowhere.
    if (!custSupID) {
        noteUnknown(unknownRelations_, custSupID);
    } else if (!custSupID->empty() && !(lastRelationKnown_ && *custSupID == lastKnownRelation_)) {
        if (relations_.contains(*custSupID)) {
            lastKnownRelation_ = *custSupID;
            lastRelationKnown_ = true;
        } else {
            noteUnknown(unknownRelations_, custSupID);
        }
    }
}

void AuditChecks::closeTransaction()
{
    if (!inTransaction_) return;
    inTransaction_ = false;
    // An overflow on either side makes the transaction unbalanced; a transaction with no valid
    // lines sums to 0 = 0 and passes.
    const bool balanced = !trDebit_.overflow && !trCredit_.overflow && trDebit_.value == trCredit_.value;
    if (!balanced && unbalancedCount_++ < kExamples)
        unbalancedExamples_.push_back({jrnID_, trNr_, trDebit_, trCredit_, trRows_});
}

namespace {

CheckResult resultOf(CheckId id)
{
    CheckResult r;
    r.id = id;
    return r;
}

CheckResult skipped(CheckId id, std::string reason)
{
    CheckResult r = resultOf(id);
    r.status = CheckStatus::Skipped;
    r.skipReason = std::move(reason);
    return r;
}

// A control figure: the declared text read like an amount against what the lines give.
CheckResult controlFigure(CheckId id, OptionalText declared, std::optional<std::int64_t> computed, bool amounts)
{
    CheckResult r = resultOf(id);
    r.amounts = amounts;
    if (declared) r.declared = std::string(*declared);
    r.computed = computed;
    // A count compares as a whole amount: "181.0" declares 181 lines.
    std::optional<std::int64_t> wanted = computed;
    // Counts are scaled to the amount unit: 181 lines become 1,810,000, matching "181.0" as
    // parsed. A count too big to scale gives nullopt and so a finding.
    if (std::int64_t scaled = 0; computed && !amounts)
        wanted = __builtin_mul_overflow(*computed, 10000, &scaled) ? std::nullopt : std::optional<std::int64_t>(scaled);
    const auto given = declared ? parseExactAmount(*declared) : std::nullopt;
    // An absent or unreadable declared text, or an unknown computed value, is a finding.
    r.status = given && wanted && *given == *wanted ? CheckStatus::Ok : CheckStatus::Finding;
    return r;
}

std::optional<std::int64_t> valueOf(const AuditChecks::Sum& sum)
{
    // An overflowed sum has no value to show or compare.
    return sum.overflow ? std::nullopt : std::optional<std::int64_t>(sum.value);
}

// A counted check: its status follows from the count.
CheckResult counted(CheckId id, std::uint64_t count)
{
    CheckResult r = resultOf(id);
    // Zero is Ok; any positive count is a finding.
    r.status = count ? CheckStatus::Finding : CheckStatus::Ok;
    r.count = count;
    return r;
}

// An example field carries either a text or an amount, the amount being absent for an overflowed
// sum.
ExampleField field(std::string_view name, std::string_view text) { return {name, std::string(text), std::nullopt}; }
ExampleField amountField(std::string_view name, const AuditChecks::Sum& sum) { return {name, {}, valueOf(sum)}; }

}  // namespace

std::vector<CheckResult> AuditChecks::finish()
{
    // The last transaction of the file is closed only here.
    closeTransaction();
    std::vector<CheckResult> results;
    results.reserve(kCheckCount);

    const std::pair<const Totals&, std::array<CheckId, 3>> controls[] = {
        {transactions_, {CheckId::TransactionsLinesCount, CheckId::TransactionsTotalDebit, CheckId::TransactionsTotalCredit}},
        {openingBalance_,
         {CheckId::OpeningBalanceLinesCount, CheckId::OpeningBalanceTotalDebit, CheckId::OpeningBalanceTotalCredit}},
    };
    // Results come in a fixed order: the three transaction controls, then the three
    // opening-balance controls, even when a section is skipped.
    for (const auto& [totals, ids] : controls) {
        if (!totals.present) {
            const char* reason = &totals == &transactions_ ? "het bestand bevat geen transactions"
                                                           : "het bestand bevat geen openingBalance";
            for (const CheckId id : ids) results.push_back(skipped(id, reason));
            continue;
        }
        // A line count beyond int64 cannot be compared and so gives a finding.
        const auto lines = totals.lines > INT64_MAX ? std::nullopt : std::optional<std::int64_t>(totals.lines);
        results.push_back(controlFigure(ids[0], totals.declaredCount, lines, false));
        results.push_back(controlFigure(ids[1], totals.declaredDebit, valueOf(totals.debit), true));
        results.push_back(controlFigure(ids[2], totals.declaredCredit, valueOf(totals.credit), true));
    }

    CheckResult& unbalanced = results.emplace_back(counted(CheckId::UnbalancedTransactions, unbalancedCount_));
    for (const UnbalancedExample& e : unbalancedExamples_)
    {
        unbalanced.examples.push_back({field("jrnID", e.jrnID), field("nr", e.nr), amountField("debit", e.debit),
                                       amountField("credit", e.credit)});
        unbalanced.exampleRows.push_back(e.rows);
    }

    // A present opening balance with no lines is skipped rather than called balanced.
    if (openingBalance_.lines == 0) {
        results.push_back(skipped(CheckId::OpeningBalanceBalanced, "de openingsbalans heeft geen regels"));
    } else {
        CheckResult& r = results.emplace_back(resultOf(CheckId::OpeningBalanceBalanced));
        r.debit = valueOf(openingBalance_.debit);
        r.credit = valueOf(openingBalance_.credit);
        // An overflow on either side leaves nullopt and so a finding.
        r.status = r.debit && r.credit && *r.debit == *r.credit ? CheckStatus::Ok : CheckStatus::Finding;
    }

    // Unknown IDs are decided now, so accounts and relations may have come after their lines.
    const std::pair<CheckId, std::pair<const IdCounts&, const IdSet&>> idChecks[] = {
        {CheckId::UnknownAccounts, {unknownAccounts_, accounts_}},
        {CheckId::UnknownRelations, {unknownRelations_, relations_}},
    };
    for (const auto& [id, sets] : idChecks) {
        const auto& [unknown, known] = sets;
        std::uint64_t lines = 0, distinct = 0;
        std::vector<CheckExample> examples;
        for (std::size_t i = 0; i < unknown.ids().size(); ++i) {
            const std::string_view text = unknown.ids()[i];
            // The empty text stays unknown even if it were in the known set; lines sums the line
            // counts of each unknown ID, distinct counts the IDs.
            if (!text.empty() && known.contains(text)) continue;
            lines += unknown.count(i);
            if (distinct++ < kExamples) examples.push_back({field({}, text)});
        }
        CheckResult& r = results.emplace_back(counted(id, lines));
        r.distinct = distinct;
        // One default row span per example keeps exampleRows as long as examples, as an ID has no
        // single row.
        r.exampleRows.resize(examples.size());
        r.examples = std::move(examples);
    }

    auto textExamples = [&](CheckResult& r, const std::vector<TextExample>& examples, std::string_view textName) {
        for (const TextExample& e : examples) {
            r.exampleRows.push_back(e.rows);
            CheckExample& example = r.examples.emplace_back(CheckExample{field("jrnID", e.jrnID), field("nr", e.nr)});
            if (!textName.empty()) example.push_back(field(textName, e.text));
        }
    };
    // Without both readable fiscal-year bounds, no transaction was tested, so the check is skipped
    // instead of passing.
    if (yearStart_ && yearEnd_)
        textExamples(results.emplace_back(counted(CheckId::DatesOutsideFiscalYear, datesOutside_)), dateExamples_, "trDt");
    else
        results.push_back(skipped(CheckId::DatesOutsideFiscalYear, "begin- of einddatum van het boekjaar is geen geldige datum"));
    if (anyPeriod_)
        textExamples(results.emplace_back(counted(CheckId::UnknownPeriods, unknownPeriods_)), periodExamples_, "periodNumber");
    else
        results.push_back(skipped(CheckId::UnknownPeriods, "het bestand noemt geen perioden"));
    // Duplicate examples show only jrnID and nr; the repeated number is its own text.
    textExamples(results.emplace_back(counted(CheckId::DuplicateTransactionNumbers, duplicates_)), duplicateExamples_, {});

    CheckResult& invalid = results.emplace_back(counted(CheckId::InvalidAmounts, invalidLines_));
    for (const InvalidLine& e : invalidExamples_) {
        // The first field tells whether the invalid line came from the opening balance or the
        // transactions; opening lines show an empty jrnID and nr.
        invalid.examples.push_back({field("line", e.openingBalance ? "obLine" : "trLine"), field("jrnID", e.jrnID),
                                    field("nr", e.nr), field("lineNr", e.lineNr), field("amnt", e.amnt),
                                    field("amntTp", e.amntTp)});
        invalid.exampleRows.push_back(e.rows);
    }
    // The results are in a fixed order of checks, from the control figures through invalid
    // amounts.
    return results;
}

}  // namespace kavro
