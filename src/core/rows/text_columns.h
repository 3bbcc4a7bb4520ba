#pragma once
// A text column of a snapshot read once: each row's text as the number of a distinct text, and
// the texts' order. Sorting, grouping and filtering on the column then compare numbers, not texts
// scattered over the arena: at millions of rows that is most of their time. The columns read are
// kept per snapshot (the last few used), shared by the copies of a grid's rows across threads.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "core/table/table_rows.h"

namespace kavro {

struct TextColumn {
    static constexpr std::uint32_t kNoText = UINT32_MAX;  // the id of a cell without value
    std::vector<std::uint32_t> ids;        // per table row
    std::vector<std::string_view> texts;   // per id, in the snapshot's arena
    std::vector<std::uint32_t> firstRow;   // per id: a row that holds it
    std::vector<std::uint32_t> byText;     // the ids in text order
    int nullRow = -1;                      // a row without value, if any
};

class TextColumns {
public:
    explicit TextColumns(TableSnapshot rows) : rows_(std::move(rows)) {}
    // The column read, at its first use.
    std::shared_ptr<const TextColumn> get(int column);

    static constexpr std::size_t kKept = 6;  // each is 4 bytes a row and its texts' views

private:
    std::mutex mutex_;
    TableSnapshot rows_;
    struct Kept {
        std::shared_ptr<const TextColumn> column;
        std::uint64_t lastUse = 0;
    };
    std::map<int, Kept> kept_;
    std::uint64_t uses_ = 0;
};

}  // namespace kavro
