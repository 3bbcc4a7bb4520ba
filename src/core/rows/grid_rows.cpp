/*
 * GridRows holds a TableSnapshot and the user's GridChoices, and derives from them, in this order:
 * order_ (every row sorted), visible_ (the sorted rows the filters let through, ordered again by
 * the grouping columns), groups_ with their sums, and display_ (the group headers and rows
 * listed). reset rebuilds every stage; choose compares the new choices with the applied ones and
 * redoes only the stages from the first one that changed. Sorts are stable counting sorts on text
 * ranks from the shared TextColumns and radix sorts on 64-bit number keys. Sums are added in
 * WideSum and narrowed to AmountSum, which records an overflow instead of wrapping.
 */
#include "core/rows/grid_rows.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <functional>
#include <numeric>
#include <utility>

#include "core/common/exact_sum.h"

namespace kavro {
namespace {

// Marks a row without text in a TextColumn's ids; innermostOf below reuses it to mean a row in no
// group.
constexpr std::uint32_t kNoText = TextColumn::kNoText;

}  // namespace

// Keeps the present choices for the new rows.
void GridRows::reset(TableSnapshot rows)
{
    reset(std::move(rows), choices_);
}

void GridRows::reset(TableSnapshot rows, GridChoices choices)
{
    rows_ = std::move(rows);
    // Built anew for each snapshot, since its per-row ids index rows_; text columns are taken from
    // it with get wherever sorting, filtering or grouping needs one.
    textColumns_ = std::make_shared<TextColumns>(rows_);
    choices_ = std::move(choices);
    // One entry per row; applySort fills it with 0..n-1 and then sorts it.
    order_.resize(static_cast<std::size_t>(rows_.rowCount()));
    applySort();
    applyFilters();
}

void GridRows::choose(const GridChoices& choices)
{
    const auto& asked = choices.sorts;
    const auto& done = choices_.sorts;
    // The new sorts extend the applied list: for example, done [(2,asc)] and asked
    // [(2,asc),(5,desc)] sort only by column 5, on the present order. Any other change, including
    // removing or replacing a sort, sorts again from table order.
    const bool moreSorts = asked.size() >= done.size() && std::equal(done.begin(), done.end(), asked.begin());
    const bool sameFilters = choices.filters == choices_.filters && choices.expression == choices_.expression;
    // Grouping re-sorts visible_, so a grouping change needs the filter pass as well.
    bool refilter = !sameFilters || choices.grouping != choices_.grouping;
    const bool regroup = choices.groupSums != choices_.groupSums;
    const bool redisplay = choices.expanded != choices_.expanded;
    const std::size_t from = done.size();
    choices_ = choices;
    if (!moreSorts) {
        applySort();
        refilter = true;
    } else {
        // From the present order, so rows equal in this column keep the order of the last sort.
        for (std::size_t i = from; i < asked.size(); ++i) sortByColumn(order_, asked[i].first, asked[i].second);
        // A new sort changes the order of visible_, so the filter pass reruns.
        refilter = refilter || from < asked.size();
    }
    if (refilter)
        applyFilters(sameFilters && !regroup);
    else if (regroup)
        applyGrouping();
    else if (redisplay)
        buildDisplay();
}

void GridRows::sortBy(int column, bool ascending)
{
    // Added after the earlier sorts; in choose's extending path a stable sort on the present order
    // makes this column the main key, and the earlier sorts break its ties.
    change([&](GridChoices& next) { next.sorts.emplace_back(column, ascending); });
}

void GridRows::applySort()
{
    // Back to table order first, so rows that tie in the sort column keep table order.
    std::iota(order_.begin(), order_.end(), 0u);
    if (const auto column = choices_.sortColumn()) sortByColumn(order_, *column, choices_.sortAscending());
}

std::uint64_t GridRows::numberKey(int row, int column) const
{
    if (rows_.isNull(row, column)) return 0;
    double value = rows_.fields()[static_cast<std::size_t>(column)].kind == FieldKind::Integer ? rows_.integer(row, column)
                                                                                                 : rows_.floating(row, column);
    // Without this, -0.0, which has the sign bit set, would key as 0x7FFF... and sort apart from
    // 0.0.
    if (value == 0) value = 0;  // -0 ties with 0
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return bits >> 63 ? ~bits : bits | std::uint64_t{1} << 63;  // never 0: that is no value
}

// Sorts the given order, all rows or a subset, by one column; both paths are stable, so rows equal
// in the column keep their order.
void GridRows::sortByColumn(std::vector<std::uint32_t>& order, int column, bool ascending) const
{
    if (order.empty()) return;
    if (rows_.fields()[static_cast<std::size_t>(column)].kind == FieldKind::Text) {
        // The rows are placed by their text's rank (a stable counting sort), so no two rows'
        // texts are compared. Without value first ascending, last descending.
        const std::shared_ptr<const TextColumn> texts = textColumn(column);
        const std::size_t k = texts->texts.size();
        std::vector<std::uint32_t> rank(k);
        // Example: k=3 and byText [2,0,1]. Ascending gives rank[2]=1, rank[0]=2, rank[1]=3 and
        // null rank 0. Descending gives rank[2]=2, rank[0]=1, rank[1]=0 and null rank 3. Ranks
        // therefore run from 0 to k.
        for (std::size_t i = 0; i < k; ++i) rank[texts->byText[i]] = static_cast<std::uint32_t>(ascending ? i + 1 : k - 1 - i);
        const std::uint32_t nullRank = ascending ? 0 : static_cast<std::uint32_t>(k);
        std::vector<std::uint32_t> keys(order.size());
        // k+2 slots: ranks 0..k, each counted one slot ahead, so the prefix sum leaves each rank's
        // first position in its own slot.
        std::vector<std::uint32_t> start(k + 2, 0);
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::uint32_t id = texts->ids[order[i]];
            keys[i] = id == kNoText ? nullRank : rank[id];
            ++start[keys[i] + 1];
        }
        std::partial_sum(start.begin(), start.end(), start.begin());
        std::vector<std::uint32_t> sorted(order.size());
        // Rows are placed in their input order within a rank, which keeps the sort stable.
        for (std::size_t i = 0; i < order.size(); ++i) sorted[start[keys[i]]++] = order[i];
        order = std::move(sorted);
        return;
    }
    // Cells read in table order lie one after the other in memory; in a sorted order they are
    // scattered. For most of the table, every row's key is read first and then looked up.
    const bool readAll = order.size() * 2 >= static_cast<std::size_t>(rows_.rowCount());
    // Numbers: each value becomes an unsigned key in the same order (cells without value lowest),
    // and the rows are placed by a stable radix sort on it, 16 bits a pass.
    const auto keyOf = [&](std::uint32_t r) {
        const std::uint64_t key = numberKey(static_cast<int>(r), column);
        // Flipping every key reverses their order, and a null (0) becomes the largest, so
        // descending puts nulls last, as the text path does.
        return ascending ? key : ~key;
    };
    std::vector<std::uint64_t> keys(order.size());
    if (readAll) {
        std::vector<std::uint64_t> rowKeys(static_cast<std::size_t>(rows_.rowCount()));
        for (std::uint32_t r = 0; r < rowKeys.size(); ++r) rowKeys[r] = keyOf(r);
        for (std::size_t i = 0; i < order.size(); ++i) keys[i] = rowKeys[order[i]];
    } else {
        for (std::size_t i = 0; i < order.size(); ++i) keys[i] = keyOf(order[i]);
    }
    std::vector<std::uint64_t> otherKeys(order.size());
    std::vector<std::uint32_t> otherOrder(order.size());
    std::vector<std::uint32_t> count(1u << 16);
    // Four stable passes of 16 bits, least significant first; after the last pass the keys are in
    // full order.
    for (int shift = 0; shift < 64; shift += 16) {
        std::fill(count.begin(), count.end(), 0u);
        for (std::uint64_t key : keys) ++count[key >> shift & 0xffff];
        // A pass in which every key has the same digit would move nothing, so its copy is skipped.
        if (*std::max_element(count.begin(), count.end()) == keys.size()) continue;  // one digit: nothing moves
        std::uint32_t at = 0;
        // Turns the counts into start positions: counts [2,0,3] become [0,2,2].
        for (std::uint32_t& c : count) at += std::exchange(c, at);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::uint32_t to = count[keys[i] >> shift & 0xffff]++;
            otherKeys[to] = keys[i];
            otherOrder[to] = order[i];
        }
        keys.swap(otherKeys);
        // Swapping the vectors leaves each pass's result in the caller's order, whatever the
        // number of passes run.
        order.swap(otherOrder);
    }
}

