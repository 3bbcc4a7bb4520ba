/*
 * Runs a GridRows through random rounds of choices and checks each outcome against plain
 * row-by-row work, trapping on any broken rule. Draw turns one seed into the whole stream of
 * numbers, and Chooser shares it by reference, so a seed replays a run exactly. Chooser builds
 * sorts, filters, an expression, grouping, sums and open groups, mostly from values the snapshot's
 * cells actually hold. checkShown verifies the visible rows, the group tree, the sums and the line
 * count. exerciseGridChoices applies the choices in turn and afresh, compares the two, toggles
 * groups, brings rows into view and checks distinct values.
 */
#include "fuzz/grid_choices_fuzz.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/common/exact_sum.h"
#include "core/rows/grid_rows.h"

namespace kavro::fuzz {
namespace {

// A broken rule stops the process with a trap, not an exception, so the EOverflow catch blocks in
// checkShown can never absorb a failed check.
void require(bool rule)
{
    if (!rule) __builtin_trap();
}

// splitmix64: a whole stream of choices from one seed.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        // Each call advances the state by a fixed step and then mixes it, so equal seeds always
        // give equal streams.
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }
    // Gives 0 when n is 0 or less, otherwise 0 to n-1; for example, below(4) yields 0, 1, 2 or 3.
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool coin() { return next() & 1; }

private:
    std::uint64_t state_;
};

class Chooser {
public:
    Chooser(const TableSnapshot& rows, Draw& draw) : rows_(rows), draw_(draw) {}

    int column() { return draw_.below(columns()); }
    // Mostly a value of the column as a cell reads, sometimes a text no cell or any cell reads.
    std::string value(int column)
    {
        static const char* const kOthers[] = {"", "0", "1", "-1", "9,00", "10.00", "*", "?", "1*", "a?c", "1e400"};
        // Draws a fixed text one time in four, and always does so when there are no rows to read
        // from.
        if (rows_.rowCount() == 0 || draw_.below(4) == 0) return kOthers[draw_.below(static_cast<int>(std::size(kOthers)))];
        const int row = draw_.below(rows_.rowCount());
        // A null cell yields the empty string, which is also one of the fixed texts.
        return rows_.isNull(row, column) ? std::string() : rows_.asString(row, column);
    }
    FilterCondition condition(int column)
    {
        // The operator is any enumerator whose value lies from 0 through NonBlank.
        return {static_cast<FilterCondition::Op>(draw_.below(static_cast<int>(FilterCondition::Op::NonBlank) + 1)), value(column)};
    }
    ColumnFilter filter(int column)
    {
        // Each of the four filter kinds is equally likely.
        switch (draw_.below(4)) {
        case 0: {
            std::vector<std::string> values{value(column)};
            if (draw_.coin()) values.push_back(value(column));
            return ColumnFilter::oneOf(values);
        }
        case 1: return ColumnFilter::blanks();
        case 2: return ColumnFilter::nonBlanks();
        default: {
            std::vector<FilterCondition> conditions{condition(column)};
            if (draw_.coin()) conditions.push_back(condition(column));
            return ColumnFilter::custom(conditions, draw_.coin());
        }
        }
    }
    FilterNode expression(int depth)
    {
        // Ends in a single condition at depth 0, and one time in three before that.
        if (depth == 0 || draw_.below(3) == 0) {
            const int c = draw_.below(8) == 0 ? -1 : column();  // a condition without column never holds
            // A column of -1 still needs a real column to draw its value from, so column 0 is used
            // for it.
            return FilterNode::where(c, condition(std::max(c, 0)));
        }
        std::vector<FilterNode> children;
        // Draws zero to three children, so an anyOf or allOf with no children also occurs.
        for (int i = draw_.below(4); i > 0; --i) children.push_back(expression(depth - 1));
        return draw_.coin() ? FilterNode::anyOf(children) : FilterNode::allOf(children);
    }
    GridChoices choices(const GridRows& shown)
    {
        GridChoices c;
        // Zero to three sorts; the same column may be sorted more than once.
        for (int i = draw_.below(4); i > 0; --i) c.sorts.emplace_back(column(), draw_.coin());
        for (int i = draw_.below(3); i > 0; --i) {
            const int col = column();
            // Filters are keyed by column, so a repeated column replaces its earlier filter.
            c.filters[col] = filter(col);
        }
        if (draw_.below(3) == 0) c.expression = expression(3);
        for (int i = draw_.below(4); i > 0; --i) {
            const int col = column();
            // Grouping keeps each column at most once, in the order first drawn.
            if (std::find(c.grouping.begin(), c.grouping.end(), col) == c.grouping.end()) c.grouping.push_back(col);
        }
        for (int col = 0; col < columns(); ++col)
            if (rows_.fields()[static_cast<std::size_t>(col)].kind == FieldKind::Float && draw_.coin()) c.groupSums.push_back(col);
        // Some of the groups shown open, and keys no group has.
        for (const RowGroup& g : shown.groups())
            if (draw_.coin()) c.expanded.insert(g.key);
        // This key matches no group, so expanded also holds a key the grid must ignore.
        if (draw_.coin()) c.expanded.insert("\x1f" "0=none");
        return c;
    }

private:
    int columns() const { return static_cast<int>(rows_.fields().size()); }

