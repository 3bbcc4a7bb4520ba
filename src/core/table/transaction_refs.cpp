/*
 * Records where each journal and transaction begins while rows are stored, and later maps a stored
 * row back to them. The begin calls come in file order, so both vectors are sorted by their first
 * index and the lookups can use upper_bound. Dates and journal IDs go through an interning map,
 * which finish discards once loading ends. `of` answers single lookups. Walk keeps its last
 * position, so rows asked in rising order cost only a few steps each.
 */
#include "core/table/transaction_refs.h"

#include <algorithm>

namespace kavro {

TextArena::Ref TransactionRefs::interned(std::string_view text)
{
    // The map's keys are views into texts_, whose blocks never move, so a key stays valid as more
    // text is added.
    if (const auto known = repeated_.find(text); known != repeated_.end()) return known->second;
    const TextArena::Ref ref = texts_.add(text);
    // The key is the stored copy rather than the caller's view, so it does not depend on the
    // caller's buffer.
    repeated_.emplace(texts_.get(ref), ref);
    return ref;
}

void TransactionRefs::beginJournal(std::string_view jrnID)
{
    journals_.push_back({static_cast<std::uint32_t>(transactions_.size()), interned(jrnID)});
}

void TransactionRefs::beginTransaction(std::uint32_t firstRow, std::string_view nr, std::string_view trDt)
{
    // A transaction that comes before any journal gets a journal with an empty ID, so journalOf
    // always finds one.
    if (journals_.empty()) beginJournal({});
    transactions_.push_back({firstRow, texts_.add(nr), interned(trDt)});
}

void TransactionRefs::finish()
{
    journals_.shrink_to_fit();
    transactions_.shrink_to_fit();
    // After finish, interned no longer finds earlier texts and would store repeats again.
    repeated_ = {};
}

TransactionRefs::Transaction TransactionRefs::transaction(std::size_t index, std::size_t journal) const
{
    const Entry& t = transactions_[index];
    return {texts_.get(journals_[journal].jrnID), texts_.get(t.nr), texts_.get(t.trDt)};
}

std::size_t TransactionRefs::journalOf(std::size_t index) const
{
    const auto after = std::upper_bound(journals_.begin(), journals_.end(), index,
                                        [](std::size_t i, const Journal& j) { return i < j.firstTransaction; });
    // upper_bound finds the first journal that starts after `index`; the one before it holds
    // `index`. With journals starting at transactions 0, 5 and 9, index 7 stops at the journal
    // starting at 9, which gives journal 1.
    return static_cast<std::size_t>(after - journals_.begin() - 1);
}

std::optional<TransactionRefs::Transaction> TransactionRefs::of(std::uint32_t storedRow) const
{
    const auto after = std::upper_bound(transactions_.begin(), transactions_.end(), storedRow,
                                        [](std::uint32_t row, const Entry& t) { return row < t.firstRow; });
    // A row before the first transaction's first row, such as an opening balance row, has no
    // transaction.
    if (after == transactions_.begin()) return std::nullopt;
    const auto index = static_cast<std::size_t>(after - transactions_.begin() - 1);
    return transaction(index, journalOf(index));
}

std::optional<TransactionRefs::Transaction> TransactionRefs::Walk::of(std::uint32_t storedRow)
{
    if (!indexOf(storedRow)) return std::nullopt;
    const auto& journals = refs_.journals_;
    while (journal_ + 1 < journals.size() && journals[journal_ + 1].firstTransaction <= transaction_) ++journal_;
    return refs_.transaction(transaction_, journal_);
}

std::optional<std::uint32_t> TransactionRefs::Walk::indexOf(std::uint32_t storedRow)
{
    const auto& all = refs_.transactions_;
    if (all.empty() || storedRow < all.front().firstRow) return std::nullopt;
    // A row before the last one found cannot be reached by stepping forward, so the walk restarts
    // from the first transaction.
    if (storedRow < all[transaction_].firstRow) {
        transaction_ = 0;  // behind the last row asked: start again
        journal_ = 0;
    }
    // A few steps forward, else a search from here.
    constexpr std::size_t kSteps = 8;
    std::size_t steps = 0;
    while (transaction_ + 1 < all.size() && all[transaction_ + 1].firstRow <= storedRow && steps++ < kSteps) ++transaction_;
    // If the walk is still short after those steps, upper_bound from the present transaction finds
    // the last one starting at or before the row. With starts 0, 3, 10, 40, ..., 900 and row 905,
    // the search lands on the transaction starting at 900.
    if (transaction_ + 1 < all.size() && all[transaction_ + 1].firstRow <= storedRow) {
        const auto after = std::upper_bound(all.begin() + static_cast<std::ptrdiff_t>(transaction_), all.end(), storedRow,
                                            [](std::uint32_t row, const Entry& t) { return row < t.firstRow; });
        transaction_ = static_cast<std::size_t>(after - all.begin() - 1);
    }
    return static_cast<std::uint32_t>(transaction_);
}

std::size_t TransactionRefs::memoryBytes() const
{
    // The map's cost is estimated per entry (key, value and two pointers), not measured.
    return journals_.capacity() * sizeof(Journal) + transactions_.capacity() * sizeof(Entry) + texts_.bytesReserved() +
           repeated_.size() * (sizeof(std::string_view) + sizeof(TextArena::Ref) + 2 * sizeof(void*));
}

}  // namespace kavro