namespace {

// The filters of a grid made ready for many rows: conditions compiled once, looked up per row.
class RowFilter {
public:
    // With `texts`, a filter on a text column is worked out once per distinct text of the column
    // (on a row that holds it) and then looked up per row.
    RowFilter(const TableSnapshot& rows, const GridChoices& choices, TextColumns* texts = nullptr) : rows_(rows)
    {
        // Each column filter becomes a Column; its conditions are compiled once, and only a Custom
        // filter reads them.
        for (const auto& [column, filter] : choices.filters) {
            Column c{column, rows.fields()[static_cast<std::size_t>(column)].kind, filter, {}, {}, {}, false};
            for (const FilterCondition& condition : filter.conditions) c.conditions.emplace_back(rows, column, condition);
            if (texts && c.kind == FieldKind::Text) {
                c.text = texts->get(column);
                c.passesText.reserve(c.text->texts.size());
                // firstRow holds one row per text id; the verdict on that row stands for every row
                // with the same text. A 100000-row column with 12 distinct texts is tested 12
                // times.
                for (std::uint32_t row : c.text->firstRow) c.passesText.push_back(passes(c, static_cast<int>(row)));
                // When no row lacks text (nullRow negative), passesNoText is false.
                c.passesNoText = c.text->nullRow >= 0 && passes(c, c.text->nullRow);
            }
            columns_.push_back(std::move(c));
        }
        if (choices.expression) expression_ = compile(*choices.expression);
    }
    bool empty() const { return columns_.empty() && !expression_; }

