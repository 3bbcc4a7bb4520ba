#pragma once
// An in-memory table: a fixed list of fields (text of at most N characters, a 32-bit integer, a
// double), rows in columns (one vector per field, text as references into one arena), a cursor,
// and the dataset operations the loader and the grids use. Rows are inserted before the current
// row; since a load never moves the cursor between Post and the next Insert, a filled table holds
// its rows in the reverse of the order they were stored in. That insert costs O(1): the row order
// is kept back to front.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataview/table/number_format.h"
#include "dataview/table/text_arena.h"

namespace kavro {

enum class FieldKind { Text, Integer, Float };

struct FieldDef {
    std::string name;
    FieldKind kind;
    int size = 0;  // characters, for text
};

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
public:
    Table(std::string name, std::vector<FieldDef> fields, NumberFormat format = {});

    const std::string& name() const { return name_; }
    const std::vector<FieldDef>& fields() const { return fields_; }
    int fieldIndex(std::string_view fieldName) const;  // -1 when there is none
    const NumberFormat& numberFormat() const { return format_; }
    void setNumberFormat(NumberFormat format) { format_ = std::move(format); }

    // ---- dataset operations
    void Clear();
    void DisableControls();
    void EnableControls();
    void Insert();
    void Post();
    void First();
    void Next();
    bool Eof() const { return eof_; }
    int RecordCount() const { return static_cast<int>(order_.size()); }
    bool inserting() const { return inserting_; }
    bool controlsDisabled() const { return disableCount_ > 0; }

    void addObserver(TableObserver* observer);
    void removeObserver(TableObserver* observer);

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
    bool isNull(int row, int field) const;
    std::string_view text(int row, int field) const;
    std::int32_t integer(int row, int field) const;
    double floating(int row, int field) const;
    // A cell as AsString reads it: text, decimal integer, or the double in general notation with
    // up to 15 significant digits and the locale's decimal separator; no value reads empty.
    std::string asString(int row, int field) const;

    // Bytes held by the rows (columns and text), for the benchmark.
    std::size_t memoryBytes() const;

private:
    struct Cell {
        TextArena::Ref text = TextArena::kNull;
        std::int32_t integer = 0;
        double floating = 0;
        bool present = false;
    };
    struct Column {
        FieldKind kind;
        std::vector<TextArena::Ref> text;
        std::vector<std::int32_t> integers;
        std::vector<double> floats;
        std::vector<std::uint8_t> present;  // for integer and float columns
        TextArena::Ref lastText = TextArena::kNull;  // the text written last, reused when it repeats
    };

    std::uint32_t storageRow(int row) const { return order_[order_.size() - 1 - static_cast<std::size_t>(row)]; }
    const Cell& pendingCell(int field) const;
    Cell& writableCell(int field);
    void requireField(int field, FieldKind kind) const;
    void notifyDataChanged();
    TextArena::Ref storeText(Column& column, std::string_view text);
    std::string formatCell(const Cell& cell, FieldKind kind) const;
    Cell storedCell(std::uint32_t storage, int field) const;

    std::string name_;
    std::vector<FieldDef> fields_;
    NumberFormat format_;
    std::vector<Column> columns_;
    TextArena arena_;
    TextArena::Ref recentText_[4] = {};  // texts stored last in any column, for repeats across fields
    unsigned recentNext_ = 0;
    // order_[n - 1 - i] is the storage index of the row at table position i.
    std::vector<std::uint32_t> order_;
    int cursor_ = -1;  // table position of the current row; -1 when empty
    bool eof_ = true;
    bool inserting_ = false;
    std::vector<Cell> pending_;
    int disableCount_ = 0;
    bool stateWhenDisabled_ = false;
    std::vector<TableObserver*> observers_;
};

// The first `characters` code points of UTF-8 text, never a split character.
std::string_view cutToCharacters(std::string_view text, int characters);

}  // namespace kavro
