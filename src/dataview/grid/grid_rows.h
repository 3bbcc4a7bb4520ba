#pragma once
// Which rows of a table snapshot a grid shows, and in which order: a sort order over all rows
// (stable, so a second sort keeps ties in the order of the first) and the rows the column
// filters let through. Index vectors over the snapshot; no cell is copied or converted to a
// variant. Sort and filters are kept when the snapshot is replaced (a new load).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dataview/table/table_rows.h"

namespace kavro {

// One condition of a custom filter on a column.
struct FilterCondition {
    enum class Op { Equals, NotEquals, Less, LessOrEqual, Greater, GreaterOrEqual, Like, NotLike, Blank, NonBlank };
    Op op = Op::Equals;
    std::string value;  // as the cell reads as text; Like takes * (any run) and ? (one character)
};

// What a column lets through: any of a list of values, blank or non-blank cells, or one or two
// conditions joined by and / or.
struct ColumnFilter {
    enum class Kind { Values, Blanks, NonBlanks, Custom };
    Kind kind = Kind::Values;
    std::vector<std::string> values;
    std::vector<FilterCondition> conditions;  // Custom: one or two
    bool joinWithOr = false;
};

class GridRows {
public:
    // Takes new rows; keeps the sort and the filters and applies them to the new rows.
    void reset(TableSnapshot rows);

    const TableSnapshot& snapshot() const { return rows_; }
    int visibleCount() const { return static_cast<int>(visible_.size()); }
    int tableRow(int visibleIndex) const { return static_cast<int>(visible_[static_cast<std::size_t>(visibleIndex)]); }
    const std::vector<std::uint32_t>& visibleRows() const { return visible_; }

    // Sorts by one column (text as text, numbers as numbers, cells without value first when
    // ascending), starting from the present order so ties keep it.
    void sortBy(int column, bool ascending);
    std::optional<int> sortColumn() const { return sortColumn_; }
    bool sortAscending() const { return ascending_; }

    void setFilter(int column, ColumnFilter filter);
    void clearFilter(int column);
    void clearFilters();
    const std::map<int, ColumnFilter>& filters() const { return filters_; }
    bool passes(std::uint32_t row) const;

    // The distinct texts of a column over all rows, in the column's sort order (ascending).
    std::vector<std::string> distinctValues(int column) const;

    // Sum of a floating column over the visible rows in ten-thousandths (the currency reading),
    // or nullopt when no row is visible. Throws EOverflow beyond 64 bits.
    std::optional<std::int64_t> sum(int column) const;

    // Compares two table rows by a column, as the sort does: < 0, 0 or > 0.
    int compare(int column, std::uint32_t a, std::uint32_t b) const;

private:
    void applySort();
    void applyFilters();

    TableSnapshot rows_;
    std::vector<std::uint32_t> order_;    // all rows, in sort order
    std::vector<std::uint32_t> visible_;  // order_ through the filters
    std::optional<int> sortColumn_;
    bool ascending_ = true;
    std::map<int, ColumnFilter> filters_;
};

// "*" matches any run of characters, "?" one character; letters compare exactly.
bool matchesLike(std::string_view text, std::string_view pattern);

}  // namespace kavro