    bool passes(int row) const
    {
        // The expression and every column filter must all hold.
        if (expression_ && !holds(*expression_, row)) return false;
        for (const Column& c : columns_) {
            if (c.text) {
                const std::uint32_t id = c.text->ids[static_cast<std::size_t>(row)];
                if (!(id == kNoText ? c.passesNoText : c.passesText[id])) return false;
            } else if (!passes(c, row)) {
                return false;
            }
        }
        return true;
    }

private:
    struct Column {
        int column;
        FieldKind kind;
        ColumnFilter filter;
        std::vector<CompiledCondition> conditions;
        std::shared_ptr<const TextColumn> text;  // when worked out per text:
        std::vector<char> passesText;            // per id
        bool passesNoText;
    };
    struct Node {
        bool isGroup = false;
        bool joinWithOr = false;
        std::vector<Node> children;
        std::optional<CompiledCondition> condition;  // none on a condition without column: it never holds
    };

    Node compile(const FilterNode& node) const
    {
        Node n{node.isGroup, node.joinWithOr, {}, {}};
        if (!node.isGroup && node.column >= 0) n.condition.emplace(rows_, node.column, node.condition);
        for (const FilterNode& child : node.children) n.children.push_back(compile(child));
        return n;
    }

    bool holds(const Node& node, int row) const
    {
        // A condition node without a compiled condition never holds.
        if (!node.isGroup) return node.condition && node.condition->holds(rows_, row);
        if (node.children.empty()) return true;
        for (const Node& child : node.children)
            if (holds(child, row) == node.joinWithOr) return node.joinWithOr;
        return !node.joinWithOr;
    }

    bool passes(const Column& c, int row) const
    {
        const int column = c.column;
        const std::vector<std::string>& values = c.filter.values;
        switch (c.filter.kind) {
        case ColumnFilter::Kind::Values:
            if (c.kind == FieldKind::Text) {
                // A null text cell compares as the empty text, so "" among the values lets null
                // cells through.
                const std::string_view text = rows_.isNull(row, column) ? std::string_view() : rows_.text(row, column);
                return std::find(values.begin(), values.end(), text) != values.end();
            }
            if (c.kind == FieldKind::Integer) {
                // Compared as the cell reads ("7", "-1"), without making its text per row.
                if (rows_.isNull(row, column)) return false;
                char digits[16];
                // Writes the integer the way the cell reads, so -1 becomes "-1", and compares it
                // without building a string per row.
                const auto end = std::to_chars(digits, digits + sizeof digits, rows_.integer(row, column)).ptr;
                const std::string_view text(digits, static_cast<std::size_t>(end - digits));
                return std::find(values.begin(), values.end(), text) != values.end();
            }
            return std::find(values.begin(), values.end(), rows_.asString(row, column)) != values.end();
        case ColumnFilter::Kind::Blanks: return isBlank(rows_, row, column);
        case ColumnFilter::Kind::NonBlanks: return !isBlank(rows_, row, column);
        case ColumnFilter::Kind::Custom: {
            // And starts from true, or from false; with no conditions an and filter passes every
            // row and an or filter none.
            bool ok = !c.filter.joinWithOr;
            for (const CompiledCondition& condition : c.conditions) {
                const bool holds = condition.holds(rows_, row);
                ok = c.filter.joinWithOr ? ok || holds : ok && holds;
            }
            return ok;
        }
        }
        return false;
    }

