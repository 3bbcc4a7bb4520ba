// The checks' ids and the control lines in Dutch.

#include "core/checks/check_results.h"
#include "core/checks/exact_amount.h"

#include <algorithm>
#include <array>

namespace kavro {
namespace {

// Pairs the id a JSON writer shows with the Dutch name that starts the control line.
struct CheckNames {
    std::string_view id;
    std::string_view dutch;  // the name on the control line
};

// Rows must stay in the order of the CheckId enumerators, because namesOf indexes this array by
// the enumerator's value.
constexpr std::array<CheckNames, kCheckCount> kNames = {{
    {"transactions-lines-count", "Aantal transactieregels"},
    {"transactions-total-debit", "Totaal debet transacties"},
    {"transactions-total-credit", "Totaal credit transacties"},
    {"opening-balance-lines-count", "Aantal regels openingsbalans"},
    {"opening-balance-total-debit", "Totaal debet openingsbalans"},
    {"opening-balance-total-credit", "Totaal credit openingsbalans"},
    {"unbalanced-transactions", "Transacties in evenwicht"},
    {"opening-balance-balanced", "Openingsbalans in evenwicht"},
    {"unknown-accounts", "Onbekende grootboekrekeningen"},
    {"unknown-relations", "Onbekende debiteuren/crediteuren"},
    {"dates-outside-fiscal-year", "Transactiedatums buiten het boekjaar"},
    {"unknown-periods", "Onbekende perioden"},
    {"duplicate-transaction-numbers", "Dubbele transactienummers"},
    {"invalid-amounts", "Ongeldige bedragen"},
}};

// Indexes kNames directly by the enumerator's value, so id must be one of the declared CheckId
// values.
const CheckNames& namesOf(CheckId id) { return kNames[static_cast<std::size_t>(id)]; }

// A sum that went beyond 64 bits arrives as nullopt and is shown as "buiten bereik". Any other sum
// goes through formatSumToCents with the caller's format.
std::string amountText(const std::optional<std::int64_t>& amount, const NumberFormat& format)
{
    return amount ? formatSumToCents(*amount, format) : "buiten bereik";
}

// "1 transactie", "3 transacties".
std::string countText(std::uint64_t n, std::string_view one, std::string_view more)
{
    // Only exactly 1 takes the singular form, so zero reads "0 transacties".
    return std::to_string(n) + " " + std::string(n == 1 ? one : more);
}

// Returns the first field with that name, or an empty view when there is none. Passing an empty
// name finds the nameless field of a one-ID example.
std::string_view fieldText(const CheckExample& example, std::string_view name)
{
    for (const ExampleField& f : example)
        if (f.name == name) return f.text;
    return {};
}

// Gives nullopt both when the field is missing and when it carries no amount, and either case
// shows as "buiten bereik".
std::optional<std::int64_t> fieldAmount(const CheckExample& example, std::string_view name)
{
    for (const ExampleField& f : example)
        if (f.name == name) return f.amount;
    return std::nullopt;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "journaal 70, transactie 12"
std::string transactionText(const CheckExample& e)
{
    return "journaal " + std::string(fieldText(e, "jrnID")) + ", transactie " + std::string(fieldText(e, "nr"));
}

// The declared value is tested in order: unreadable (nullopt), then empty or blanks only, then not
// a number, which is quoted as written. Only a parseable value is shown as written, without
// reformatting. For example, declared "12.5" with lines summing to 120000 ends as "opgegeven 12.5,
// berekend " followed by the formatted 120000.
std::string controlFigureText(const CheckResult& r, const NumberFormat& format)
{
    std::string text;
    if (!r.declared)
        text = "opgegeven waarde onleesbaar";
    else if (r.declared->empty() || trimmed(*r.declared).empty())
        text = "niet opgegeven";
    else if (!parseExactAmount(*r.declared))
        text = "opgegeven " + quoted(*r.declared) + " is geen getal";
    else
        text = "opgegeven " + *r.declared;
    // amounts picks the form of the computed figure: a formatted amount, or the line count as a
    // plain whole number. In both forms nullopt means the figure went beyond 64 bits.
    if (r.amounts)
        text += ", berekend " + amountText(r.computed, format);
    else
        text += ", geteld " + (r.computed ? std::to_string(*r.computed) : std::string("buiten bereik"));
    return text;
}

// What a finding found, after the check's name.
std::string findingText(const CheckResult& r, const NumberFormat& format)
{
    // A result without count or distinct reads them as 0, so the finding line is still built.
    const std::uint64_t n = r.count.value_or(0);
    const std::uint64_t distinct = r.distinct.value_or(0);
    // Each counted check gets its own sentence. The six control-totals checks fall to default,
    // which shows the declared and computed figures.
    switch (r.id) {
    case CheckId::UnbalancedTransactions: return countText(n, "transactie", "transacties") + " niet in evenwicht";
    // The opening balance shows its two totals instead of a count.
    case CheckId::OpeningBalanceBalanced:
        return "debet " + amountText(r.debit, format) + ", credit " + amountText(r.credit, format);
    case CheckId::UnknownAccounts:
        return countText(n, "regel", "regels") + " met een onbekende rekening (" + std::to_string(distinct) + " verschillende)";
    case CheckId::UnknownRelations:
        return countText(n, "regel", "regels") + " met een onbekende relatie (" + std::to_string(distinct) + " verschillende)";
    case CheckId::DatesOutsideFiscalYear: return countText(n, "transactie", "transacties") + " met een datum buiten het boekjaar";
    case CheckId::UnknownPeriods: return countText(n, "transactie", "transacties") + " met een onbekende periode";
    case CheckId::DuplicateTransactionNumbers: return countText(n, "herhaald nummer", "herhaalde nummers");
    case CheckId::InvalidAmounts: return countText(n, "regel", "regels") + " met een ongeldig bedrag of bedragtype";
    default: return controlFigureText(r, format);
    }
}

// Builds one indented line from an example's named fields. Duplicate transaction numbers fall to
// default and are named by journal and number only.
std::string exampleText(CheckId id, const CheckExample& e, const NumberFormat& format)
{
    switch (id) {
    case CheckId::UnbalancedTransactions:
        return transactionText(e) + ": debet " + amountText(fieldAmount(e, "debit"), format) + ", credit " +
               amountText(fieldAmount(e, "credit"), format);
    case CheckId::UnknownAccounts:
    // Examples for these two checks are one ID in a nameless field. An empty ID shows as "(leeg)"
    // so the line is not left blank.
    case CheckId::UnknownRelations: {
        const std::string_view text = fieldText(e, {});
        return text.empty() ? "(leeg)" : std::string(text);
    }
    case CheckId::DatesOutsideFiscalYear: return transactionText(e) + ": datum " + quoted(fieldText(e, "trDt"));
    case CheckId::UnknownPeriods: return transactionText(e) + ": periode " + quoted(fieldText(e, "periodNumber"));
    case CheckId::InvalidAmounts: {
        // A line field of "obLine" marks an opening-balance line, which has no journal or
        // transaction to name.
        const std::string where = fieldText(e, "line") == "obLine" ? std::string("openingsbalans") : transactionText(e);
        return where + ", regel " + std::string(fieldText(e, "lineNr")) + ": bedrag " + quoted(fieldText(e, "amnt")) +
               ", type " + quoted(fieldText(e, "amntTp"));
    }
    default: return transactionText(e);
    }
}

}  // namespace

std::string_view checkIdText(CheckId id) { return namesOf(id).id; }

std::string_view checkStatusText(CheckStatus status)
{
    switch (status) {
    case CheckStatus::Ok: return "ok";
    case CheckStatus::Finding: return "finding";
    case CheckStatus::Skipped: return "skipped";
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

std::vector<std::string> checkLines(const std::vector<CheckResult>& results, const NumberFormat& format)
{
    std::vector<std::string> lines;
    // The same lines as checkLinesWithSources, with their result and example indexes dropped.
    for (CheckLine& line : checkLinesWithSources(results, format)) lines.push_back(std::move(line.text));
    return lines;
}

// Each result gives one line in result order, tagged with the result's index and example -1. A
// finding is then followed by its examples, each tagged with both indexes so a caller can go back
// to examples[i] and exampleRows[i].
std::vector<CheckLine> checkLinesWithSources(const std::vector<CheckResult>& results, const NumberFormat& format)
{
    // Only five of the up to ten kept examples are shown. The rest remain in the results for a
    // JSON writer.
    constexpr std::size_t kShownExamples = 5;
    std::vector<CheckLine> lines;
    for (std::size_t index = 0; index < results.size(); ++index) {
        const CheckResult& r = results[index];
        std::string line = std::string(namesOf(r.id).dutch) + ": ";
        switch (r.status) {
        case CheckStatus::Ok: line += "OK"; break;
        case CheckStatus::Skipped: line += "overgeslagen (" + r.skipReason + ")"; break;
        case CheckStatus::Finding: line += findingText(r, format); break;
        }
        lines.push_back({std::move(line), static_cast<int>(index)});
        // Ok and skipped results get no example lines, whatever their examples vector holds.
        if (r.status != CheckStatus::Finding) continue;
        for (std::size_t i = 0; i < std::min(r.examples.size(), kShownExamples); ++i)
            lines.push_back({"    " + exampleText(r.id, r.examples[i], format), static_cast<int>(index), static_cast<int>(i)});
    }
    return lines;
}

}  // namespace kavro
