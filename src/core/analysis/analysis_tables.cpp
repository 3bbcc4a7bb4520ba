/*
 * Turns balances and ledger cards into Table objects whose fields, captions and rows line up
 * column for column. balanceFields and balanceCaptions describe the same columns in the same
 * order, so a caller pairs them by index. balanceTable fills those columns by position: 0 to 8,
 * then the period columns from kBalanceColumns. cardTable reads the card's texts from a snapshot
 * of the transaction table and from the transaction references. It inserts the rows in descending
 * snapshot row order, then hands the table the card's order to arrange by. Money arrives as whole
 * ten-thousandths and is stored as doubles.
 */
#include "core/analysis/analysis_tables.h"

#include <algorithm>

namespace kavro {
namespace {

// Texts are kept whole: the file's ids, names and numbers are shown as they stand.
constexpr int kWhole = 0xFFFF;

FieldDef text(std::string name) { return {std::move(name), FieldKind::Text, kWhole}; }
// Money fields are Float with size 0 and carry the Amount meaning.
FieldDef amount(std::string name) { return {std::move(name), FieldKind::Float, 0, FieldMeaning::Amount}; }

// Converts ten-thousandths to units: 12345 becomes 1.2345.
double asDouble(std::int64_t tenThousandths) { return static_cast<double>(tenThousandths) / 10000.0; }

}  // namespace

std::vector<FieldDef> balanceFields(BalanceOf of)
{
    const bool accounts = of == BalanceOf::Accounts;
    std::vector<FieldDef> fields = {text(accounts ? "AccID" : "CustSupID"),
                                    text(accounts ? "AccDesc" : "CustSupName"),
                                    text(accounts ? "AccTp" : "CustSupTp"),
                                    amount("OpenDebit"),
                                    amount("OpenCredit"),
                                    amount("Debit"),
                                    amount("Credit"),
                                    amount("Balance"),
                                    text("NotListed")};
    // Only account balances get period columns, so accounts end with 9 + 23 = 32 fields and
    // relations with 9.
    if (accounts)
        for (std::size_t p = 1; p <= kPeriodColumns; ++p) fields.push_back(amount("PeriodColumn" + std::to_string(p)));
    return fields;
}

std::vector<std::string> balanceCaptions(BalanceOf of, const std::vector<std::optional<std::int32_t>>& periods)
{
    const bool accounts = of == BalanceOf::Accounts;
    std::vector<std::string> captions = {accounts ? "Rekening" : "Relatie", accounts ? "Omschrijving" : "Naam", "Type",
                                         "Begin debet", "Begin credit", "Debet", "Credit", "Eindsaldo", "Niet in lijst"};
    if (accounts)
        for (std::size_t p = 0; p < kPeriodColumns; ++p)
            captions.push_back(p >= periods.size() ? "" : periods[p] ? "Periode " + std::to_string(*periods[p]) : "Zonder periode");
    return captions;
}

std::unique_ptr<Table> balanceTable(const Balances& balances, BalanceOf of, const NumberFormat& format)
{
    auto table = std::make_unique<Table>(of == BalanceOf::Accounts ? "proefbalans" : "relaties", balanceFields(of), format);
    // Relations never fill period columns; accounts fill at most kPeriodColumns, so any period
    // past the 23rd is dropped while the first ones keep their position.
    const std::size_t periods = of == BalanceOf::Accounts ? std::min(balances.periods.size(), kPeriodColumns) : 0;
    // Each row goes in before the one stored last: the last line first keeps the balances' order.
    for (auto line = balances.lines.rbegin(); line != balances.lines.rend(); ++line) {
        table->Insert();
        table->setText(0, line->id);
        table->setText(1, line->name);
        table->setText(2, line->type);
        table->setFloat(3, asDouble(line->amounts.openDebit));
        table->setFloat(4, asDouble(line->amounts.openCredit));
        table->setFloat(5, asDouble(line->amounts.debit));
        table->setFloat(6, asDouble(line->amounts.credit));
        table->setFloat(7, asDouble(line->amounts.balance()));
        // Column 8 reads "Ja" only for ids absent from their list.
        table->setText(8, line->listed ? "" : "Ja");
        // Period p lands in field 9 + p, matching balanceFields; columns past the balances' period
        // count are not set.
        for (std::size_t p = 0; p < periods; ++p) table->setFloat(static_cast<int>(kBalanceColumns + p), asDouble(line->periodNet[p]));
        table->Post();
    }
    return table;
}

std::vector<FieldDef> cardFields()
{
    return {text("EffDate"), {"PeriodNumber", FieldKind::Integer, 0, FieldMeaning::Number},
            text("jrnID"),   text("nr"),
            text("trDt"),    text("Desc"),
            text("LineDesc"), amount("Debit"),
            amount("Credit"), amount("Balance")};
}

std::vector<std::string> cardCaptions()
{
    return {"Datum", "Periode", "Dagboek", "Boekstuk", "Transactiedatum", "Omschrijving", "Regel omschrijving",
            "Debet", "Credit", "Saldo"};
}

std::unique_ptr<Table> cardTable(const LedgerCard& card, const TableSnapshot& transact, const TransactionRefs& refs,
                                 const NumberFormat& format)
{
    auto table = std::make_unique<Table>("grootboekkaart", cardFields(), format);
    // Each lookup throws EDatabaseError when the snapshot lacks the field, before any row is
    // added.
    const int effDate = fieldOf(transact, "EffDate");
    const int period = fieldOf(transact, "PeriodNumber");
    const int jourdesc = fieldOf(transact, "jourdesc");
    const int desc = fieldOf(transact, "Desc");
    // Filled in the order the rows lie in memory (a loaded table holds the last stored first), then
    // arranged in the card's order: reading a big account's rows in the card's order would jump
    // through the whole table.
    std::vector<std::uint32_t> fill(card.lines.size());
    for (std::uint32_t i = 0; i < fill.size(); ++i) fill[i] = i;
    // After sorting, fill[k] is the card index of the k-th row inserted, highest snapshot row
    // first.
    std::sort(fill.begin(), fill.end(), [&](std::uint32_t a, std::uint32_t b) { return card.lines[a].row > card.lines[b].row; });
    std::vector<std::uint32_t> storedAt(fill.size());
    for (std::uint32_t stored = 0; stored < fill.size(); ++stored) {
        // storedAt inverts fill: card rows 5, 9, 2 give fill [1, 0, 2] and storedAt [1, 0, 2], the
        // insert position of each card line.
        storedAt[fill[stored]] = stored;
        const CardLine* line = &card.lines[fill[stored]];
        const int r = line->row;
        // A line without a transaction gets a default Transaction for the jrnID, nr and trDt
        // columns.
        const auto transaction =
            line->transaction == CardLine::kNoTransaction ? TransactionRefs::Transaction{} : refs.at(line->transaction);
        table->Insert();
        table->setText(0, transact.text(r, effDate));
        // PeriodNumber is set only when the snapshot row has one; Debit and Credit are likewise
        // set only when the line has that side.
        if (!transact.isNull(r, period)) table->setInteger(1, transact.integer(r, period));
        table->setText(2, transaction.jrnID);
        table->setText(3, transaction.nr);
        table->setText(4, transaction.trDt);
        table->setText(5, transact.text(r, jourdesc));
        table->setText(6, transact.text(r, desc));
        if (line->debit) table->setFloat(7, asDouble(*line->debit));
        if (line->credit) table->setFloat(8, asDouble(*line->credit));
        table->setFloat(9, asDouble(line->balance));
        table->Post();
    }
    // Gives the insert position of each card line so the table can be put back in the card's
    // order.
    table->arrange(storedAt);
    return table;
}

}  // namespace kavro
