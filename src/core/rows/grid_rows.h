#pragma once
// Which rows of a table snapshot a grid shows, and in which order: a sort order over all rows
// (stable, so a second sort keeps ties in the order of the first) and the rows the column
// filters let through. Index vectors over the snapshot; no cell is copied or converted to a
// variant. Sort and filters are kept when the snapshot is replaced (a new load).
//
// What the user chose (GridChoices) is kept apart from what it gives: a GridRows is a plain value
// over an immutable snapshot, so a copy can be brought to new choices on another thread
// (choose()) while the original stays shown, and then take its place.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/common/exact_sum.h"
#include "core/rows/filters.h"
#include "core/rows/text_columns.h"
#include "core/table/table_rows.h"

namespace kavro {

// The sum of a money column over some rows, in ten-thousandths: none over no rows; `overflow`
// when it lies beyond the 64 bits of the currency reading.
struct AmountSum {
    std::optional<std::int64_t> value;
    bool overflow = false;
    bool operator==(const AmountSum&) const = default;
};

// A group of rows with equal values in the grouped columns down to its level.
struct RowGroup {
    int level = 0;
    int column = 0;             // the column grouped at this level
    std::string value;          // the shared value as the cell reads; empty for cells without value
    std::size_t first = 0;      // the group's rows: visibleRows()[first, last)
    std::size_t last = 0;
    std::vector<AmountSum> sums;  // per summed column
    std::string key;            // the values of its level and the levels above, to remember it by
};

// A line of a grouped grid: a group's row, or a data row.
struct DisplayRow {
    bool isGroup;
    std::uint32_t index;  // into groups(), or a table row
};

// What the user chose for a grid: sorts, filters, grouping, open groups.
struct GridChoices {
    std::vector<std::pair<int, bool>> sorts;  // every sort asked (column, ascending), the last in force
    std::map<int, ColumnFilter> filters;
    std::optional<FilterNode> expression;     // and-ed with the column filters
    std::vector<int> grouping;                // the first the outermost level
    std::vector<int> groupSums;               // columns each group sums
    std::set<std::string> expanded;           // keys of the open groups, kept across reloads

    std::optional<int> sortColumn() const { return sorts.empty() ? std::nullopt : std::optional<int>(sorts.back().first); }
    bool sortAscending() const { return sorts.empty() || sorts.back().second; }
    bool operator==(const GridChoices&) const = default;
};

class GridRows {
public:
    // Takes new rows; keeps the sort and the filters and applies them to the new rows.
    void reset(TableSnapshot rows);
    // Takes new rows with these choices (of the sorts only the last applies to new rows).
    void reset(TableSnapshot rows, GridChoices choices);
    // Brings the rows to these choices, computing again only what they change: new sorts (asked
    // after the present ones) are applied in turn from the present order, as sortBy would.
    void choose(const GridChoices& choices);
    const GridChoices& choices() const { return choices_; }

    const TableSnapshot& snapshot() const { return rows_; }
    int visibleCount() const { return static_cast<int>(visible_.size()); }
    int tableRow(int visibleIndex) const { return static_cast<int>(visible_[static_cast<std::size_t>(visibleIndex)]); }
    const std::vector<std::uint32_t>& visibleRows() const { return visible_; }

    // Sorts by one column (text as text, numbers as numbers, cells without value first when
    // ascending), starting from the present order so ties keep it.
    void sortBy(int column, bool ascending);
    std::optional<int> sortColumn() const { return choices_.sortColumn(); }
    bool sortAscending() const { return choices_.sortAscending(); }

    void setFilter(int column, ColumnFilter filter);
    void clearFilter(int column);
    void clearFilters();  // the column filters and the expression
    const std::map<int, ColumnFilter>& filters() const { return choices_.filters; }
    // A filter over several columns, in force together with (and) the column filters.
    void setFilterExpression(std::optional<FilterNode> expression);
    const std::optional<FilterNode>& filterExpression() const { return choices_.expression; }

    // The distinct texts of a column over all rows, in the column's sort order (ascending).
    std::vector<std::string> distinctValues(int column) const;

    // Groups by these columns, the first the outermost level; empty for no grouping. Rows are
    // then ordered by the grouped columns (ascending), and by the sort column within a group.
    void setGrouping(std::vector<int> columns);
    const std::vector<int>& grouping() const { return choices_.grouping; }
    // The columns each group sums (for the group rows' summaries); their sums over all the rows
    // let through are kept ready too (for a footer).
    void setGroupSums(std::vector<int> columns);
    const std::vector<RowGroup>& groups() const { return groups_; }
    // Group rows and the data rows of expanded groups, in order; without grouping, the rows.
    int displayCount() const { return grouping().empty() ? visibleCount() : static_cast<int>(display_.size()); }
    DisplayRow display(int i) const
    {
        return grouping().empty() ? DisplayRow{false, visible_[static_cast<std::size_t>(i)]} : display_[static_cast<std::size_t>(i)];
    }
    bool expanded(const RowGroup& g) const { return choices_.expanded.count(g.key) > 0; }
    void setExpanded(std::size_t group, bool expand);

    // Where a table row shows: its own line, or the innermost listed group holding it while its
    // group is closed; when the filters leave it out, the nearest row in the sort order that they
    // let through. -1 without rows.
    int displayRowOf(std::uint32_t tableRow) const;
    // The line of the group with this key; -1 when it is not listed.
    int displayRowOfGroup(const std::string& key) const;
    // The present choices changed as little as they must for these table rows to show: without
    // the column filters (and the expression) that leave any of them out, with the groups that
    // hold them open.
    GridChoices choicesShowing(const std::vector<std::uint32_t>& tableRows) const;
    // Bytes the index vectors and groups take (their capacities).
    std::size_t memoryBytes() const;

    // Sum of a floating column over the visible rows in ten-thousandths (the currency reading),
    // or nullopt when no row is visible. Throws EOverflow beyond 64 bits.
    std::optional<std::int64_t> sum(int column) const;

private:
    // The present choices changed by `edit`, then brought about.
    template <class Edit>
    void change(Edit edit)
    {
        GridChoices next = choices_;
        edit(next);
        choose(next);
    }
    void applySort();
    void applyChoices();
    // `sameRows`: only the order changed, so the totals stand.
    void applyFilters(bool sameRows = false);
    void applyGrouping(bool sameRows = false);
    void buildDisplay();
    std::shared_ptr<const TextColumn> textColumn(int column) const;
    // What a group adds to the key of the group above it: its column and a table row's value there.
    std::string groupKeyPart(int column, int row) const;
    // A number cell as a key in the same order: 0 without value, -0 as 0.
    std::uint64_t numberKey(int row, int column) const;
    // Stable sort of `order` by one column.
    void sortByColumn(std::vector<std::uint32_t>& order, int column, bool ascending) const;
    std::optional<std::int64_t> sumOf(int column, std::size_t first, std::size_t last) const;
    // Adds a row's amount in a money column, if it has one.
    void addAmount(WideSum& sum, int row, int column) const;
    void computeTotals();

    TableSnapshot rows_;
    // The text columns read for these rows; shared by the copies.
    std::shared_ptr<TextColumns> textColumns_ = std::make_shared<TextColumns>(TableSnapshot());
    GridChoices choices_;
    std::vector<std::uint32_t> order_;    // all rows, in sort order
    std::vector<std::uint32_t> visible_;  // order_ through the filters
    std::vector<RowGroup> groups_;    // depth first: a group, then its subgroups
    std::vector<DisplayRow> display_;
    std::vector<AmountSum> totals_;  // per groupSums column, over visible_
};

}  // namespace kavro
