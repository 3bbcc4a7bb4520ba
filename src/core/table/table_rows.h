#pragma once
// The rows of a table and a read-only snapshot of them. A table's rows sit in a shared,
// append-only store: a grid keeps a snapshot (the store and a row count) and reads it while the
// table goes on; clearing the table starts a new store, so the snapshot never changes under the
// grid, even while a load refills the table.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/table/number_format.h"
#include "core/table/text_arena.h"

namespace kavro {

enum class FieldKind { Text, Integer, Float };

// What a field's values are to a reader, whatever they are stored as: text (also where it looks
// like a number: account "0100" keeps its zero), a number, or a money amount. An export writes
// each as such.
enum class FieldMeaning { Text, Number, Amount };

struct FieldDef {
    std::string name;
    FieldKind kind;
    int size = 0;  // characters, for text
    FieldMeaning meaning = FieldMeaning::Text;
};

// Where each field sits in a row record: a presence bit per field first, then 4-byte slots (text
// references, int32), then 8-byte slots (doubles).
struct TableLayout {
    explicit TableLayout(std::vector<FieldDef> fieldDefs);
    std::vector<FieldDef> fields;
    std::vector<std::uint32_t> offsets;
    std::size_t stride = 0;

    // A field's slot in a record.
    template <class T>
    T read(const std::byte* record, int field) const
    {
        T value;
        std::memcpy(&value, record + offsets[static_cast<std::size_t>(field)], sizeof value);
        return value;
    }
    // A field's presence bit: clear while the field has no value.
    static bool present(const std::byte* record, int field) { return presenceMask(record) >> field & 1; }
    static void setPresent(std::byte* record, int field, bool present)
    {
        const std::uint32_t bit = std::uint32_t{1} << field;
        const std::uint32_t mask = present ? presenceMask(record) | bit : presenceMask(record) & ~bit;
        std::memcpy(record, &mask, sizeof mask);
    }

private:
    static std::uint32_t presenceMask(const std::byte* record)
    {
        std::uint32_t mask;
        std::memcpy(&mask, record, sizeof mask);
        return mask;
    }
};

struct TableRows {
    static constexpr unsigned kBlockRows = 4096;
    std::vector<std::unique_ptr<std::byte[]>> blocks;  // never move once allocated
    std::uint32_t stored = 0;
    TextArena arena;
    // While every row went in at the front (as in a load), table position i of n rows is storage
    // row n - 1 - i; otherwise order[n - 1 - i] is.
    bool inLoadOrder = true;
    std::vector<std::uint32_t> order;

    const std::byte* record(std::uint32_t storage, std::size_t stride) const
    {
        return blocks[storage / kBlockRows].get() + std::size_t{storage % kBlockRows} * stride;
    }
    // The record at table position `position` (0 = first) of the first `count` rows stored.
    const std::byte* recordAt(int position, std::uint32_t count, std::size_t stride) const
    {
        return record(storedIndex(position, count), stride);
    }
    // Which row stored (0 = the first) is at table position `position` of the first `count`.
    std::uint32_t storedIndex(int position, std::uint32_t count) const
    {
        const auto p = static_cast<std::uint32_t>(position);
        return inLoadOrder ? count - 1 - p : order[count - 1 - p];
    }
    std::unique_ptr<TableRows> clone(std::size_t stride) const;
};

// Reads rows by table position (0 = first) as AsString and the typed readings do.
class TableSnapshot {
public:
    TableSnapshot() = default;
    TableSnapshot(std::shared_ptr<const TableLayout> layout, std::shared_ptr<const TableRows> rows, std::uint32_t count,
                  NumberFormat format);

    int rowCount() const { return static_cast<int>(count_); }
    const std::vector<FieldDef>& fields() const { return layout_->fields; }
    const NumberFormat& numberFormat() const { return format_; }

    bool isNull(int row, int field) const { return !TableLayout::present(record(row), field); }
    std::string_view text(int row, int field) const { return rows_->arena.get(layout_->read<TextArena::Ref>(record(row), field)); }
    std::int32_t integer(int row, int field) const { return layout_->read<std::int32_t>(record(row), field); }
    double floating(int row, int field) const { return layout_->read<double>(record(row), field); }
    // Text as stored, an integer in decimal, a double in general notation with the locale's
    // separator; no value reads empty.
    std::string asString(int row, int field) const;
    // The row's place in the order the rows were stored (0 = the first stored): in a loaded table,
    // its place in the file.
    std::uint32_t storedIndex(int row) const { return rows_->storedIndex(row, count_); }

private:
    const std::byte* record(int row) const { return rows_->recordAt(row, count_, layout_->stride); }

    std::shared_ptr<const TableLayout> layout_;
    std::shared_ptr<const TableRows> rows_;
    std::uint32_t count_ = 0;
    NumberFormat format_;
};

}  // namespace kavro
