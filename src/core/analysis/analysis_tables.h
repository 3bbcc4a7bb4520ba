#pragma once
// The trial balance, the relation balance and a ledger card as tables, for a grid to show and an
// export to write. Amounts are money fields (doubles of the exact sums: exact to the cent for
// amounts below 2^51 ten-thousandths, 225 billion). Field names are those of the command line;
// captions are what the window shows.

#include <memory>
#include <string>
#include <vector>

#include "core/analysis/balances.h"
#include "core/analysis/ledger_card.h"
#include "core/table/table.h"

namespace kavro {

enum class BalanceOf { Accounts, Relations };

// The columns of a balance table: id, name, type, the four amounts, the balance, whether the id
// is missing from its list ("Ja" when it is); for accounts then kPeriodColumns columns for the
// movements per period, filled from the first (a table holds at most 32 fields: a file with more
// periods shows its first 23).
constexpr std::size_t kBalanceColumns = 9;
constexpr std::size_t kPeriodColumns = 23;
std::vector<FieldDef> balanceFields(BalanceOf of);
// The captions of those columns; a period column's names its period ("" when unused).
std::vector<std::string> balanceCaptions(BalanceOf of, const std::vector<std::optional<std::int32_t>>& periods);
// The balances as a table in their order.
std::unique_ptr<Table> balanceTable(const Balances& balances, BalanceOf of, const NumberFormat& format);

// The columns of a ledger card: EffDate, PeriodNumber, jrnID, nr, trDt, Desc (the transaction's
// description), LineDesc (the line's), Debit, Credit, Balance.
std::vector<FieldDef> cardFields();
std::vector<std::string> cardCaptions();
// The card as a table in its order, its texts read from the snapshot and the references it was
// made from.
std::unique_ptr<Table> cardTable(const LedgerCard& card, const TableSnapshot& transact, const TransactionRefs& refs,
                                 const NumberFormat& format);

}  // namespace kavro
