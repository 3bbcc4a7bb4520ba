#pragma once
// The audit checks: do the declared control totals match the lines, does every transaction
// balance, are all accounts and relations known, do the dates fall in the fiscal year. An
// AuditChecks is fed the texts the load's walks read anyway, one call per element, and gives its
// results at finish(). It never throws for what it is fed: a text it cannot read or parse (nullopt
// or a malformed value) is a finding. Amounts are exact ten-thousandths, "." as decimal point.
//
// How the loader calls it (one AuditChecks per load; texts as `childTexts(...).tryAt(i)` gives
// them, so a value the model cannot read arrives as nullopt and never makes the load fail):
//   loadfile, after the confirmation      onFiscalYear(header startDate, endDate)
//                                         onPeriod(periodNumber) for each company/periods/period
//                                         (header and periods before the first onTransaction)
//   loadLedgerAccounts, per account       onLedgerAccount(accID)
//   loadCustomersAndSuppliers, per item   onRelation(custSupID)
//   loadOpeningBalance, when company/openingBalance exists:
//                                         onOpeningBalance(linesCount, totalDebit, totalCredit) once,
//                                         onOpeningBalanceLine(nr, accID, amnt, amntTp, row) per obLine
//   loadJournals, when company/transactions exists:
//                                         onTransactions(linesCount, totalDebit, totalCredit) once,
//                                         onJournal(jrnID) per journal,
//                                         onTransaction(nr, trDt, periodNumber, firstRow, lineCount) per transaction, also
//                                         for one without lines, before its lines,
//                                         onTransactionLine(nr, accID, amnt, amntTp, custSupID) per trLine
//   loadfile, after checkPeriods, while the document is still open:
//                                         results = finish() (kept beside Mdata, never written into it)
// The journal's jrnID and the transaction's nr and trDt are read for the checks only, with
// childTexts/tryAt, so that reading them can never make a load fail.
// Ledger accounts and relations may come before or after the lines that use them: unknown IDs are
// decided at finish(). After a stopped or failed load, drop the AuditChecks without finish().
//
// `row` and `firstRow` are the number of rows vtTransact has stored before the line (the
// transaction's first line), `lineCount` the transaction's number of lines: the examples tell
// where their lines went (RowSpan).
// Lifetime: until finish() the unit keeps string_views into the texts it was given (IDs, example
// texts), so finish() must run while the document lives; the results own all their texts.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/checks/check_results.h"
#include "core/checks/id_set.h"

namespace kavro {

using OptionalText = std::optional<std::string_view>;

namespace checks_detail {
// A whole number in canonical form: its sign and its digits without leading zeros ("0" for zero),
// so two numbers are equal exactly when their forms are, however many digits they have. The
// order is for lookup only.
struct WholeNumber {
    bool negative = false;
    std::string_view digits;
    std::strong_ordering operator<=>(const WholeNumber& other) const
    {
        if (negative != other.negative) return other.negative <=> negative;
        if (digits.size() != other.digits.size()) return digits.size() <=> other.digits.size();
        return digits.compare(other.digits) <=> 0;
    }
    bool operator==(const WholeNumber&) const = default;
};
}  // namespace checks_detail

class AuditChecks {
public:
    AuditChecks();

    void onFiscalYear(OptionalText startDate, OptionalText endDate);
    void onPeriod(OptionalText periodNumber);
    void onLedgerAccount(OptionalText accID);
    void onRelation(OptionalText custSupID);
    void onOpeningBalance(OptionalText linesCount, OptionalText totalDebit, OptionalText totalCredit);
    void onOpeningBalanceLine(OptionalText nr, OptionalText accID, OptionalText amnt, OptionalText amntTp,
                              std::uint32_t row = 0);
    void onTransactions(OptionalText linesCount, OptionalText totalDebit, OptionalText totalCredit);
    void onJournal(OptionalText jrnID);
    void onTransaction(OptionalText nr, OptionalText trDt, OptionalText periodNumber, std::uint32_t firstRow = 0,
                       std::uint32_t lineCount = 0);
    void onTransactionLine(OptionalText nr, OptionalText accID, OptionalText amnt, OptionalText amntTp,
                           OptionalText custSupID);

    // The results of all checks in their fixed order. Call once, while the fed texts live.
    std::vector<CheckResult> finish();

    // A sum of ten-thousandths that notes, rather than wraps, a total beyond 64 bits.
    struct Sum {
        std::int64_t value = 0;
        bool overflow = false;
        void add(std::int64_t amount) { overflow |= __builtin_add_overflow(value, amount, &value); }
    };

private:
    // The figures a control-totals element declares, and what its lines add up to.
    struct Totals {
        bool present = false;
        OptionalText declaredCount, declaredDebit, declaredCredit;
        std::uint64_t lines = 0;
        Sum debit, credit;
    };
    // A line's amount read and its type checked: the sums take it only when valid.
    struct LineReading {
        std::int64_t amount = 0;
        bool valid = false;
        bool debit = false;
    };
    LineReading readLine(Totals& totals, OptionalText amnt, OptionalText amntTp, bool openingBalance,
                         OptionalText lineNr, RowSpan rows);
    void closeTransaction();
    void noteUnknown(IdCounts& unknown, OptionalText id);
    bool isRepeatedNumber(std::string_view nr);

    // Limits of the examples kept while feeding; the first ten in document order.
    static constexpr std::size_t kExamples = 10;
    struct TextExample {
        std::string_view jrnID, nr, text;
        RowSpan rows;
    };
    struct InvalidLine {
        bool openingBalance;
        std::string_view jrnID, nr, lineNr, amnt, amntTp;
        RowSpan rows;
    };
    struct UnbalancedExample {
        std::string_view jrnID, nr;
        Sum debit, credit;
        RowSpan rows;
    };

    // Header and periods.
    std::optional<std::int32_t> yearStart_, yearEnd_;  // days since 0000-03-01
    bool anyPeriod_ = false;
    std::vector<checks_detail::WholeNumber> periods_;  // sorted

    IdSet accounts_, relations_;
    IdCounts unknownAccounts_, unknownRelations_;
    std::string_view lastKnownRelation_;  // the lines of one transaction mostly share their relation
    bool lastRelationKnown_ = false;

    Totals openingBalance_, transactions_;

    // The journal and transaction being fed.
    std::string_view jrnID_;
    bool inTransaction_ = false;
    std::string_view trNr_;
    Sum trDebit_, trCredit_;
    RowSpan trRows_;             // where the transaction's lines go
    std::uint32_t trLines_ = 0;  // its lines fed so far

    // Transaction numbers of the current journal: increasing plain whole numbers (the usual case)
    // in a sorted vector, the rest as texts in a set (plain numbers are equal exactly when their
    // texts are); no hashing while the numbers rise.
    std::vector<std::uint64_t> risingNumbers_;
    IdSet otherNumberTexts_;

    std::uint64_t unbalancedCount_ = 0, datesOutside_ = 0, unknownPeriods_ = 0, duplicates_ = 0, invalidLines_ = 0;
    std::vector<UnbalancedExample> unbalancedExamples_;
    std::vector<TextExample> dateExamples_, periodExamples_, duplicateExamples_;
    std::vector<InvalidLine> invalidExamples_;
};

// The date of an exact "YYYY-MM-DD" text that names a real calendar day, as a day number that
// orders like the dates; nullopt for anything else.
std::optional<std::int32_t> parseIsoDate(std::string_view text);

}  // namespace kavro
