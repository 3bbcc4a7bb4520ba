#pragma once
// An in-memory table: a fixed list of fields (text of at most N characters, a 32-bit integer, a
// double), rows as fixed records in a shared store (see table_rows.h), a cursor, and the dataset
// operations the loader and the grids use. Rows are inserted before the current row; since a load
// never moves the cursor between Post and the next Insert, a filled table holds its rows in the
// reverse of the order they were stored in. That insert costs O(1).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/table/number_format.h"
#include "core/table/table_rows.h"
#include "core/table/text_arena.h"

namespace kavro {

class Table;

// A bound view (a grid) hears of changes through this; never while notification is suspended.
class TableObserver {
public:
    virtual ~TableObserver() = default;
    // The whole data may have changed: reload.
    virtual void tableDataChanged(const Table& table) = 0;
    // Browse or insert state differs from what it was when notification was suspended.
    virtual void tableStateChanged(const Table&) {}
};

class Table {
    using Observers = std::vector<TableObserver*>;

public:
    // An observer's place in the table's list: the observer hears of changes while this lives.
    // Either may go first: ending a subscription after its table is gone does nothing.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription();

    private:
        friend class Table;
        Subscription(std::weak_ptr<Observers> observers, TableObserver* observer);
        void end();

        std::weak_ptr<Observers> observers_;
        TableObserver* observer_ = nullptr;
    };

    Table(std::string name, std::vector<FieldDef> fields, NumberFormat format = {});
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<FieldDef>& fields() const { return layout_->fields; }
    int fieldIndex(std::string_view fieldName) const;  // -1 when there is none
    const NumberFormat& numberFormat() const { return format_; }

    // ---- dataset operations
    void Clear();
    // Takes over the rows of a table with the same fields (one filled on another thread, say), as
    // a Clear and a refill would, with one notification of the change. `other` is left empty.
    void adoptRows(Table& other);
    // Shows the stored rows in another order: `storedAt[i]` is the stored row (0 = the first
    // stored) at table position i; every stored row once. A table filled in the order its source
    // is read fastest, then arranged. The cursor goes to the first row.
    void arrange(const std::vector<std::uint32_t>& storedAt);
    void DisableControls();
    void EnableControls();
    void Insert();
    void Post();
    void First();
    void Next();
    bool Eof() const { return eof_; }
    // Table position of the current row; -1 when the table is empty.
    int currentPosition() const { return cursor_; }
    int RecordCount() const { return static_cast<int>(rows_->stored); }
    bool inserting() const { return inserting_; }
    bool controlsDisabled() const { return disableCount_ > 0; }

    // Tells the observer of changes, after those subscribed before it, until the subscription ends.
    [[nodiscard]] Subscription subscribe(TableObserver& observer);

    // ---- the cells of the current row, or of the pending row while inserting
    void setText(int field, std::string_view text);  // cut to the field's size
    void setInteger(int field, std::int32_t value);
    void setFloat(int field, double value);
    void setNull(int field);
    bool currentIsNull(int field) const;
    std::string_view currentText(int field) const;
    std::int32_t currentInteger(int field) const;
    double currentFloat(int field) const;

    // ---- any stored row, by its position in table order (0 = first)
    bool isNull(int row, int field) const { return snapshot().isNull(row, field); }
    std::string_view text(int row, int field) const { return snapshot().text(row, field); }
    std::int32_t integer(int row, int field) const { return snapshot().integer(row, field); }
    double floating(int row, int field) const { return snapshot().floating(row, field); }
    // A cell as AsString reads it: text, decimal integer, or the double in general notation with
    // up to 15 significant digits and the locale's decimal separator; no value reads empty.
    std::string asString(int row, int field) const { return snapshot().asString(row, field); }

    // The rows as they are now, to read while the table goes on changing (a grid's copy).
    TableSnapshot snapshot() const { return TableSnapshot(layout_, rows_, rows_->stored, format_); }

    // Bytes held by the rows (columns and text), for the benchmark.
    std::size_t memoryBytes() const;

private:
    const std::byte* currentRow() const;  // pending, or current stored row, or nullptr
    std::byte* pendingSlot(int field, FieldKind kind);
    TextArena::Ref storeText(std::string_view text);
    void notifyDataChanged();

    std::string name_;
    std::shared_ptr<const TableLayout> layout_;
    NumberFormat format_;
    std::shared_ptr<TableRows> rows_;
    std::vector<std::byte> pending_;
    // Texts stored lately, by hash: values repeat (the lines of a transaction share its
    // description, dates and amounts come back, a line's description is often the transaction's),
    // and a repeat is stored once.
    struct RecentText {
        std::uint32_t hash = 0;
        TextArena::Ref ref = TextArena::kNull;
    };
    std::vector<RecentText> recentTexts_;
    int cursor_ = -1;  // table position of the current row; -1 when empty
    bool eof_ = true;
    bool inserting_ = false;
    int disableCount_ = 0;
    bool stateWhenDisabled_ = false;
    // Shared with the subscriptions, which hold it weakly.
    std::shared_ptr<Observers> observers_ = std::make_shared<Observers>();
};

// The first `characters` code points of UTF-8 text, never a split character.
std::string_view cutToCharacters(std::string_view text, int characters);

}  // namespace kavro
