#include "core/rows/filters.h"

#include <optional>

#include "core/common/exception.h"

namespace kavro {

bool matchesLike(std::string_view text, std::string_view pattern)
{
    // Iterative wildcard match with one backtrack point for the last '*'.
    std::size_t t = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

namespace {

// A condition's value compared with a cell of the column's kind; nullopt when the value is not
// of that kind (a letter against a number column), which matches nothing.
std::optional<int> compareCell(const TableSnapshot& rows, int row, int column, const std::string& value)
{
    switch (rows.fields()[static_cast<std::size_t>(column)].kind) {
    case FieldKind::Text: {
        const int c = rows.text(row, column).compare(value);
        return c < 0 ? -1 : c > 0;
    }
    case FieldKind::Integer:
    case FieldKind::Float: {
        double v;
        try {
            v = parseFloat(value, rows.numberFormat());
        } catch (const Exception&) {
            return std::nullopt;
        }
        const double x = rows.fields()[static_cast<std::size_t>(column)].kind == FieldKind::Integer ? rows.integer(row, column)
                                                                                                   : rows.floating(row, column);
        return x < v ? -1 : x > v;
    }
    }
    return std::nullopt;
}

}  // namespace

bool conditionHolds(const TableSnapshot& rows, int row, int column, const FilterCondition& c)
{
    using Op = FilterCondition::Op;
    const bool blank = isBlank(rows, row, column);
    if (c.op == Op::Blank) return blank;
    if (c.op == Op::NonBlank) return !blank;
    if (c.op == Op::Like || c.op == Op::NotLike) return matchesLike(rows.asString(row, column), c.value) == (c.op == Op::Like);
    if (blank) return c.op == Op::NotEquals && !c.value.empty();
    const auto cmp = compareCell(rows, row, column, c.value);
    if (!cmp) return c.op == Op::NotEquals;
    switch (c.op) {
    case Op::Equals: return *cmp == 0;
    case Op::NotEquals: return *cmp != 0;
    case Op::Less: return *cmp < 0;
    case Op::LessOrEqual: return *cmp <= 0;
    case Op::Greater: return *cmp > 0;
    case Op::GreaterOrEqual: return *cmp >= 0;
    default: return false;
    }
}

FilterNode FilterNode::fromColumnFilter(int column, const ColumnFilter& filter)
{
    using Op = FilterCondition::Op;
    switch (filter.kind) {
    case ColumnFilter::Kind::Blanks: return where(column, {Op::Blank, {}});
    case ColumnFilter::Kind::NonBlanks: return where(column, {Op::NonBlank, {}});
    case ColumnFilter::Kind::Values: {
        if (filter.values.size() == 1) return where(column, {Op::Equals, filter.values[0]});
        FilterNode group = anyOf();
        for (const std::string& v : filter.values) group.children.push_back(where(column, {Op::Equals, v}));
        return group;
    }
    case ColumnFilter::Kind::Custom: {
        FilterNode group = filter.joinWithOr ? anyOf() : allOf();
        for (const FilterCondition& c : filter.conditions) group.children.push_back(where(column, c));
        return group;
    }
    }
    return {};
}

}  // namespace kavro
