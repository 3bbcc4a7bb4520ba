/*
 * Reads one text column of a snapshot into a number per row for each distinct text, plus the
 * texts' sorted order, and keeps the last few columns read. readTextColumn walks the rows once in
 * table order and interns each text through an open-addressing hash table. TextColumns::get holds
 * a mutex while it looks up, reads on first use and drops the least recently used column once more
 * than kKept are kept.
 */
#include "core/rows/text_columns.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace kavro {
namespace {

// One hash look-up per row, in table order (where the records lie one after the other); no two
// rows' texts are compared.
std::shared_ptr<const TextColumn> readTextColumn(const TableSnapshot& rows, int column)
{
    // A free slot is marked with the same value that marks a cell without value, so no text's id
    // may reach it.
    constexpr std::uint32_t kFree = TextColumn::kNoText;
    auto read = std::make_shared<TextColumn>();
    TextColumn& c = *read;
    const auto n = static_cast<std::size_t>(rows.rowCount());
    c.ids.resize(n);
    // The slot count stays a power of two (1024, then doublings), so `h & mask` always gives a
    // valid slot.
    std::vector<std::uint32_t> slots(1024, kFree);  // open addressing; a text's id
    std::vector<std::size_t> hashes;
    std::size_t mask = slots.size() - 1;
    const std::hash<std::string_view> hash;
    for (std::size_t i = 0; i < n; ++i) {
        const int row = static_cast<int>(i);
        // Cells without value get no entry in texts; nullRow keeps only the first such row.
        if (rows.isNull(row, column)) {
            c.ids[i] = TextColumn::kNoText;
            if (c.nullRow < 0) c.nullRow = row;
            continue;
        }
        const std::string_view text = rows.text(row, column);
        const std::size_t h = hash(text);
        std::size_t slot = h & mask;
        while (slots[slot] != kFree && (hashes[slots[slot]] != h || c.texts[slots[slot]] != text)) slot = (slot + 1) & mask;
        // The probe stops at a slot whose hash and text both match; comparing the stored hash
        // first saves most string comparisons.
        if (slots[slot] != kFree) {
            c.ids[i] = slots[slot];
            continue;
        }
        const auto id = static_cast<std::uint32_t>(c.texts.size());
        slots[slot] = id;
        c.texts.push_back(text);
        c.firstRow.push_back(static_cast<std::uint32_t>(i));
        hashes.push_back(h);
        c.ids[i] = id;
        // Growing once over half full keeps probing short and means a free slot always exists. For
        // example, the 513th text turns 1024 slots into 2048, and every id is placed again from
        // its saved hash without hashing any text again.
        if (c.texts.size() * 2 > slots.size()) {  // keep it half empty: grow and place again
            slots.assign(slots.size() * 2, kFree);
            mask = slots.size() - 1;
            for (std::uint32_t t = 0; t < c.texts.size(); ++t) {
                std::size_t s = hashes[t] & mask;
                while (slots[s] != kFree) s = (s + 1) & mask;
                slots[s] = t;
            }
        }
    }
    c.byText.resize(c.texts.size());
    std::iota(c.byText.begin(), c.byText.end(), 0u);
    // Ids are numbered in order of first appearance; byText gives their order by plain byte
    // comparison of the texts.
    std::sort(c.byText.begin(), c.byText.end(), [&c](std::uint32_t a, std::uint32_t b) { return c.texts[a] < c.texts[b]; });
    return read;
}

}  // namespace

std::shared_ptr<const TextColumn> TextColumns::get(int column)
{
    const std::lock_guard lock(mutex_);
    Kept& kept = kept_[column];
    // Hits also update lastUse, so the column evicted is the one least recently asked for.
    kept.lastUse = ++uses_;
    if (!kept.column) {
        kept.column = readTextColumn(rows_, column);
        // The new column has the highest lastUse and is never the one erased; erasing another map
        // entry leaves `kept` valid.
        if (kept_.size() > kKept) {
            const auto oldest = std::min_element(kept_.begin(), kept_.end(),
                                                 [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
            kept_.erase(oldest);
        }
    }
    return kept.column;
}

}  // namespace kavro