    // A reference: each RowFilter is built and used within one call, on the snapshot it reads.
    const TableSnapshot& rows_;
    std::vector<Column> columns_;
    std::optional<Node> expression_;
};

}  // namespace

void GridRows::setFilter(int column, ColumnFilter filter)
{
    change([&](GridChoices& next) { next.filters[column] = std::move(filter); });
}

void GridRows::clearFilter(int column)
{
    change([&](GridChoices& next) { next.filters.erase(column); });
}

void GridRows::clearFilters()
{
    change([&](GridChoices& next) {
        next.filters.clear();
        next.expression.reset();
    });
}

void GridRows::setFilterExpression(std::optional<FilterNode> expression)
{
    change([&](GridChoices& next) { next.expression = std::move(expression); });
}

void GridRows::applyFilters(bool sameRows)
{
    // Passing textColumns_ lets a filter on a text column be worked out once per distinct text.
    const RowFilter filter(rows_, choices_, textColumns_.get());
    if (filter.empty()) {
        visible_ = order_;
    } else {
        visible_.clear();
        for (std::uint32_t r : order_)
            if (filter.passes(static_cast<int>(r))) visible_.push_back(r);
    }
    // Grouped: ordered by the grouped columns, innermost first; stable sorts leave the rows
    // grouped level by level, in the sort order within a group.
    for (auto level = choices_.grouping.rbegin(); level != choices_.grouping.rend(); ++level) sortByColumn(visible_, *level, true);
    applyGrouping(sameRows);
}

// Returns choices under which every given table row is shown. Each column filter, and the
// expression, is tried on its own and dropped if it hides any of the rows; then every group on the
// rows' paths is expanded.
GridChoices GridRows::choicesShowing(const std::vector<std::uint32_t>& tableRows) const
{
    GridChoices next = choices_;
    const auto leavesOut = [&](const GridChoices& only) {
        const RowFilter filter(rows_, only);
        return std::any_of(tableRows.begin(), tableRows.end(), [&](std::uint32_t r) { return !filter.passes(static_cast<int>(r)); });
    };
    for (auto f = next.filters.begin(); f != next.filters.end();) {
        GridChoices only;
        only.filters.insert(*f);
        f = leavesOut(only) ? next.filters.erase(f) : std::next(f);
    }
    if (next.expression) {
        GridChoices only;
        only.expression = next.expression;
        if (leavesOut(only)) next.expression.reset();
    }
    for (std::uint32_t r : tableRows) {
        std::string key;
        for (int column : next.grouping) {
            key += groupKeyPart(column, static_cast<int>(r));
            // The key grows level by level, so both the outer group's key and each inner one's are
            // expanded.
            next.expanded.insert(key);
        }
    }
    return next;
}

std::shared_ptr<const TextColumn> GridRows::textColumn(int column) const
{
    return textColumns_->get(column);
}

std::string GridRows::groupKeyPart(int column, int row) const
{
    // A key part is a 0x1f separator, the column number, '=' and the cell's text; a null cell gets
    // a 0x1e marker instead of its text.
    return '\x1f' + std::to_string(column) + '=' + (rows_.isNull(row, column) ? "\x1e" : rows_.asString(row, column));
}

void GridRows::setGrouping(std::vector<int> columns)
{
    change([&](GridChoices& next) { next.grouping = std::move(columns); });
}

void GridRows::setGroupSums(std::vector<int> columns)
{
    change([&](GridChoices& next) { next.groupSums = std::move(columns); });
}

