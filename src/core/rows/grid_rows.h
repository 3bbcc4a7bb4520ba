#pragma once
// Which rows of a table snapshot a grid shows, and in which order: a sort order over all rows
// (stable, so a second sort keeps ties in the order of the first) and the rows the column
// filters let through. Index vectors over the snapshot; no cell is copied or converted to a
// variant. Sort and filters are kept when the snapshot is replaced (a new load).

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/rows/filters.h"
#include "core/table/table_rows.h"

namespace kavro {

// A group of rows with equal values in the grouped columns down to its level.
struct RowGroup {
    int level = 0;
    int column = 0;             // the column grouped at this level
    std::string value;          // the shared value as the cell reads; empty for cells without value
    std::size_t first = 0;      // the group's rows: visibleRows()[first, last)
    std::size_t last = 0;
    std::vector<std::optional<std::int64_t>> sums;  // per summed column, ten-thousandths
    std::string key;            // the values of its level and the levels above, to remember it by
};

// A line of a grouped grid: a group's row, or a data row.
struct DisplayRow {
    bool isGroup;
    std::uint32_t index;  // into groups(), or a table row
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
    void clearFilters();  // the column filters and the expression
    const std::map<int, ColumnFilter>& filters() const { return filters_; }
    // A filter over several columns, in force together with (and) the column filters.
    void setFilterExpression(std::optional<FilterNode> expression);
    const std::optional<FilterNode>& filterExpression() const { return expression_; }
    bool passes(std::uint32_t row) const;

    // The distinct texts of a column over all rows, in the column's sort order (ascending).
    std::vector<std::string> distinctValues(int column) const;

    // Groups by these columns, the first the outermost level; empty for no grouping. Rows are
    // then ordered by the grouped columns (ascending), and by the sort column within a group.
    void setGrouping(std::vector<int> columns);
    const std::vector<int>& grouping() const { return grouping_; }
    // The columns each group sums (for the group rows' summaries).
    void setGroupSums(std::vector<int> columns);
    const std::vector<RowGroup>& groups() const { return groups_; }
    // Group rows and the data rows of expanded groups, in order; without grouping, the rows.
    int displayCount() const { return grouping_.empty() ? visibleCount() : static_cast<int>(display_.size()); }
    DisplayRow display(int i) const
    {
        return grouping_.empty() ? DisplayRow{false, visible_[static_cast<std::size_t>(i)]} : display_[static_cast<std::size_t>(i)];
    }
    bool expanded(const RowGroup& g) const { return expanded_.count(g.key) > 0; }
    void setExpanded(std::size_t group, bool expand);

    // Sum of a floating column over the visible rows in ten-thousandths (the currency reading),
    // or nullopt when no row is visible. Throws EOverflow beyond 64 bits.
    std::optional<std::int64_t> sum(int column) const;

private:
    void applySort();
    void applyFilters();
    bool holds(const FilterNode& node, int row) const;
    void applyGrouping();
    void buildDisplay();
    // Stable sort of `order` by one column.
    void sortByColumn(std::vector<std::uint32_t>& order, int column, bool ascending) const;
    std::optional<std::int64_t> sumOf(int column, std::size_t first, std::size_t last) const;

    TableSnapshot rows_;
    std::vector<std::uint32_t> order_;    // all rows, in sort order
    std::vector<std::uint32_t> visible_;  // order_ through the filters
    std::optional<int> sortColumn_;
    bool ascending_ = true;
    std::map<int, ColumnFilter> filters_;
    std::optional<FilterNode> expression_;
    std::vector<int> grouping_;
    std::vector<int> groupSums_;
    std::vector<RowGroup> groups_;    // depth first: a group, then its subgroups
    std::vector<DisplayRow> display_;
    std::set<std::string> expanded_;  // keys of the expanded groups, kept across reloads
};

}  // namespace kavro