    const TableSnapshot& rows_;
    Draw& draw_;
};

// The sum of a money column over some of the shown rows, added row by row.
std::optional<std::int64_t> plainSum(const GridRows& g, int column, std::size_t first, std::size_t last, bool& overflow)
{
    WideSum sum;
    for (std::size_t i = first; i < last; ++i) {
        const int row = static_cast<int>(g.visibleRows()[i]);
        if (g.snapshot().isNull(row, column)) continue;
        try {
            sum.add(toCurrency(g.snapshot().floating(row, column)));
        } catch (const EOverflow&) {
            // A row whose amount cannot be converted marks the whole sum as beyond range instead
            // of ending the loop.
            sum.beyond = true;
        }
    }
    const std::optional<std::int64_t> value = sum.narrowed();
    overflow = !value;
    // An empty range gives no value, even though overflow is still set from the empty sum.
    return first < last ? value : std::nullopt;
}

bool sameCell(const TableSnapshot& rows, int a, int b, int column)
{
    // Null-ness is compared as well as text, so a null cell and an empty text differ.
    return rows.isNull(a, column) == rows.isNull(b, column) && rows.asString(a, column) == rows.asString(b, column);
}

// What the rows shown must be, whatever the choices.
void checkShown(const GridRows& g)
{
    const TableSnapshot& rows = g.snapshot();
    const std::vector<std::uint32_t>& visible = g.visibleRows();
    std::vector<bool> seen(static_cast<std::size_t>(rows.rowCount()), false);
    for (std::uint32_t r : visible) {
        // Every visible row lies within the snapshot and appears only once.
        require(r < seen.size() && !seen[r]);
        seen[r] = true;
    }
    const GridChoices& c = g.choices();
    const std::vector<int>& summed = c.groupSums;
    for (std::size_t s = 0; s < summed.size(); ++s) {
        bool overflow = false;
        const auto plain = plainSum(g, summed[s], 0, visible.size(), overflow);
        try {
            // The grid's total must match the plain sum, or throw EOverflow exactly when the plain
            // sum overflowed.
            require(!overflow && g.sum(summed[s]) == plain);
        } catch (const EOverflow&) {
            require(overflow);
        }
    }
    if (c.grouping.empty()) {
        // Without grouping, each visible row takes one display line.
        require(g.displayCount() == g.visibleCount());
        return;
    }
    // Depth first: each group's rows share its value and those of the groups above; the groups of
    // a level tile the rows of the group above; sums and the lines listed follow.
    const std::size_t levels = c.grouping.size();
    std::vector<std::size_t> at(levels, 0), end(levels, 0);  // per level: where the next group starts, its parent's end
    end[0] = visible.size();
    // open[l] tells whether groups at level l are listed; the top level always is.
    std::vector<bool> open(levels + 1, true);
    int lines = 0;
    for (const RowGroup& group : g.groups()) {
        const auto level = static_cast<std::size_t>(group.level);
        require(level < levels && group.column == c.grouping[level]);
        // Before a group starts, every deeper level must have tiled the previous group completely.
        for (std::size_t below = level + 1; below < levels; ++below) require(at[below] == end[below]);
        // Groups of a level are contiguous, non-empty and stay within their parent's rows.
        require(group.first == at[level] && group.first < group.last && group.last <= end[level]);
        at[level] = group.last;
        // The next level must now tile exactly this group's rows; for a group at level 0 over rows
        // 3 to 7, its children must cover 3 up to 7.
        if (level + 1 < levels) at[level + 1] = group.first, end[level + 1] = group.last;
        // Every row of the group matches its first row on this grouping column and on each column
        // above it.
        for (std::size_t i = group.first; i < group.last; ++i)
            for (std::size_t up = 0; up <= level; ++up)
                require(sameCell(rows, static_cast<int>(visible[group.first]), static_cast<int>(visible[i]), c.grouping[up]));
        require(group.sums.size() == summed.size());
        for (std::size_t s = 0; s < summed.size(); ++s) {
            bool overflow = false;
            const auto plain = plainSum(g, summed[s], group.first, group.last, overflow);
            require(group.sums[s].overflow == overflow && (overflow || group.sums[s].value == plain));
        }
        // Listed when every group above is open.
        open[level + 1] = open[level] && g.expanded(group);
        if (!open[level]) continue;
        ++lines;
        // Rows are listed only under an innermost group that is open with all its parents; such a
        // group of 5 rows adds 1 + 5 lines.
        if (open[level + 1] && level + 1 == levels) lines += static_cast<int>(group.last - group.first);
    }
    // The last span at every level must also be fully tiled.
    for (std::size_t level = 0; level < levels; ++level) require(at[level] == end[level]);
    require(g.displayCount() == lines);
}

}  // namespace