void GridRows::applyGrouping(bool sameRows)
{
    groups_.clear();
    display_.clear();
    const std::vector<int>& levels = choices_.grouping;
    const std::vector<int>& summed = choices_.groupSums;
    if (levels.empty()) {
        // Without grouping only the totals are needed; they are recomputed unless the rows are the
        // same and one total exists per summed column.
        if (!sameRows || totals_.size() != summed.size()) computeTotals();
        return;
    }
    const std::size_t n = visible_.size();
    // Rows in sorted order lie scattered over the records. For most of the table, what the pass
    // compares is read first in table order (a text's number, a number's key), and the amounts
    // are added in table order after it.
    const bool readAll = n * 2 >= static_cast<std::size_t>(rows_.rowCount());
    struct Level {
        std::shared_ptr<const TextColumn> texts;  // a text column: its numbers are compared
        std::vector<std::uint64_t> keys;          // a number column read in table order
        std::uint64_t previous = 0;
    };
    std::vector<Level> read(levels.size());
    for (std::size_t level = 0; level < levels.size(); ++level) {
        const int column = levels[level];
        // A text level compares its TextColumn ids, which are already per row; a number level's
        // keys are read in table order only when most of the table is visible.
        if (rows_.fields()[static_cast<std::size_t>(column)].kind == FieldKind::Text) {
            read[level].texts = textColumn(column);
        } else if (readAll) {
            read[level].keys.resize(static_cast<std::size_t>(rows_.rowCount()));
            for (std::size_t r = 0; r < read[level].keys.size(); ++r) read[level].keys[r] = numberKey(static_cast<int>(r), column);
        }
    }
    const auto valueAt = [&](std::size_t level, int row) -> std::uint64_t {
        const Level& l = read[level];
        if (l.texts) return l.texts->ids[static_cast<std::size_t>(row)];
        return l.keys.empty() ? numberKey(row, levels[level]) : l.keys[static_cast<std::size_t>(row)];
    };
    // One pass over the rows: where each level's value changes, and the sums of the innermost
    // groups (an outer group adds up those of its subgroups).
    std::vector<std::vector<char>> startsGroup(levels.size(), std::vector<char>(n, 0));
    std::vector<std::vector<WideSum>> innermostSums(summed.size());
    // Per table row, the index of its innermost group, or kNoText for a row that is not visible;
    // it is only built when the sums are added in table order.
    std::vector<std::uint32_t> innermostOf(readAll && !summed.empty() ? static_cast<std::size_t>(rows_.rowCount()) : 0, kNoText);
    std::uint32_t innermostGroups = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int row = static_cast<int>(visible_[i]);
        // Example: levels A and B with rows (x,1) and (y,1). At the second row A changes, so B
        // starts a group there too, although its value is the same.
        bool changed = i == 0;  // a change at a level starts a group at every level below it
        for (std::size_t level = 0; level < levels.size(); ++level) {
            const std::uint64_t value = valueAt(level, row);
            changed = changed || value != read[level].previous;
            read[level].previous = value;
            startsGroup[level][i] = changed;
        }
        // After the loop, changed is the last level's flag, so this counts the innermost groups.
        innermostGroups += changed;
        if (readAll) {
            if (!innermostOf.empty()) innermostOf[static_cast<std::size_t>(row)] = innermostGroups - 1;
            // In this mode the amounts are added after the pass, in table order.
            continue;
        }
        for (std::size_t s = 0; s < summed.size(); ++s) {
            // A new innermost group opens a new sum, and each row adds to the latest one.
            if (changed) innermostSums[s].emplace_back();
            addAmount(innermostSums[s].back(), row, summed[s]);
        }
    }
    if (readAll) {
        for (std::size_t s = 0; s < summed.size(); ++s) {
            innermostSums[s].assign(innermostGroups, {});
            for (std::size_t r = 0; r < innermostOf.size(); ++r)
                if (innermostOf[r] != kNoText) addAmount(innermostSums[s][innermostOf[r]], static_cast<int>(r), summed[s]);
        }
    }
    // Groups depth first: a group, then its subgroups. Each adds its sums to `outer`'s.
    std::size_t innermost = 0;
    // A sum that fits in 64 bits keeps its value; otherwise the value is empty and the overflow
    // flag is set.
    const auto narrowed = [](const WideSum& sum) {
        const std::optional<std::int64_t> value = sum.narrowed();
        return AmountSum{value, !value};
    };
    // Cuts [first, last) of visible_ wherever startsGroup is set at this level. Each group is
    // pushed before its subgroups, so groups_ is depth first. A group takes its sums from its
    // subgroups, or, at the last level, from the next innermost sum. Both the pass above and this
    // walk go through visible_ front to back, so innermost stays in step.
    std::function<void(std::size_t, std::size_t, std::size_t, const std::string&, std::vector<WideSum>&)> split =
        [&](std::size_t level, std::size_t first, std::size_t last, const std::string& keyPrefix, std::vector<WideSum>& outer) {
            const int column = levels[level];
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
                g.key = keyPrefix + groupKeyPart(column, row);
                // Copied because g is moved into groups_ on the next line.
                const std::string key = g.key;
                // An index and not a reference, because pushing the subgroups may reallocate
                // groups_.
                const std::size_t at = groups_.size();
                groups_.push_back(std::move(g));
                std::vector<WideSum> sums(summed.size());
                if (level + 1 < levels.size()) {
                    split(level + 1, start, end, key, sums);
                } else {
                    for (std::size_t s = 0; s < summed.size(); ++s) sums[s] = innermostSums[s][innermost];
                    ++innermost;
                }
                for (std::size_t s = 0; s < summed.size(); ++s) {
                    groups_[at].sums.push_back(narrowed(sums[s]));
                    outer[s].add(sums[s]);
                }
                start = end;
            }
        };
    std::vector<WideSum> all(summed.size());
    split(0, 0, n, {}, all);
    // The totals over all rows let through are the top groups' sums added up.
    totals_.assign(summed.size(), {});
    // With no visible rows the totals stay default.
    for (std::size_t s = 0; s < summed.size() && n > 0; ++s) totals_[s] = narrowed(all[s]);
    buildDisplay();
}

