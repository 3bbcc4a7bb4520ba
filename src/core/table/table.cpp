/*
 * Keeps each row as a fixed-size record in the blocks of a TableRows store that snapshots may
 * share, with an order vector once rows leave load order. A row is built in the pending buffer
 * between Insert and Post; each typed setter marks its cell present and writes it. Post then
 * copies the record into the last block and, when needed, into the order. A change to a shared
 * store first clones it, while Clear and adoptRows swap in another store. Texts go to the store's
 * arena through a small hash-indexed cache, and observers hear of changes unless notification is
 * suspended.
 */
#include "core/table/table.h"

#include <algorithm>
#include <utility>

#include "core/table/table_errors.h"

namespace kavro {
namespace {

// Slots are picked by hash & (kRecentTexts - 1), which only reaches every slot when the size is a
// power of two.
constexpr std::size_t kRecentTexts = 4096;  // a power of two

// A quick hash of a cell's text, eight bytes at a time.
std::uint32_t hashOf(std::string_view text)
{
    // The length goes in first, so texts that differ only by trailing zero bytes, padded alike in
    // the tail word, still hash apart.
    std::uint64_t h = text.size() * 0x9E3779B97F4A7C15ULL;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDULL;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, text.data() + i, text.size() - i);
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ULL;
    return static_cast<std::uint32_t>(h >> 32);
}

}  // namespace

std::string_view cutToCharacters(std::string_view text, int characters)
{
    if (text.size() <= static_cast<std::size_t>(characters)) return text;  // fewer bytes than allowed
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only lead bytes are counted, because the && skips the counter on continuation bytes.
        // Cutting "héllo" to 2 ends at the third lead byte, 'l' at offset 3, giving "hé".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == characters) return text.substr(0, i);
    }
    return text;
}

Table::Table(std::string name, std::vector<FieldDef> fields, NumberFormat format)
    : name_(std::move(name)),
      layout_(std::make_shared<TableLayout>(std::move(fields))),
      format_(std::move(format)),
      rows_(std::make_shared<TableRows>()),
      pending_(layout_->stride),
      recentTexts_(kRecentTexts)
{
}

int Table::fieldIndex(std::string_view fieldName) const
{
    for (std::size_t i = 0; i < fields().size(); ++i)
        if (fields()[i].name == fieldName) return static_cast<int>(i);
    return -1;
}

// ---- dataset operations ---------------------------------------------------------------------

void Table::Clear()
{
    inserting_ = false;
    // A new store: a grid's snapshot keeps the old rows until it reloads.
    rows_ = std::make_shared<TableRows>();
    // The cached refs point into the old store's arena, so kept entries would be looked up in the
    // new one.
    std::fill(recentTexts_.begin(), recentTexts_.end(), RecentText{});
    cursor_ = -1;
    eof_ = true;
    notifyDataChanged();
}

void Table::adoptRows(Table& other)
{
    if (other.fields().size() != fields().size()) throw EDatabaseError("The rows are of another table");
    for (std::size_t f = 0; f < fields().size(); ++f)
        if (other.fields()[f].name != fields()[f].name || other.fields()[f].kind != fields()[f].kind)
            throw EDatabaseError("The rows are of another table");
    // The pending row of other is posted so it moves with the rest, while a pending row on this
    // table is dropped, not posted.
    other.Post();
    inserting_ = false;
    rows_ = other.rows_;
    // This gives other a fresh store so the two stop sharing one, and other's observers hear of
    // it.
    other.Clear();
    std::fill(recentTexts_.begin(), recentTexts_.end(), RecentText{});
    cursor_ = RecordCount() == 0 ? -1 : 0;
    eof_ = RecordCount() == 0;
    notifyDataChanged();
}

void Table::arrange(const std::vector<std::uint32_t>& storedAt)
{
    if (inserting_) Post();
    // Read after the Post above, so a row that was pending counts and must appear in storedAt.
    const std::uint32_t n = rows_->stored;
    if (storedAt.size() != n) throw EDatabaseError("An order of other rows");
    std::vector<bool> seen(n, false);
    for (const std::uint32_t s : storedAt) {
        if (s >= n || seen[s]) throw EDatabaseError("An order of other rows");
        seen[s] = true;
    }
    if (rows_.use_count() > 1) rows_ = std::shared_ptr<TableRows>(rows_->clone(layout_->stride));
    TableRows& own = *rows_;
    own.order.resize(n);
    // The order runs back to front: the stored row at position p is order[n-1-p]. With n=3 and
    // storedAt {2,0,1}, order becomes {1,0,2}.
    for (std::uint32_t i = 0; i < n; ++i) own.order[n - 1 - i] = storedAt[i];
    own.inLoadOrder = false;
    cursor_ = n == 0 ? -1 : 0;
    eof_ = n == 0;
    notifyDataChanged();
}

