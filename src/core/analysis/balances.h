#pragma once
// The trial balance: per ledger account the opening balance, the year's debit and credit and the
// closing balance; and the same per relation (customer or supplier). Computed from snapshots of
// the loaded tables, so it may run on any thread while the window shows the tables.
//
// Rules:
// - Opening columns: the rows of period 0 (the opening balance and journals booked in period 0).
//   Debit and credit: every other row, also rows without a period.
// - Balance = opening debit - opening credit + debit - credit (positive: a debit balance).
// - Amounts are summed exactly as whole ten-thousandths (each value's currency reading).
// - Accounts: every id of vtLedgers and every AccID met in vtTransact (the empty one too); the
//   name and type of an id listed twice are those of its first listing in the file. Relations:
//   every non-empty CustSupID met in vtTransact, named from its first listing in vtDebCred.
// - Lines in byte order of their id.
// - The movements per period: one column per period number met among the movement rows, in
//   number order, then one for the rows without a period when there are any.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/table/table_rows.h"

namespace kavro {

struct BalanceAmounts {
    std::int64_t openDebit = 0;  // ten-thousandths, all four
    std::int64_t openCredit = 0;
    std::int64_t debit = 0;
    std::int64_t credit = 0;

    std::int64_t balance() const;
    void add(const BalanceAmounts& other);
};

struct BalanceLine {
    std::string id;
    std::string name;  // from the list of accounts or relations; empty when not listed
    std::string type;
    bool listed = false;  // the id is in that list
    BalanceAmounts amounts;
    std::vector<std::int64_t> periodNet;  // debit - credit per entry of Balances::periods
};

struct Balances {
    std::vector<BalanceLine> lines;
    // The movement columns: a period number, or nullopt for the rows without one.
    std::vector<std::optional<std::int32_t>> periods;
    BalanceAmounts totals;  // over all lines
};

Balances trialBalance(const TableSnapshot& transact, const TableSnapshot& ledgers);
Balances relationBalance(const TableSnapshot& transact, const TableSnapshot& debCred);

// A field's index in a snapshot; throws EDatabaseError when there is none.
int fieldOf(const TableSnapshot& rows, std::string_view name);

}  // namespace kavro