void GridRows::buildDisplay()
{
    display_.clear();
    const std::size_t levels = choices_.grouping.size();
    // Groups are depth first; a group is listed when every group above it is expanded.
    std::vector<bool> open(levels + 1, true);
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        const RowGroup& g = groups_[i];
        const auto level = static_cast<std::size_t>(g.level);
        // Its subgroups are listed when it is, and open (else an earlier open group's would say).
        open[level + 1] = open[level] && expanded(g);
        if (!open[level]) continue;
        display_.push_back({true, static_cast<std::uint32_t>(i)});
        // Rows are listed only under an open group at the last level.
        if (open[level + 1] && level + 1 == levels)
            for (std::size_t r = g.first; r < g.last; ++r) display_.push_back({false, visible_[r]});
    }
}

// Ignores an index past the groups. Expansion is kept by group key, so it follows the group when
// groups_ is rebuilt.
void GridRows::setExpanded(std::size_t group, bool expand)
{
    if (group >= groups_.size()) return;
    change([&](GridChoices& next) {
        if (expand)
            next.expanded.insert(groups_[group].key);
        else
            next.expanded.erase(groups_[group].key);
    });
}

// Gives the display line of a table row, or of the nearest visible row when the filters hide it;
// -1 when nothing is visible or no listed line holds it.
int GridRows::displayRowOf(std::uint32_t tableRow) const
{
    if (visible_.empty()) return -1;
    auto at = std::find(visible_.begin(), visible_.end(), tableRow);
    if (at == visible_.end()) {
        // Left out by the filters: the nearest row let through, looking both ways in the sort order.
        std::vector<bool> shown(order_.size(), false);
        for (std::uint32_t r : visible_) shown[r] = true;
        // p is the row's place in the sort order; for a row not in order_, p equals the size, the
        // loop does not run, and the first visible row is used.
        const auto p = static_cast<std::size_t>(std::find(order_.begin(), order_.end(), tableRow) - order_.begin());
        std::uint32_t nearest = visible_.front();
        // Looks one step before and then one step after at each distance, so at equal distance the
        // earlier row wins.
        for (std::size_t d = 1; p < order_.size() && d < order_.size(); ++d) {
            if (d <= p && shown[order_[p - d]]) {
                nearest = order_[p - d];
                break;
            }
            if (p + d < order_.size() && shown[order_[p + d]]) {
                nearest = order_[p + d];
                break;
            }
        }
        at = std::find(visible_.begin(), visible_.end(), nearest);
    }
    const auto i = static_cast<std::size_t>(at - visible_.begin());
    // Ungrouped, a row's line is its position in visible_.
    if (choices_.grouping.empty()) return static_cast<int>(i);
    // Its own line when its groups are open, else the innermost listed group that holds it.
    int holder = -1;
    for (std::size_t line = 0; line < display_.size(); ++line) {
        const DisplayRow& d = display_[line];
        if (!d.isGroup) {
            if (d.index == *at) return static_cast<int>(line);
        } else if (groups_[d.index].first <= i && i < groups_[d.index].last) {
            holder = static_cast<int>(line);
        }
    }
    return holder;
}