void Table::DisableControls()
{
    // Only the outermost call records the state, and only the matching last EnableControls acts on
    // it.
    if (disableCount_++ == 0) stateWhenDisabled_ = inserting_;
}

void Table::EnableControls()
{
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    if (stateWhenDisabled_ != inserting_)
        for (TableObserver* o : *observers_) o->tableStateChanged(*this);
    // Sent once on the last enable, whether or not anything changed while suspended.
    for (TableObserver* o : *observers_) o->tableDataChanged(*this);
}

void Table::Insert()
{
    if (inserting_) Post();  // a dataset posts the pending row before it opens another
    // Zeroing clears every present flag, so each field of the new row starts without a value.
    std::fill(pending_.begin(), pending_.end(), std::byte{0});
    inserting_ = true;
    if (cursor_ < 0) cursor_ = 0;
    eof_ = false;
}

void Table::Post()
{
    if (!inserting_) return;
    TableRows& rows = *rows_;
    const std::size_t stride = layout_->stride;
    // stored is a 32-bit count, and one more row would wrap it.
    if (rows.stored == 0xFFFFFFFFu) throw EOutOfMemory("Too many rows for one table");
    // The new row takes table position cursor_. At the front (as in every load) the rows stay in
    // load order, and appending leaves every snapshot as it was; anywhere else the order needs
    // its own vector, in a store of this table's own if a snapshot shares the present one.
    if (!rows.inLoadOrder || cursor_ != 0) {
        if (rows_.use_count() > 1) rows_ = std::shared_ptr<TableRows>(rows_->clone(stride));
        TableRows& own = *rows_;
        if (own.inLoadOrder) {
            own.order.resize(own.stored);
            for (std::uint32_t i = 0; i < own.stored; ++i) own.order[i] = i;
            own.inLoadOrder = false;
        }
        // Position cursor_ sits at end() - cursor_, so the new row takes that position and the
        // rows from cursor_ on move one later. With order {0,1,2} and cursor_ 1, the order becomes
        // {0,1,3,2}.
        own.order.insert(own.order.end() - cursor_, own.stored);
    }
    TableRows& target = *rows_;
    if (target.stored % TableRows::kBlockRows == 0)
        target.blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(TableRows::kBlockRows * stride));
    std::memcpy(target.blocks.back().get() + std::size_t{target.stored % TableRows::kBlockRows} * stride, pending_.data(), stride);
    ++target.stored;
    inserting_ = false;
    // The cursor does not move, so it now rests on the new row.
    eof_ = false;
    notifyDataChanged();
}

void Table::First()
{
    if (inserting_) Post();
    cursor_ = RecordCount() == 0 ? -1 : 0;
    eof_ = RecordCount() == 0;
}

void Table::Next()
{
    if (inserting_) Post();
    if (cursor_ + 1 < RecordCount())
        ++cursor_;
    else
        eof_ = true;
}

Table::Subscription Table::subscribe(TableObserver& observer)
{
    observers_->push_back(&observer);
    // The subscription holds the list weakly, so it can outlive the table.
    return Subscription(observers_, &observer);
}

Table::Subscription::Subscription(std::weak_ptr<Observers> observers, TableObserver* observer)
    : observers_(std::move(observers)), observer_(observer)
{
}

Table::Subscription::Subscription(Subscription&& other) noexcept
    : observers_(std::move(other.observers_)), observer_(std::exchange(other.observer_, nullptr))
{
}

Table::Subscription& Table::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        end();
        observers_ = std::move(other.observers_);
        observer_ = std::exchange(other.observer_, nullptr);
    }
    return *this;
}

Table::Subscription::~Subscription()
{
    end();
}

