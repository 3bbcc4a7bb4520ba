#include "core/rows/grid_rows.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <numeric>
#include <unordered_set>

#include "core/common/exact_sum.h"

namespace kavro {
namespace {

// The first eight bytes of a text as a big-endian number: most comparisons end on it.
std::uint64_t prefixKey(std::string_view text)
{
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i)
        key = key << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    return key;
}

}  // namespace

void GridRows::reset(TableSnapshot rows)
{
    rows_ = std::move(rows);
    order_.resize(static_cast<std::size_t>(rows_.rowCount()));
    applySort();
    applyFilters();
}

void GridRows::sortBy(int column, bool ascending)
{
    // From the present order, so rows equal in this column keep the order of the last sort.
    sortColumn_ = column;
    ascending_ = ascending;
    sortByColumn(order_, column, ascending);
    applyFilters();
}

void GridRows::applySort()
{
    std::iota(order_.begin(), order_.end(), 0u);
    if (sortColumn_) sortByColumn(order_, *sortColumn_, ascending_);
}

void GridRows::sortByColumn(std::vector<std::uint32_t>& order, int column, bool ascending) const
{
    if (order.empty()) return;
    if (rows_.fields()[static_cast<std::size_t>(column)].kind == FieldKind::Text) {
        // Sort (prefix, text, row) entries: texts are compared in full only where their first
        // eight bytes tie and one of them is longer.
        struct Keyed {
            std::uint64_t prefix;
            std::string_view text;
            std::uint32_t row;
            bool null;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(order.size());
        for (std::uint32_t r : order) {
            const bool null = rows_.isNull(static_cast<int>(r), column);
            const std::string_view text = null ? std::string_view() : rows_.text(static_cast<int>(r), column);
            keyed.push_back({prefixKey(text), text, r, null});
        }
        std::stable_sort(keyed.begin(), keyed.end(), [ascending](const Keyed& a, const Keyed& b) {
            int c;
            if (a.null != b.null) c = a.null ? -1 : 1;
            else if (a.prefix != b.prefix) c = a.prefix < b.prefix ? -1 : 1;
            else if (a.text.size() <= 8 && b.text.size() <= 8) c = a.text.size() < b.text.size() ? -1 : a.text.size() > b.text.size();
            else c = a.text.compare(b.text);
            return ascending ? c < 0 : c > 0;
        });
        for (std::size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].row;
        return;
    }
    // Numbers: sort (value, row) pairs read once, rather than reading two cells per comparison.
    struct Keyed {
        double value;
        std::uint32_t row;
        bool null;
    };
    const bool integer = rows_.fields()[static_cast<std::size_t>(column)].kind == FieldKind::Integer;
    std::vector<Keyed> keyed;
    keyed.reserve(order.size());
    for (std::uint32_t r : order) {
        const int row = static_cast<int>(r);
        const bool null = rows_.isNull(row, column);
        keyed.push_back({null ? 0.0 : integer ? rows_.integer(row, column) : rows_.floating(row, column), r, null});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const Keyed& a, const Keyed& b) {
        int c;
        if (a.null != b.null) c = a.null ? -1 : 1;
        else c = a.value < b.value ? -1 : a.value > b.value;
        return ascending ? c < 0 : c > 0;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].row;
}

void GridRows::setFilter(int column, ColumnFilter filter)
{
    filters_[column] = std::move(filter);
    applyFilters();
}

void GridRows::clearFilter(int column)
{
    filters_.erase(column);
    applyFilters();
}

void GridRows::clearFilters()
{
    filters_.clear();
    expression_.reset();
    applyFilters();
}

void GridRows::setFilterExpression(std::optional<FilterNode> expression)
{
    expression_ = std::move(expression);
    applyFilters();
}

bool GridRows::holds(const FilterNode& node, int row) const
{
    if (!node.isGroup) return node.column >= 0 && conditionHolds(rows_, row, node.column, node.condition);
    if (node.children.empty()) return true;
    for (const FilterNode& child : node.children)
        if (holds(child, row) == node.joinWithOr) return node.joinWithOr;
    return !node.joinWithOr;
}

bool GridRows::passes(std::uint32_t r) const
{
    const int row = static_cast<int>(r);
    if (expression_ && !holds(*expression_, row)) return false;
    for (const auto& [column, f] : filters_) {
        bool ok = false;
        switch (f.kind) {
        case ColumnFilter::Kind::Values:
            if (rows_.fields()[static_cast<std::size_t>(column)].kind == FieldKind::Text) {
                const std::string_view text = rows_.isNull(row, column) ? std::string_view() : rows_.text(row, column);
                ok = std::find(f.values.begin(), f.values.end(), text) != f.values.end();
            } else if (rows_.fields()[static_cast<std::size_t>(column)].kind == FieldKind::Integer) {
                // Compared as the cell reads ("7", "-1"), without making its text per row.
                if (!rows_.isNull(row, column)) {
                    char digits[16];
                    const auto end = std::to_chars(digits, digits + sizeof digits, rows_.integer(row, column)).ptr;
                    const std::string_view text(digits, static_cast<std::size_t>(end - digits));
                    ok = std::find(f.values.begin(), f.values.end(), text) != f.values.end();
                }
            } else {
                const std::string text = rows_.asString(row, column);
                ok = std::find(f.values.begin(), f.values.end(), text) != f.values.end();
            }
            break;
        case ColumnFilter::Kind::Blanks: ok = isBlank(rows_, row, column); break;
        case ColumnFilter::Kind::NonBlanks: ok = !isBlank(rows_, row, column); break;
        case ColumnFilter::Kind::Custom:
            ok = !f.joinWithOr;
            for (const FilterCondition& c : f.conditions) {
                const bool holds = conditionHolds(rows_, row, column, c);
                ok = f.joinWithOr ? ok || holds : ok && holds;
            }
            break;
        }
        if (!ok) return false;
    }
    return true;
}

void GridRows::applyFilters()
{
    visible_.clear();
    for (std::uint32_t r : order_)
        if ((filters_.empty() && !expression_) || passes(r)) visible_.push_back(r);
    // Grouped: ordered by the grouped columns, innermost first; stable sorts leave the rows
    // grouped level by level, in the sort order within a group.
    for (auto level = grouping_.rbegin(); level != grouping_.rend(); ++level) sortByColumn(visible_, *level, true);
    applyGrouping();
}

void GridRows::setGrouping(std::vector<int> columns)
{
    grouping_ = std::move(columns);
    applyFilters();
}

void GridRows::setGroupSums(std::vector<int> columns)
{
    groupSums_ = std::move(columns);
    applyGrouping();
}

void GridRows::applyGrouping()
{
    groups_.clear();
    display_.clear();
    if (grouping_.empty()) return;
    const std::size_t n = visible_.size();
    // Where each level's value changes, read once per row and level (not per comparison).
    std::vector<std::vector<bool>> startsGroup(grouping_.size(), std::vector<bool>(n, false));
    for (std::size_t level = 0; level < grouping_.size(); ++level) {
        const int column = grouping_[level];
        const FieldKind kind = rows_.fields()[static_cast<std::size_t>(column)].kind;
        std::vector<bool>& starts = startsGroup[level];
        bool previousNull = false;
        std::string_view previousText;
        double previousNumber = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const int row = static_cast<int>(visible_[i]);
            const bool null = rows_.isNull(row, column);
            bool changed = i == 0 || null != previousNull || (level > 0 && startsGroup[level - 1][i]);
            if (kind == FieldKind::Text) {
                const std::string_view text = null ? std::string_view() : rows_.text(row, column);
                changed = changed || text != previousText;
                previousText = text;
            } else {
                const double number = null ? 0 : kind == FieldKind::Integer ? rows_.integer(row, column) : rows_.floating(row, column);
                changed = changed || number != previousNumber;
                previousNumber = number;
            }
            previousNull = null;
            starts[i] = changed;
        }
    }
    // Running totals of the summed columns: a group's sum is the difference of two of them.
    std::vector<std::vector<std::int64_t>> running(groupSums_.size(), std::vector<std::int64_t>(n + 1, 0));
    for (std::size_t s = 0; s < groupSums_.size(); ++s)
        for (std::size_t i = 0; i < n; ++i) {
            const int row = static_cast<int>(visible_[i]);
            const std::int64_t amount = rows_.isNull(row, groupSums_[s]) ? 0 : toCurrency(rows_.floating(row, groupSums_[s]));
            running[s][i + 1] = addExact(running[s][i], amount);
        }
    // Groups depth first: a group, then its subgroups.
    std::function<void(std::size_t, std::size_t, std::size_t, const std::string&)> split =
        [&](std::size_t level, std::size_t first, std::size_t last, const std::string& keyPrefix) {
            const int column = grouping_[level];
            for (std::size_t start = first; start < last;) {
                std::size_t end = start + 1;
                while (end < last && !startsGroup[level][end]) ++end;
                const int row = static_cast<int>(visible_[start]);
                RowGroup g;
                g.level = static_cast<int>(level);
                g.column = column;
                g.value = rows_.asString(row, column);
                g.first = start;
                g.last = end;
                g.key = keyPrefix + '\x1f' + std::to_string(column) + '=' + (rows_.isNull(row, column) ? "\x1e" : g.value);
                for (std::size_t s = 0; s < groupSums_.size(); ++s) g.sums.push_back(running[s][end] - running[s][start]);
                const std::string key = g.key;
                groups_.push_back(std::move(g));
                if (level + 1 < grouping_.size()) split(level + 1, start, end, key);
                start = end;
            }
        };
    split(0, 0, n, {});
    buildDisplay();
}

