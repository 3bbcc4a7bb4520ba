#include "core/analysis/ledger_card.h"

#include <algorithm>
#include <cstring>

#include "core/analysis/balances.h"
#include "core/common/both_at_once.h"
#include "core/common/exact_sum.h"

namespace kavro {
namespace {

// A line's place in the card's order, compared as whole numbers where it can be: the date's first
// 16 bytes big-endian (zero-padded: a text holds no NUL, so a shorter date that begins a longer
// one comes first, as in byte order), the rest of a longer date only on a tie.
struct SortKey {
    std::uint64_t dateHigh, dateLow;
    std::uint32_t stored;
    int row;
    std::uint32_t transaction;
    bool afterOpening;
    bool longDate;
};

std::uint64_t bigEndian(std::string_view text, std::size_t from)
{
    unsigned char bytes[8] = {};
    if (from < text.size()) std::memcpy(bytes, text.data() + from, std::min<std::size_t>(8, text.size() - from));
    std::uint64_t value = 0;
    for (unsigned char b : bytes) value = value << 8 | b;
    return value;
}

}  // namespace

LedgerCard ledgerCard(const TableSnapshot& transact, const TransactionRefs& refs, CardOf of, std::string_view id)
{
    const int key = fieldOf(transact, of == CardOf::Account ? "AccID" : "CustSupID");
    const int period = fieldOf(transact, "PeriodNumber");
    const int effDate = fieldOf(transact, "EffDate");
    const int amtD = fieldOf(transact, "AmtD");
    const int amtc = fieldOf(transact, "Amtc");

    // The rows of table positions [first, last), last first: a loaded table holds them in the
    // reverse of the order they were stored, so the walk reads the rows and finds their
    // transactions in memory order. Only the sort keys are kept here (a big account's lines would
    // be tens of megabytes of fresh memory); the amounts are read once the order is known.
    const auto scan = [&](int first, int last, std::vector<SortKey>& into) {
        TransactionRefs::Walk walk(refs);
        for (int r = last - 1; r >= first; --r) {
            if (transact.text(r, key) != id) continue;
            const std::string_view date = transact.text(r, effDate);
            const std::uint32_t stored = transact.storedIndex(r);
            const bool opening = !transact.isNull(r, period) && transact.integer(r, period) == 0;
            const std::uint32_t transaction = walk.indexOf(stored).value_or(CardLine::kNoTransaction);
            into.push_back({bigEndian(date, 0), bigEndian(date, 8), stored, r, transaction, !opening, date.size() > 16});
        }
    };
    // A big table in two halves at once.
    const int rows = transact.rowCount();
    std::vector<SortKey> keys, high;
    constexpr int kSplitFrom = 100000;
    if (rows < kSplitFrom)
        scan(0, rows, keys);
    else
        bothAtOnce([&] { scan(rows / 2, rows, keys); }, [&] { scan(0, rows / 2, high); });
    keys.insert(keys.end(), high.begin(), high.end());
    high = {};

    std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
        if (a.afterOpening != b.afterOpening) return b.afterOpening;
        if (a.dateHigh != b.dateHigh) return a.dateHigh < b.dateHigh;
        if (a.dateLow != b.dateLow) return a.dateLow < b.dateLow;
        if (a.longDate || b.longDate) {
            const std::string_view da = transact.text(a.row, effDate), db = transact.text(b.row, effDate);
            if (da != db) return da < db;
        }
        return a.stored < b.stored;
    });

    LedgerCard card;
    card.lines.resize(keys.size());
    std::int64_t balance = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int r = keys[i].row;
        CardLine& line = card.lines[i];
        line.row = r;
        line.transaction = keys[i].transaction;
        if (!transact.isNull(r, amtD)) line.debit = toCurrency(transact.floating(r, amtD));
        if (!transact.isNull(r, amtc)) line.credit = toCurrency(transact.floating(r, amtc));
        balance = addExact(balance, addExact(line.debit.value_or(0), -line.credit.value_or(0)));
        line.balance = balance;
    }
    return card;
}

}  // namespace kavro
