/*
 * Tests filter conditions against cells of a TableSnapshot. matchesLike does the wildcard
 * matching, CompiledCondition reads a condition's value once as its column's kind and then tests
 * rows with holds, and FilterNode::fromColumnFilter turns a column's own filter into the same test
 * built from where, anyOf and allOf nodes. A value that will not parse is handled in the
 * constructor, so holds never parses.
 */
#include "core/rows/filters.h"

#include "core/common/exception.h"

namespace kavro {

// Worked example: text "abc", pattern "a*c". The 'a' matches; '*' sets star=1, mark=1; 'b' against
// 'c' fails, so p goes back to 2 and t to 2; 'c' matches; p ends at 3, which is the pattern's
// size, so the result is true.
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
            // On a mismatch after a star, the star takes in one more character and matching
            // resumes just after it.
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

CompiledCondition::CompiledCondition(const TableSnapshot& rows, int column, FilterCondition condition)
    : column_(column), kind_(rows.fields()[static_cast<std::size_t>(column)].kind), condition_(std::move(condition))
{
    // A text column compares the value as text, so nothing is parsed.
    if (kind_ == FieldKind::Text) return;
    try {
        number_ = parseFloat(condition_.value, rows.numberFormat());
    } catch (const Exception&) {
        // With number_ empty, holds gives true only for NotEquals and false for every comparing
        // operator.
        number_.reset();  // a letter against a number column: no cell compares
    }
}

bool CompiledCondition::holds(const TableSnapshot& rows, int row) const
{
    using Op = FilterCondition::Op;
    const Op op = condition_.op;
    const bool blank = isBlank(rows, row, column_);
    if (op == Op::Blank) return blank;
    if (op == Op::NonBlank) return !blank;
    if (op == Op::Like || op == Op::NotLike) {
        // A null text cell is matched as the empty text, so "*" matches it. A number column
        // matches its cell as asString formats it.
        if (kind_ == FieldKind::Text) return matchesLike(blank ? std::string_view() : rows.text(row, column_), condition_.value) == (op == Op::Like);
        return matchesLike(rows.asString(row, column_), condition_.value) == (op == Op::Like);
    }
    // A blank cell holds only for NotEquals with a non-empty value; Equals and the ordering
    // operators are false on it.
    if (blank) return op == Op::NotEquals && !condition_.value.empty();
    // The cell compared with the value as the column's kind; without a number, nothing compares.
    int cmp;
    if (kind_ == FieldKind::Text) {
        const int c = rows.text(row, column_).compare(condition_.value);
        // Reduces compare's result to -1, 0 or 1; texts compare byte by byte.
        cmp = c < 0 ? -1 : c > 0;
    } else {
        if (!number_) return op == Op::NotEquals;
        const double x = kind_ == FieldKind::Integer ? rows.integer(row, column_) : rows.floating(row, column_);
        cmp = x < *number_ ? -1 : x > *number_;
    }
    switch (op) {
    case Op::Equals: return cmp == 0;
    case Op::NotEquals: return cmp != 0;
    case Op::Less: return cmp < 0;
    case Op::LessOrEqual: return cmp <= 0;
    case Op::Greater: return cmp > 0;
    case Op::GreaterOrEqual: return cmp >= 0;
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
        // A single value gives one condition instead of a group of one.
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
    // Reached only for a kind outside the enumeration; the default node is a condition with column
    // -1, which RowFilter never lets hold.
    return {};
}

}  // namespace kavro