void GridRows::buildDisplay()
{
    display_.clear();
    // Groups are depth first; a group is listed when every group above it is expanded.
    std::vector<bool> open(grouping_.size() + 1, true);
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        const RowGroup& g = groups_[i];
        const auto level = static_cast<std::size_t>(g.level);
        if (!open[level]) continue;
        display_.push_back({true, static_cast<std::uint32_t>(i)});
        const bool isExpanded = expanded(g);
        open[level + 1] = isExpanded;
        if (isExpanded && level + 1 == grouping_.size())
            for (std::size_t r = g.first; r < g.last; ++r) display_.push_back({false, visible_[r]});
    }
}

void GridRows::setExpanded(std::size_t group, bool expand)
{
    if (group >= groups_.size()) return;
    if (expand)
        expanded_.insert(groups_[group].key);
    else
        expanded_.erase(groups_[group].key);
    buildDisplay();
}

std::vector<std::string> GridRows::distinctValues(int column) const
{
    std::vector<std::string> values;
    const int n = rows_.rowCount();
    if (rows_.fields()[static_cast<std::size_t>(column)].kind == FieldKind::Text) {
        // Distinct texts by hash first (a million rows hold a few thousand values), then sorted.
        std::unordered_set<std::string_view> seen;
        for (int r = 0; r < n; ++r)
            if (!rows_.isNull(r, column)) seen.insert(rows_.text(r, column));
        std::vector<std::string_view> sorted(seen.begin(), seen.end());
        std::sort(sorted.begin(), sorted.end());
        values.assign(sorted.begin(), sorted.end());
        return values;
    }
    const bool integer = rows_.fields()[static_cast<std::size_t>(column)].kind == FieldKind::Integer;
    std::vector<double> numbers;
    numbers.reserve(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r)
        if (!rows_.isNull(r, column)) numbers.push_back(integer ? rows_.integer(r, column) : rows_.floating(r, column));
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    values.reserve(numbers.size());
    for (double v : numbers) values.push_back(integer ? std::to_string(static_cast<std::int32_t>(v)) : formatGeneral(v, rows_.numberFormat()));
    return values;
}

std::optional<std::int64_t> GridRows::sum(int column) const
{
    return sumOf(column, 0, visible_.size());
}

std::optional<std::int64_t> GridRows::sumOf(int column, std::size_t first, std::size_t last) const
{
    if (first >= last) return std::nullopt;
    std::int64_t total = 0;
    for (std::size_t i = first; i < last; ++i) {
        const int r = static_cast<int>(visible_[i]);
        if (!rows_.isNull(r, column)) total = addExact(total, toCurrency(rows_.floating(r, column)));
    }
    return total;
}

}  // namespace kavro
