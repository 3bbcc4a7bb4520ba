/*
 * Holds a table's rows column by column, one vector per kind, with text kept as references into
 * one arena. A dataset-like cursor drives it: Insert opens a pending row, the set calls fill that
 * row, and Post appends it to every column and places its storage index in order_. Changes notify
 * observers unless DisableControls has been called more often than EnableControls; the last
 * EnableControls then reports once. Cells are read from the pending row while inserting, otherwise
 * from stored rows.
 */
#include "dataview/table/table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dataview/table/table_errors.h"

namespace kavro {

std::string_view cutToCharacters(std::string_view text, int characters)
{
    // A text with no more bytes than the limit cannot have more characters than the limit, since
    // each character takes at least one byte.
    if (text.size() <= static_cast<std::size_t>(characters)) return text;  // fewer bytes than allowed
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Counts every byte that does not begin with the bits 10, which is the first byte of a
        // UTF-8 character, and cuts where the character past the limit begins. For "héllo" cut to
        // 2: h is at 0, é starts at 1, and l at 3 is the third start, so the result is "hé" (3
        // bytes).
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == characters) return text.substr(0, i);
    }
    return text;
}

Table::Table(std::string name, std::vector<FieldDef> fields, NumberFormat format)
    : name_(std::move(name)), fields_(std::move(fields)), format_(std::move(format))
{
    // Each column starts with empty vectors and no last stored text.
    for (const FieldDef& f : fields_) columns_.push_back(Column{f.kind, {}, {}, {}, {}, TextArena::kNull});
    pending_.resize(fields_.size());
}

int Table::fieldIndex(std::string_view fieldName) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name == fieldName) return static_cast<int>(i);
    return -1;
}

// ---- dataset operations ---------------------------------------------------------------------

void Table::Clear()
{
    inserting_ = false;
    for (Column& c : columns_) {
        // Keeps each column's kind but drops its values and its last text reference, which would
        // point into the arena cleared next.
        c = Column{c.kind, {}, {}, {}, {}, TextArena::kNull};
    }
    arena_.clear();
    // The recent-text cache also points into the arena, so it is emptied along with it.
    std::fill(std::begin(recentText_), std::end(recentText_), TextArena::kNull);
    order_ = {};
    cursor_ = -1;
    eof_ = true;
    notifyDataChanged();
}

void Table::DisableControls()
{
    // Only the outermost disable records whether a row was being inserted; nested calls are
    // compared against that first state.
    if (disableCount_++ == 0) stateWhenDisabled_ = inserting_;
}

void Table::EnableControls()
{
    // An enable without a matching disable is ignored.
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    // A state change is reported only if inserting differs from when controls were first disabled.
    // A data change is reported whenever the count returns to zero, whether or not anything
    // changed.
    if (stateWhenDisabled_ != inserting_)
        for (TableObserver* o : observers_) o->tableStateChanged(*this);
    for (TableObserver* o : observers_) o->tableDataChanged(*this);
}

void Table::Insert()
{
    // A pending row is posted before a new one opens, so its values are kept.
    if (inserting_) Post();  // a dataset posts the pending row before it opens another
    std::fill(pending_.begin(), pending_.end(), Cell{});
    inserting_ = true;
    // An empty table gets position 0 for the new row.
    if (cursor_ < 0) cursor_ = 0;
    eof_ = false;
}

void Table::Post()
{
    if (!inserting_) return;
    // A new row's storage index is the number of rows stored before it, so storage indexes run 0,
    // 1, 2 in the order rows are posted.
    const auto storage = static_cast<std::uint32_t>(order_.size() + 0);
    for (std::size_t f = 0; f < fields_.size(); ++f) {
        Column& c = columns_[f];
        const Cell& cell = pending_[f];
        switch (c.kind) {
        // Text keeps no presence vector: the kNull reference stands for no value, and storedCell
        // reads it that way.
        case FieldKind::Text: c.text.push_back(cell.text); break;
        case FieldKind::Integer:
            c.integers.push_back(cell.integer);
            c.present.push_back(cell.present);
            break;
        case FieldKind::Float:
            c.floats.push_back(cell.floating);
            c.present.push_back(cell.present);
            break;
        }
    }
    // Table position cursor_ is order_ index n - cursor_: at the front of the table, the back of
    // the vector, which is where every row of a load goes.
    order_.insert(order_.end() - cursor_, storage);
    inserting_ = false;
    eof_ = false;
    // Each posted row notifies observers unless controls are disabled. A caller storing many rows
    // can disable controls first and get one notification from EnableControls.
    notifyDataChanged();
}

void Table::First()
{
    if (inserting_) Post();
    // With no stored rows, First leaves the cursor at -1 and sets eof.
    cursor_ = order_.empty() ? -1 : 0;
    eof_ = order_.empty();
}

void Table::Next()
{
    if (inserting_) Post();
    // At the last row, Next sets eof instead of moving, so the cursor stays on that row.
    if (cursor_ + 1 < RecordCount())
        ++cursor_;
    else
        eof_ = true;
}

void Table::addObserver(TableObserver* observer)
{
    observers_.push_back(observer);
}