void Table::Subscription::end()
{
    // The table's list, if the table is still there: this subscription's entry leaves it.
    if (const std::shared_ptr<Observers> observers = observers_.lock()) {
        const auto entry = std::find(observers->begin(), observers->end(), observer_);
        // Only one entry goes, so an observer subscribed twice still hears through its other
        // subscription.
        if (entry != observers->end()) observers->erase(entry);
    }
    observers_.reset();
    observer_ = nullptr;
}

void Table::notifyDataChanged()
{
    // Nothing is queued while suspended; EnableControls sends a single data change instead.
    if (disableCount_ > 0) return;
    for (TableObserver* o : *observers_) o->tableDataChanged(*this);
}

// ---- cells of the current or pending row -----------------------------------------------------

std::byte* Table::pendingSlot(int field, FieldKind kind)
{
    if (field < 0 || static_cast<std::size_t>(field) >= fields().size()) throw EDatabaseError("Field index out of range");
    if (fields()[static_cast<std::size_t>(field)].kind != kind)
        throw EDatabaseError("Field '" + fields()[static_cast<std::size_t>(field)].name + "' is of another kind");
    if (!inserting_) throw EDatabaseError("Dataset not in edit or insert mode");
    TableLayout::setPresent(pending_.data(), field, true);
    return pending_.data() + layout_->offsets[static_cast<std::size_t>(field)];
}

TextArena::Ref Table::storeText(std::string_view text)
{
    if (text.empty()) return TextArena::kEmpty;
    const std::uint32_t hash = hashOf(text);
    RecentText& recent = recentTexts_[hash & (kRecentTexts - 1)];
    // The hash first: most texts differ from the one kept, and their stored bytes stay unread.
    if (recent.hash != hash || rows_->arena.get(recent.ref) != text) recent = {hash, rows_->arena.add(text)};
    return recent.ref;
}

void Table::setText(int field, std::string_view text)
{
    std::byte* slot = pendingSlot(field, FieldKind::Text);
    const TextArena::Ref ref = storeText(cutToCharacters(text, fields()[static_cast<std::size_t>(field)].size));
    std::memcpy(slot, &ref, sizeof ref);
}

void Table::setInteger(int field, std::int32_t value)
{
    std::memcpy(pendingSlot(field, FieldKind::Integer), &value, sizeof value);
}

void Table::setFloat(int field, double value)
{
    std::memcpy(pendingSlot(field, FieldKind::Float), &value, sizeof value);
}

void Table::setNull(int field)
{
    if (field < 0 || static_cast<std::size_t>(field) >= fields().size()) throw EDatabaseError("Field index out of range");
    if (!inserting_) throw EDatabaseError("Dataset not in edit or insert mode");
    TableLayout::setPresent(pending_.data(), field, false);
    // The slot is zeroed too: 8 bytes for a Float, 4 otherwise.
    std::memset(pending_.data() + layout_->offsets[static_cast<std::size_t>(field)], 0,
                fields()[static_cast<std::size_t>(field)].kind == FieldKind::Float ? 8 : 4);
}

const std::byte* Table::currentRow() const
{
    // While inserting, reads see the pending row, not the stored row under the cursor.
    if (inserting_) return pending_.data();
    return cursor_ < 0 ? nullptr : rows_->recordAt(cursor_, rows_->stored, layout_->stride);
}

bool Table::currentIsNull(int field) const
{
    const std::byte* row = currentRow();
    return !row || !TableLayout::present(row, field);
}

std::string_view Table::currentText(int field) const
{
    const std::byte* row = currentRow();
    return row ? rows_->arena.get(layout_->read<TextArena::Ref>(row, field)) : std::string_view();
}

std::int32_t Table::currentInteger(int field) const
{
    const std::byte* row = currentRow();
    return row ? layout_->read<std::int32_t>(row, field) : 0;
}

double Table::currentFloat(int field) const
{
    const std::byte* row = currentRow();
    return row ? layout_->read<double>(row, field) : 0;
}

std::size_t Table::memoryBytes() const
{
    // Whole blocks are counted, the partly filled last one included, and the order's capacity
    // rather than its size; the pending buffer is left out.
    return rows_->blocks.size() * TableRows::kBlockRows * layout_->stride + rows_->arena.bytesReserved() +
           rows_->order.capacity() * sizeof(std::uint32_t) + recentTexts_.size() * sizeof(RecentText);
}

}  // namespace kavro
