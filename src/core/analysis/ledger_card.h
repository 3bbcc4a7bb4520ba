#pragma once
// The ledger card of one account (or the card of one relation): its rows of vtTransact with the
// running balance. Order, one key: the rows of period 0 before all others (rows without a period
// count as others), then EffDate as text in byte order (the empty date first), then file order.
// The balance runs from the first line: the sum of debit - credit up to and including the line,
// exact (ten-thousandths).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/table/table_rows.h"
#include "core/table/transaction_refs.h"

namespace kavro {

enum class CardOf { Account, Relation };

// A line of the card: its row and transaction, the texts are read from those when shown.
struct CardLine {
    int row = 0;                          // table position in the snapshot
    std::uint32_t transaction = kNoTransaction;  // index in the transaction references
    std::optional<std::int64_t> debit;    // ten-thousandths; nullopt when the row has none
    std::optional<std::int64_t> credit;
    std::int64_t balance = 0;

    static constexpr std::uint32_t kNoTransaction = 0xFFFFFFFFu;  // an opening balance line
};

struct LedgerCard {
    std::vector<CardLine> lines;
};

// The card of the rows whose AccID (or CustSupID) is exactly `id`.
LedgerCard ledgerCard(const TableSnapshot& transact, const TransactionRefs& refs, CardOf of, std::string_view id);

}  // namespace kavro
