#include "core/table/transaction_refs.h"

#include <algorithm>

namespace kavro {

TextArena::Ref TransactionRefs::interned(std::string_view text)
{
    if (const auto known = repeated_.find(text); known != repeated_.end()) return known->second;
    const TextArena::Ref ref = texts_.add(text);
    repeated_.emplace(texts_.get(ref), ref);
    return ref;
}

void TransactionRefs::beginJournal(std::string_view jrnID)
{
    journals_.push_back({static_cast<std::uint32_t>(transactions_.size()), interned(jrnID)});
}

void TransactionRefs::beginTransaction(std::uint32_t firstRow, std::string_view nr, std::string_view trDt)
{
    if (journals_.empty()) beginJournal({});
    transactions_.push_back({firstRow, texts_.add(nr), interned(trDt)});
}

void TransactionRefs::finish()
{
    journals_.shrink_to_fit();
    transactions_.shrink_to_fit();
    repeated_ = {};
}

std::optional<TransactionRefs::Transaction> TransactionRefs::of(std::uint32_t storedRow) const
{
    const auto after = std::upper_bound(transactions_.begin(), transactions_.end(), storedRow,
                                        [](std::uint32_t row, const Entry& t) { return row < t.firstRow; });
    if (after == transactions_.begin()) return std::nullopt;
    const auto index = static_cast<std::uint32_t>(after - transactions_.begin() - 1);
    const Entry& t = transactions_[index];
    const auto journal = std::upper_bound(journals_.begin(), journals_.end(), index,
                                          [](std::uint32_t i, const Journal& j) { return i < j.firstTransaction; });
    return Transaction{texts_.get(std::prev(journal)->jrnID), texts_.get(t.nr), texts_.get(t.trDt)};
}

std::size_t TransactionRefs::memoryBytes() const
{
    return journals_.capacity() * sizeof(Journal) + transactions_.capacity() * sizeof(Entry) + texts_.bytesReserved() +
           repeated_.size() * (sizeof(std::string_view) + sizeof(TextArena::Ref) + 2 * sizeof(void*));
}

}  // namespace kavro
