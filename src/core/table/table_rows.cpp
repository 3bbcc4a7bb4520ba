/*
 * Lays out row records as bytes and reads cells back from them. TableLayout fixes each field's
 * offset and the record stride once. TableRows::clone deep-copies the block store and its text
 * arena, so the copy can change while a snapshot still holds the original. TableSnapshot::asString
 * reads one cell through TableRows' mapping from table position to stored row.
 */
#include "core/table/table_rows.h"

#include "core/table/table_errors.h"

namespace kavro {

TableLayout::TableLayout(std::vector<FieldDef> fieldDefs) : fields(std::move(fieldDefs))
{
    // The presence bits share one 32-bit word at the start of the record, so a field index above
    // 31 would have no bit.
    if (fields.size() > 32) throw EDatabaseError("A table has at most 32 fields");
    std::size_t offset = sizeof(std::uint32_t);
    offsets.resize(fields.size());
    for (std::size_t f = 0; f < fields.size(); ++f)
        if (fields[f].kind != FieldKind::Float) {
            offsets[f] = static_cast<std::uint32_t>(offset);
            offset += 4;
        }
    // Rounds up to a multiple of 8 so the double slots stay 8-byte aligned. With the mask and two
    // 4-byte fields the offset is 12, which becomes 16; with three fields it is already 16 and
    // stays 16.
    offset = (offset + 7) & ~std::size_t{7};
    for (std::size_t f = 0; f < fields.size(); ++f)
        if (fields[f].kind == FieldKind::Float) {
            offsets[f] = static_cast<std::uint32_t>(offset);
            offset += 8;
        }
    stride = offset;
}

std::unique_ptr<TableRows> TableRows::clone(std::size_t stride) const
{
    auto copy = std::make_unique<TableRows>();
    for (const auto& block : blocks) {
        // Each block is copied whole, including any rows past `stored` in the last block.
        copy->blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockRows * stride));
        std::memcpy(copy->blocks.back().get(), block.get(), kBlockRows * stride);
    }
    copy->stored = stored;
    copy->arena = arena.clone();
    copy->inLoadOrder = inLoadOrder;
    copy->order = order;
    return copy;
}

TableSnapshot::TableSnapshot(std::shared_ptr<const TableLayout> layout, std::shared_ptr<const TableRows> rows,
                             std::uint32_t count, NumberFormat format)
    : layout_(std::move(layout)), rows_(std::move(rows)), count_(count), format_(std::move(format))
{
}

std::string TableSnapshot::asString(int row, int field) const
{
    const std::byte* r = record(row);
    if (!TableLayout::present(r, field)) return {};
    switch (layout_->fields[static_cast<std::size_t>(field)].kind) {
    case FieldKind::Text: return std::string(rows_->arena.get(layout_->read<TextArena::Ref>(r, field)));
    case FieldKind::Integer: return std::to_string(layout_->read<std::int32_t>(r, field));
    case FieldKind::Float: return formatGeneral(layout_->read<double>(r, field), format_);
    }
    return {};
}

}  // namespace kavro
