/*
 * Keeps texts in an open-addressing table with linear probing over a power-of-two number of slots.
 * Each slot holds an index into texts_, and the parallel hashes_ holds the low 32 bits of that
 * text's hash, so most mismatches are rejected without comparing strings. insert grows the table
 * before it is half full, which keeps at least one free slot and lets every probe loop end.
 */
#include "core/checks/id_set.h"

namespace kavro {

std::uint32_t IdSet::find(std::string_view text, std::uint64_t hash) const
{
    // Before the first insert there is no table, so every text is absent.
    if (slots_.empty()) return kAbsent;
    const std::size_t mask = slots_.size() - 1;
    const auto tag = static_cast<std::uint32_t>(hash);
    // The loop has no bound of its own: it stops at the matching slot or at the first free slot,
    // and insert's load limit ensures a free slot exists.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint32_t index = slots_[i];
        if (index == kAbsent) return kAbsent;
        if (hashes_[i] == tag && texts_[index] == text) return index;
    }
}

std::pair<std::uint32_t, bool> IdSet::insert(std::string_view text)
{
    const std::uint64_t hash = hashId(text);
    if (const std::uint32_t index = find(text, hash); index != kAbsent) return {index, false};
    // Used slots never exceed half the table. The first insert creates 64 slots, and with 32 texts
    // the 33rd insert (2 × 33 = 66 > 64) first doubles the table to 128.
    if (2 * (texts_.size() + 1) > slots_.size()) grow();
    const auto index = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(text);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i] != kAbsent) i = (i + 1) & mask;
    slots_[i] = index;
    hashes_[i] = static_cast<std::uint32_t>(hash);
    return {index, true};
}

void IdSet::grow()
{
    // Slots store only indexes, so every text is hashed again into the new table. Indexes stay the
    // same, so those returned earlier remain valid.
    const std::size_t size = slots_.empty() ? 64 : 2 * slots_.size();
    slots_.assign(size, kAbsent);
    hashes_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::uint32_t index = 0; index < texts_.size(); ++index) {
        const std::uint64_t hash = hashId(texts_[index]);
        std::size_t i = hash & mask;
        while (slots_[i] != kAbsent) i = (i + 1) & mask;
        slots_[i] = index;
        hashes_[i] = static_cast<std::uint32_t>(hash);
    }
}

// The slot table is emptied as well, so the next insert starts again at 64 slots.
void IdSet::clear()
{
    texts_.clear();
    slots_.clear();
    hashes_.clear();
}

}  // namespace kavro
