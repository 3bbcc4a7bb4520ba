#pragma once
// The trial balance, the relation balance and a ledger card as CSV for stdout, with the tables'
// conventions (see csv.h): the field names as header, amounts with two decimals (the exact sum
// rounded to cents, halves away from zero) and the locale's decimal separator.

#include <string>

#include "core/analysis/analysis_tables.h"

namespace kavro {

// AccID,AccDesc,AccTp,OpenDebit,OpenCredit,Debit,Credit,Balance (or the relation's fields), one
// line per balance line in its order.
std::string balancesAsCsv(const Balances& balances, BalanceOf of, const NumberFormat& format);
// EffDate,PeriodNumber,jrnID,nr,trDt,Desc,LineDesc,Debit,Credit,Balance in the card's order.
std::string cardAsCsv(const LedgerCard& card, const TableSnapshot& transact, const TransactionRefs& refs,
                      const NumberFormat& format);

}  // namespace kavro