void exerciseGridChoices(const TableSnapshot& rows, std::uint64_t seed)
{
    // With no fields, column() would return 0 and index into an empty field list.
    if (rows.fields().empty()) return;
    Draw draw(seed);
    Chooser chooser(rows, draw);
    GridRows g;
    g.reset(rows);
    for (int round = 0; round < 4; ++round) {
        // Choices are drawn from the groups g currently shows, so expanded keys refer to real
        // groups.
        const GridChoices asked = chooser.choices(g);
        // In turn from what is shown, as the grid does, and afresh: the same rows, in the same
        // order when at most one sort was asked.
        g.choose(asked);
        checkShown(g);
        GridRows fresh;
        fresh.reset(rows, asked);
        std::vector<std::uint32_t> a = g.visibleRows(), b = fresh.visibleRows();
        if (asked.sorts.size() > 1) {
            // Sorting both lists turns the check into a comparison of the same set of rows.
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
        }
        require(a == b);
        // Up to two random groups are opened or closed, and then the display is checked again.
        for (int i = 0; i < 2 && !g.groups().empty(); ++i) g.setExpanded(static_cast<std::size_t>(draw.below(static_cast<int>(g.groups().size()))), draw.coin());
        checkShown(g);
        // Some rows brought into view: each then shows on a line of its own.
        if (rows.rowCount() > 0) {
            std::vector<std::uint32_t> wanted;
            for (int i = 1 + draw.below(3); i > 0; --i) wanted.push_back(static_cast<std::uint32_t>(draw.below(rows.rowCount())));
            const GridChoices showing = g.choicesShowing(wanted);
            // choicesShowing may drop filters but never adds one or changes one that was asked.
            for (const auto& [column, filter] : showing.filters) require(asked.filters.count(column) && asked.filters.at(column) == filter);
            g.choose(showing);
            checkShown(g);
            for (std::uint32_t r : wanted) {
                const int line = g.displayRowOf(r);
                // A row that was asked for more than once is still checked each time.
                require(line >= 0 && !g.display(line).isGroup && g.display(line).index == r);
            }
        }
        // Distinct texts and integers (two amounts may read alike).
        const int column = chooser.column();
        const std::vector<std::string> values = g.distinctValues(column);
        // Non-float columns must list no value twice in a row.
        if (rows.fields()[static_cast<std::size_t>(column)].kind != FieldKind::Float)
            require(std::adjacent_find(values.begin(), values.end()) == values.end());
    }
}

}  // namespace kavro::fuzz
