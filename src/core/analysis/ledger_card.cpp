#include "core/analysis/ledger_card.h"

#include <algorithm>
#include <tuple>

#include "core/analysis/balances.h"
#include "core/common/exact_sum.h"

namespace kavro {

LedgerCard ledgerCard(const TableSnapshot& transact, CardOf of, std::string_view id)
{
    const int key = fieldOf(transact, of == CardOf::Account ? "AccID" : "CustSupID");
    const int period = fieldOf(transact, "PeriodNumber");
    const int effDate = fieldOf(transact, "EffDate");
    const int amtD = fieldOf(transact, "AmtD");
    const int amtc = fieldOf(transact, "Amtc");

    struct Keyed {
        bool afterOpening;
        std::string_view date;
        std::uint32_t stored;
        int row;
    };
    std::vector<Keyed> rows;
    for (int r = 0, n = transact.rowCount(); r < n; ++r) {
        if (transact.text(r, key) != id) continue;
        const bool opening = !transact.isNull(r, period) && transact.integer(r, period) == 0;
        rows.push_back({!opening, transact.text(r, effDate), transact.storedIndex(r), r});
    }
    std::sort(rows.begin(), rows.end(), [](const Keyed& a, const Keyed& b) {
        return std::tie(a.afterOpening, a.date, a.stored) < std::tie(b.afterOpening, b.date, b.stored);
    });

    LedgerCard card;
    card.lines.reserve(rows.size());
    std::int64_t balance = 0;
    for (const Keyed& k : rows) {
        CardLine line;
        line.row = k.row;
        if (!transact.isNull(k.row, amtD)) line.debit = toCurrency(transact.floating(k.row, amtD));
        if (!transact.isNull(k.row, amtc)) line.credit = toCurrency(transact.floating(k.row, amtc));
        balance = addExact(balance, addExact(line.debit.value_or(0), -line.credit.value_or(0)));
        line.balance = balance;
        card.lines.push_back(line);
    }
    return card;
}

}  // namespace kavro
