/*
 * Builds trial and relation balances from one pass over a transaction snapshot and passes over the
 * account or relation list snapshot. balancesOf does the work for both; trialBalance and
 * relationBalance differ only in the BalanceSource they pass. That source names the key field,
 * whether empty keys are skipped and whether every listed id gets a line. Ids get an index in the
 * order first met, and their sums and period slots are kept per index. At the end the slots are
 * put in number order, names come from each id's earliest stored listing, and lines are sorted by
 * id.
 */
#include "core/analysis/balances.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "core/common/exact_sum.h"
#include "core/table/table_errors.h"

namespace kavro {

std::int64_t BalanceAmounts::balance() const
{
    // A positive result is a debit balance: opening 100 debit and 30 credit with movements of 50
    // debit and 200 credit give 70 + -150 = -80, a credit balance.
    return addExact(addExact(openDebit, -openCredit), addExact(debit, -credit));
}

void BalanceAmounts::add(const BalanceAmounts& other)
{
    openDebit = addExact(openDebit, other.openDebit);
    openCredit = addExact(openCredit, other.openCredit);
    debit = addExact(debit, other.debit);
    credit = addExact(credit, other.credit);
}

int fieldOf(const TableSnapshot& rows, std::string_view name)
{
    const auto& fields = rows.fields();
    // A linear scan; the first field with exactly that name wins.
    for (std::size_t f = 0; f < fields.size(); ++f)
        if (fields[f].name == name) return static_cast<int>(f);
    throw EDatabaseError("Field '" + std::string(name) + "' not found");
}

namespace {

// Where a balance takes its lines' ids, and their names and types.
struct BalanceSource {
    std::string_view keyField;  // of vtTransact
    bool skipEmptyKey;
    bool everyListed;           // also the listed ids never met
    std::string_view listId, listName, listType;
};

struct Accumulator {
    BalanceAmounts amounts;
    std::vector<std::int64_t> bySlot;  // net per period slot, in the order slots were met
};

Balances balancesOf(const TableSnapshot& transact, const TableSnapshot& list, const BalanceSource& source)
{
    const int key = fieldOf(transact, source.keyField);
    const int period = fieldOf(transact, "PeriodNumber");
    const int amtD = fieldOf(transact, "AmtD");
    const int amtc = fieldOf(transact, "Amtc");

    // Views into the snapshot's text, which outlives this walk.
    std::unordered_map<std::string_view, std::size_t> index;
    std::vector<std::string_view> ids;
    std::vector<Accumulator> sums;
    // Period slots: one per period number met in a movement row, and one for rows without one.
    std::unordered_map<std::int32_t, std::size_t> slotOfPeriod;
    std::vector<std::optional<std::int32_t>> slots;
    std::optional<std::size_t> noPeriodSlot;

    const auto lineOf = [&](std::string_view id) -> std::size_t {
        // Gives each new id the next index and a fresh Accumulator, so ids, sums and listing stay
        // aligned by index; a repeated id returns its first index.
        const auto [at, added] = index.try_emplace(id, ids.size());
        if (added) {
            ids.push_back(id);
            sums.emplace_back();
        }
        return at->second;
    };

    const int listIdField = fieldOf(list, source.listId);
    // Seeding from the list first gives listed ids without movements a line of zeros; duplicate
    // list ids collapse into one line.
    if (source.everyListed)
        for (int r = 0; r < list.rowCount(); ++r) lineOf(list.text(r, listIdField));

    for (int r = 0, n = transact.rowCount(); r < n; ++r) {
        const std::string_view id = transact.text(r, key);
        // Only relations skip the empty key; for accounts an empty AccID forms its own line.
        if (source.skipEmptyKey && id.empty()) continue;
        Accumulator& sum = sums[lineOf(id)];
        const std::int64_t debit = transact.isNull(r, amtD) ? 0 : toCurrency(transact.floating(r, amtD));
        const std::int64_t credit = transact.isNull(r, amtc) ? 0 : toCurrency(transact.floating(r, amtc));
        const bool hasPeriod = !transact.isNull(r, period);
        const std::int32_t number = hasPeriod ? transact.integer(r, period) : 0;
        // Period 0 rows go to the opening columns only and take no period slot; a null period
        // counts as a movement, not an opening.
        if (hasPeriod && number == 0) {
            sum.amounts.openDebit = addExact(sum.amounts.openDebit, debit);
            sum.amounts.openCredit = addExact(sum.amounts.openCredit, credit);
            continue;
        }
        sum.amounts.debit = addExact(sum.amounts.debit, debit);
        sum.amounts.credit = addExact(sum.amounts.credit, credit);
        std::size_t slot;
        if (!hasPeriod) {
            // The slot for rows without a period is made when the first such row is met, so it
            // exists only when there is one.
            if (!noPeriodSlot) {
                noPeriodSlot = slots.size();
                slots.push_back(std::nullopt);
            }
            slot = *noPeriodSlot;
        } else {
            const auto [at, added] = slotOfPeriod.try_emplace(number, slots.size());
            if (added) slots.push_back(number);
            slot = at->second;
        }
        // bySlot grows only as far as this id's highest slot so far; slots the id never reaches
        // stay absent and count as 0 when lines are built.
        if (sum.bySlot.size() <= slot) sum.bySlot.resize(slot + 1);
        sum.bySlot[slot] = addExact(sum.bySlot[slot], addExact(debit, -credit));
    }

    Balances result;
    // Period columns in number order, the rows without a period last.
    std::vector<std::size_t> slotOrder(slots.size());
    for (std::size_t s = 0; s < slots.size(); ++s) slotOrder[s] = s;
    std::sort(slotOrder.begin(), slotOrder.end(), [&](std::size_t a, std::size_t b) {
        // Sorts nullopt after every number: slots met as [3, nullopt, 1] give slotOrder [2, 0, 1]
        // and periods [1, 3, nullopt].
        if (!slots[a] || !slots[b]) return slots[a].has_value() && !slots[b].has_value();
        return *slots[a] < *slots[b];
    });
    for (std::size_t s : slotOrder) result.periods.push_back(slots[s]);

    // The name and type of each id's first listing in the file (the list holds its rows in the
    // reverse of the file's order, but a table may be in any: its stored order decides).
    const int listName = fieldOf(list, source.listName);
    const int listType = fieldOf(list, source.listType);
    // listing[i] is the snapshot row of id i's chosen listing, or -1 while unlisted.
    std::vector<int> listing(ids.size(), -1);
    for (int r = 0; r < list.rowCount(); ++r) {
        const auto found = index.find(list.text(r, listIdField));
        if (found == index.end()) continue;
        int& first = listing[found->second];
        // Keeps the row with the lowest stored index among an id's rows, whatever order the
        // snapshot walks them in.
        if (first < 0 || list.storedIndex(r) < list.storedIndex(first)) first = r;
    }

    std::vector<std::size_t> order(ids.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // string_view comparison orders ids byte by byte, so "10" sorts before "9".
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ids[a] < ids[b]; });
    result.lines.reserve(order.size());
    for (std::size_t i : order) {
        BalanceLine line;
        line.id = ids[i];
        if (listing[i] >= 0) {
            line.listed = true;
            line.name = list.text(listing[i], listName);
            line.type = list.text(listing[i], listType);
        }
        line.amounts = sums[i].amounts;
        line.periodNet.assign(slots.size(), 0);
        // periodNet follows the sorted column order: column c takes the sum of slot slotOrder[c],
        // and stays 0 when the id never had that slot.
        for (std::size_t c = 0; c < slotOrder.size(); ++c)
            if (slotOrder[c] < sums[i].bySlot.size()) line.periodNet[c] = sums[i].bySlot[slotOrder[c]];
        result.totals.add(line.amounts);
        result.lines.push_back(std::move(line));
    }
    return result;
}

}  // namespace

Balances trialBalance(const TableSnapshot& transact, const TableSnapshot& ledgers)
{
    // Accounts: every ledger id gets a line and the empty AccID is kept.
    return balancesOf(transact, ledgers, {"AccID", false, true, "id", "desc", "Type"});
}

Balances relationBalance(const TableSnapshot& transact, const TableSnapshot& debCred)
{
    // Relations: empty CustSupIDs are skipped and only ids met in transactions get a line.
    return balancesOf(transact, debCred, {"CustSupID", true, false, "CustSupID", "CustSupName", "CustSupTp"});
}

}  // namespace kavro