int GridRows::displayRowOfGroup(const std::string& key) const
{
    for (std::size_t line = 0; line < display_.size(); ++line)
        if (display_[line].isGroup && groups_[display_[line].index].key == key) return static_cast<int>(line);
    return -1;
}

// Counts the capacity of this object's vectors and of the groups' strings and sums; the snapshot
// and the text columns are not included.
std::size_t GridRows::memoryBytes() const
{
    std::size_t bytes = (order_.capacity() + visible_.capacity()) * sizeof(std::uint32_t) + display_.capacity() * sizeof(DisplayRow) +
                        groups_.capacity() * sizeof(RowGroup);
    for (const RowGroup& g : groups_) bytes += g.sums.capacity() * sizeof(g.sums[0]) + g.value.capacity() + g.key.capacity();
    return bytes;
}

// Texts come in text order through byText. Numbers come sorted and without duplicates, and nulls
// are left out; integers are written with to_string, other numbers with formatGeneral.
std::vector<std::string> GridRows::distinctValues(int column) const
{
    std::vector<std::string> values;
    const int n = rows_.rowCount();
    if (rows_.fields()[static_cast<std::size_t>(column)].kind == FieldKind::Text) {
        const std::shared_ptr<const TextColumn> texts = textColumn(column);
        values.reserve(texts->texts.size());
        for (std::uint32_t id : texts->byText) values.emplace_back(texts->texts[id]);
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
    const auto& summed = choices_.groupSums;
    const auto kept = std::find(summed.begin(), summed.end(), column);
    // The cached total is used only when the column is summed and one total exists per summed
    // column; otherwise the visible rows are summed here.
    if (kept == summed.end() || totals_.size() != summed.size()) return sumOf(column, 0, visible_.size());
    const AmountSum& total = totals_[static_cast<std::size_t>(kept - summed.begin())];
    // An overflow is reported the same way sumOf reports it.
    if (total.overflow) throw EOverflow("Floating point overflow");
    return total.value;
}

void GridRows::computeTotals()
{
    // One pass over the rows for all the summed columns.
    const std::vector<int>& summed = choices_.groupSums;
    totals_.assign(summed.size(), {});
    if (visible_.empty()) return;
    std::vector<WideSum> sums(summed.size());
    const auto add = [&](int row) {
        for (std::size_t s = 0; s < summed.size(); ++s) addAmount(sums[s], row, summed[s]);
    };
    // Past half the table, the rows are read in table order, marked in a bitmap, and not in sorted
    // order.
    if (visible_.size() * 2 >= static_cast<std::size_t>(rows_.rowCount())) {
        // Most of the table: in table order, where the records lie one after the other.
        std::vector<bool> shown(static_cast<std::size_t>(rows_.rowCount()), false);
        for (std::uint32_t r : visible_) shown[r] = true;
        for (std::size_t r = 0; r < shown.size(); ++r)
            if (shown[r]) add(static_cast<int>(r));
    } else {
        for (std::uint32_t r : visible_) add(static_cast<int>(r));
    }
    for (std::size_t s = 0; s < summed.size(); ++s) {
        const std::optional<std::int64_t> value = sums[s].narrowed();
        // A value that does not fit leaves it empty and sets the overflow flag.
        totals_[s] = {value, !value};
    }
}

void GridRows::addAmount(WideSum& sum, int row, int column) const
{
    // A null cell adds nothing.
    if (rows_.isNull(row, column)) return;
    try {
        sum.add(toCurrency(rows_.floating(row, column)));
    } catch (const EOverflow&) {
        sum.beyond = true;  // an amount too large for the currency reading: no sum holds it
    }
}

// Sums positions [first, last) of visible_; an empty range gives no value, and a sum that does not
// fit in 64 bits throws EOverflow.
std::optional<std::int64_t> GridRows::sumOf(int column, std::size_t first, std::size_t last) const
{
    if (first >= last) return std::nullopt;
    WideSum total;
    for (std::size_t i = first; i < last; ++i) addAmount(total, static_cast<int>(visible_[i]), column);
    const std::optional<std::int64_t> value = total.narrowed();
    if (!value) throw EOverflow("Floating point overflow");
    return value;
}

}  // namespace kavro
