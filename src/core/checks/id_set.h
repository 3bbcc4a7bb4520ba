#pragma once
// Small open-addressing hash sets for the checks' per-line lookups: no allocation per lookup or
// per insert (the table grows by doubling), a hash cheap on short IDs. They hold string_views:
// the texts must outlive the set.

#include <cstdint>
#include <string_view>
#include <vector>

namespace kavro {

// FNV-1a over the bytes, then mixed: IDs are a few bytes long.
inline std::uint64_t hashId(std::string_view text)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return h ^ (h >> 29);
}

// A set of texts; the index of an inserted text is its order of first insertion.
class IdSet {
public:
    static constexpr std::uint32_t kAbsent = 0xFFFFFFFFu;

    // The index of `text`, or kAbsent.
    std::uint32_t find(std::string_view text) const { return find(text, hashId(text)); }
    // Inserts `text` when absent; returns its index and whether it was new.
    std::pair<std::uint32_t, bool> insert(std::string_view text);
    bool contains(std::string_view text) const { return find(text) != kAbsent; }
    const std::vector<std::string_view>& texts() const { return texts_; }
    void clear();

private:
    std::uint32_t find(std::string_view text, std::uint64_t hash) const;
    void grow();

    std::vector<std::string_view> texts_;  // in order of insertion
    std::vector<std::uint32_t> slots_;     // indexes into texts_, kAbsent where free
    std::vector<std::uint32_t> hashes_;    // the low bits of each slot's hash, to skip most compares
};

// IDs with a count each, in order of first appearance: the unknown IDs of the lines.
class IdCounts {
public:
    void add(std::string_view id)
    {
        const auto [index, isNew] = ids_.insert(id);
        if (isNew) counts_.push_back(0);
        ++counts_[index];
    }
    const std::vector<std::string_view>& ids() const { return ids_.texts(); }
    std::uint64_t count(std::size_t i) const { return counts_[i]; }

private:
    IdSet ids_;
    std::vector<std::uint64_t> counts_;
};

}  // namespace kavro