void Table::removeObserver(TableObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void Table::notifyDataChanged()
{
    // While controls are disabled, changes are not reported here; EnableControls reports them once
    // at the end.
    if (disableCount_ > 0) return;
    for (TableObserver* o : observers_) o->tableDataChanged(*this);
}

// ---- cells of the current or pending row -----------------------------------------------------

void Table::requireField(int field, FieldKind kind) const
{
    // Range and kind are checked before any write, so a wrong call throws EDatabaseError and
    // leaves the pending row as it was.
    if (field < 0 || static_cast<std::size_t>(field) >= fields_.size())
        throw EDatabaseError("Field index out of range");
    if (fields_[static_cast<std::size_t>(field)].kind != kind)
        throw EDatabaseError("Field '" + fields_[static_cast<std::size_t>(field)].name + "' is of another kind");
}

Table::Cell& Table::writableCell(int field)
{
    // Only the pending row takes writes; stored rows are never changed through these setters.
    if (!inserting_) throw EDatabaseError("Dataset not in edit or insert mode");
    return pending_[static_cast<std::size_t>(field)];
}

TextArena::Ref Table::storeText(Column& column, std::string_view text)
{
    // Values repeat: the lines of one transaction share its description, date and amounts, and a
    // line's description is often the transaction's. Those are stored once.
    if (text.empty()) return TextArena::kEmpty;
    // Tries the column's last text first, then the few most recent texts of any column, before
    // storing a new copy.
    if (arena_.get(column.lastText) == text) return column.lastText;
    for (TextArena::Ref r : recentText_)
        if (arena_.get(r) == text) return column.lastText = r;
    const TextArena::Ref ref = arena_.add(text);
    // The cache works as a ring: recentNext_ wraps around its size, so each new text replaces the
    // oldest entry.
    recentText_[recentNext_++ % std::size(recentText_)] = ref;
    return column.lastText = ref;
}

void Table::setText(int field, std::string_view text)
{
    requireField(field, FieldKind::Text);
    Cell& cell = writableCell(field);
    // The text is cut to the field's size in characters before storing, so only cut texts are
    // compared with earlier ones.
    cell.text = storeText(columns_[static_cast<std::size_t>(field)], cutToCharacters(text, fields_[static_cast<std::size_t>(field)].size));
    cell.present = true;
}

void Table::setInteger(int field, std::int32_t value)
{
    requireField(field, FieldKind::Integer);
    Cell& cell = writableCell(field);
    cell.integer = value;
    cell.present = true;
}

void Table::setFloat(int field, double value)
{
    requireField(field, FieldKind::Float);
    Cell& cell = writableCell(field);
    cell.floating = value;
    cell.present = true;
}

void Table::setNull(int field)
{
    if (field < 0 || static_cast<std::size_t>(field) >= fields_.size()) throw EDatabaseError("Field index out of range");
    writableCell(field) = Cell{};
}

const Table::Cell& Table::pendingCell(int field) const
{
    return pending_[static_cast<std::size_t>(field)];
}

Table::Cell Table::storedCell(std::uint32_t storage, int field) const
{
    const Column& c = columns_[static_cast<std::size_t>(field)];
    Cell cell;
    switch (c.kind) {
    case FieldKind::Text:
        cell.text = c.text[storage];
        cell.present = cell.text != TextArena::kNull;
        break;
    case FieldKind::Integer:
        cell.integer = c.integers[storage];
        cell.present = c.present[storage];
        break;
    case FieldKind::Float:
        cell.floating = c.floats[storage];
        cell.present = c.present[storage];
        break;
    }
    return cell;
}

bool Table::currentIsNull(int field) const
{
    // While inserting, current reads give the pending row. With no current row they read as null,
    // empty text or zero.
    if (inserting_) return !pendingCell(field).present;
    return cursor_ < 0 || isNull(cursor_, field);
}

std::string_view Table::currentText(int field) const
{
    if (inserting_) return arena_.get(pendingCell(field).text);
    return cursor_ < 0 ? std::string_view() : text(cursor_, field);
}

std::int32_t Table::currentInteger(int field) const
{
    if (inserting_) return pendingCell(field).integer;
    return cursor_ < 0 ? 0 : integer(cursor_, field);
}

double Table::currentFloat(int field) const
{
    if (inserting_) return pendingCell(field).floating;
    return cursor_ < 0 ? 0 : floating(cursor_, field);
}

// ---- stored rows -----------------------------------------------------------------------------

bool Table::isNull(int row, int field) const
{
    return !storedCell(storageRow(row), field).present;
}

std::string_view Table::text(int row, int field) const
{
    return arena_.get(columns_[static_cast<std::size_t>(field)].text[storageRow(row)]);
}

std::int32_t Table::integer(int row, int field) const
{
    return columns_[static_cast<std::size_t>(field)].integers[storageRow(row)];
}

double Table::floating(int row, int field) const
{
    return columns_[static_cast<std::size_t>(field)].floats[storageRow(row)];
}

std::string Table::formatCell(const Cell& cell, FieldKind kind) const
{
    // A cell without value reads as empty text, whatever its kind.
    if (!cell.present) return {};
    switch (kind) {
    case FieldKind::Text: return std::string(arena_.get(cell.text));
    case FieldKind::Integer: return std::to_string(cell.integer);
    case FieldKind::Float: return formatGeneral(cell.floating, format_);
    }
    return {};
}

std::string Table::asString(int row, int field) const
{
    return formatCell(storedCell(storageRow(row), field), fields_[static_cast<std::size_t>(field)].kind);
}

std::size_t Table::memoryBytes() const
{
    // Counts vector capacities rather than sizes, so reserved room for growth is included.
    std::size_t bytes = arena_.bytesReserved() + order_.capacity() * sizeof(std::uint32_t);
    for (const Column& c : columns_)
        bytes += c.text.capacity() * sizeof(TextArena::Ref) + c.integers.capacity() * sizeof(std::int32_t) +
                 c.floats.capacity() * sizeof(double) + c.present.capacity();
    return bytes;
}

}  // namespace kavro
