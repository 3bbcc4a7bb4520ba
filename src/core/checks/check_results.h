#pragma once
// The results of the audit checks as plain data, for the lines of the "Controle" memo and for a
// JSON writer, and those lines themselves.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/table/number_format.h"

namespace kavro {

// The checks, in the order of their results.
enum class CheckId {
    TransactionsLinesCount,
    TransactionsTotalDebit,
    TransactionsTotalCredit,
    OpeningBalanceLinesCount,
    OpeningBalanceTotalDebit,
    OpeningBalanceTotalCredit,
    UnbalancedTransactions,
    OpeningBalanceBalanced,
    UnknownAccounts,
    UnknownRelations,
    DatesOutsideFiscalYear,
    UnknownPeriods,
    DuplicateTransactionNumbers,
    InvalidAmounts,
};
inline constexpr int kCheckCount = 14;

// "transactions-lines-count", ...: the id a JSON writer shows.
std::string_view checkIdText(CheckId id);

enum class CheckStatus { Ok, Finding, Skipped };
// "ok", "finding", "skipped".
std::string_view checkStatusText(CheckStatus status);

// One value of an example: a text as read, or an amount (debit, credit) in ten-thousandths.
struct ExampleField {
    std::string_view name;  // the JSON key ("jrnID", "nr", ...); empty for an example that is one ID
    std::string text;
    std::optional<std::int64_t> amount;
};
using CheckExample = std::vector<ExampleField>;

// Where an example's lines went in the transactions table: `count` rows from stored row `first`
// (in the order the load stored them); count 0 for an example that names no lines.
struct RowSpan {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// One check's outcome and the figures it has (absent where the check has no such figure).
struct CheckResult {
    CheckId id{};
    CheckStatus status = CheckStatus::Ok;
    std::string skipReason;  // why a check was skipped, in Dutch

    // The control-totals checks: the declared text as written (nullopt when the element is absent
    // or unreadable) and what the lines give; `amounts` tells ten-thousandths from a line count.
    std::optional<std::string> declared;
    std::optional<std::int64_t> computed;  // nullopt when the sum went beyond 64 bits
    bool amounts = false;

    // The balance of the opening balance, in ten-thousandths (nullopt beyond 64 bits).
    std::optional<std::int64_t> debit, credit;

    // Counted findings: how many, how many distinct IDs (unknown accounts and relations only),
    // and the first ten examples in document order.
    std::optional<std::uint64_t> count;
    std::optional<std::uint64_t> distinct;
    std::vector<CheckExample> examples;
    std::vector<RowSpan> exampleRows;  // one per example
};

// A line of the control text, and which result and example it shows (-1 for none).
struct CheckLine {
    std::string text;
    int result = -1;
    int example = -1;
};

// The control lines in Dutch, one per check ("<name>: OK", what was found with its figures, or
// "overgeslagen" and why), each finding followed by its first five examples, indented.
std::vector<CheckLine> checkLinesWithSources(const std::vector<CheckResult>& results, const NumberFormat& format);
std::vector<std::string> checkLines(const std::vector<CheckResult>& results, const NumberFormat& format);

}  // namespace kavro
