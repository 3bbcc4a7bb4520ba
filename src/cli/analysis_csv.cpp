/*
 * Turns a balance or a ledger card into CSV text, line by line in the order the analysis gives.
 * The header comes from the field definitions, the texts go through appendCsvField with a comma
 * separator, and each amount is written from its exact value through formatSumToCents with the
 * caller's number format.
 */
#include "cli/analysis_csv.h"

#include "core/export/csv_writer.h"

namespace kavro {
namespace {

// Writes the names of only the first count fields, comma-separated, each quoted as appendCsvField
// needs.
void appendHeader(std::string& out, const std::vector<FieldDef>& fields, std::size_t count)
{
    for (std::size_t f = 0; f < count; ++f) {
        if (f) out += ',';
        appendCsvField(out, fields[f].name, ',');
    }
    out += '\n';
}

// The comma is always written, so an absent amount still leaves an empty cell and every line keeps
// the header's column count.
void appendAmount(std::string& out, std::optional<std::int64_t> tenThousandths, const NumberFormat& format)
{
    out += ',';
    if (tenThousandths) appendCsvField(out, formatSumToCents(*tenThousandths, format), ',');
}

// The columns the command line prints: the balance's own, without the list mark and the periods.
constexpr std::size_t kPrintedColumns = 8;

}  // namespace

std::string balancesAsCsv(const Balances& balances, BalanceOf of, const NumberFormat& format)
{
    std::string out;
    // Eight header columns match the eight cells per line: id, name, type and the five amounts.
    appendHeader(out, balanceFields(of), kPrintedColumns);
    for (const BalanceLine& line : balances.lines) {
        appendCsvField(out, line.id, ',');
        out += ',';
        appendCsvField(out, line.name, ',');
        out += ',';
        appendCsvField(out, line.type, ',');
        appendAmount(out, line.amounts.openDebit, format);
        appendAmount(out, line.amounts.openCredit, format);
        appendAmount(out, line.amounts.debit, format);
        appendAmount(out, line.amounts.credit, format);
        appendAmount(out, line.amounts.balance(), format);
        out += '\n';
    }
    return out;
}

std::string cardAsCsv(const LedgerCard& card, const TableSnapshot& transact, const TransactionRefs& refs,
                      const NumberFormat& format)
{
    // The table is built only to read its texts; card line i is read as row i of the snapshot.
    const auto table = cardTable(card, transact, refs, format);
    const TableSnapshot rows = table->snapshot();
    std::string out;
    appendHeader(out, rows.fields(), rows.fields().size());
    // The texts as the card's table holds them, the amounts exact from the card.
    constexpr int kTexts = 7;
    // The first seven fields come as text from the table, and the last three come from the card's
    // exact values, not from the table's cells.
    for (std::size_t i = 0; i < card.lines.size(); ++i) {
        const int r = static_cast<int>(i);
        for (int f = 0; f < kTexts; ++f) {
            if (f) out += ',';
            appendCsvField(out, rows.asString(r, f), ',');
        }
        appendAmount(out, card.lines[i].debit, format);
        appendAmount(out, card.lines[i].credit, format);
        appendAmount(out, card.lines[i].balance, format);
        out += '\n';
    }
    return out;
}

}  // namespace kavro
