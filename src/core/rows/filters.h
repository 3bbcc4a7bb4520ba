#pragma once
// The grid's filters: what one column lets through, and expressions over several columns as the
// filter builder makes them; and how a condition reads a cell: the value compared as the
// column's kind (text as text, numbers as numbers in the locale's format), blanks, and wildcards.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/table/table_rows.h"

namespace kavro {

// One condition of a custom filter on a column.
struct FilterCondition {
    enum class Op { Equals, NotEquals, Less, LessOrEqual, Greater, GreaterOrEqual, Like, NotLike, Blank, NonBlank };
    Op op = Op::Equals;
    std::string value;  // as the cell reads as text; Like takes * (any run) and ? (one character)
    bool operator==(const FilterCondition&) const = default;
};

// What a column lets through: any of a list of values, blank or non-blank cells, or one or two
// conditions joined by and / or.
struct ColumnFilter {
    enum class Kind { Values, Blanks, NonBlanks, Custom };
    Kind kind = Kind::Values;
    std::vector<std::string> values;
    std::vector<FilterCondition> conditions;  // Custom: one or two
    bool joinWithOr = false;

    // Cells that read as one of these texts.
    static ColumnFilter oneOf(std::vector<std::string> values) { return {Kind::Values, std::move(values), {}, false}; }
    static ColumnFilter blanks() { return {Kind::Blanks, {}, {}, false}; }
    static ColumnFilter nonBlanks() { return {Kind::NonBlanks, {}, {}, false}; }
    static ColumnFilter custom(std::vector<FilterCondition> conditions, bool joinWithOr = false)
    {
        return {Kind::Custom, {}, std::move(conditions), joinWithOr};
    }
    bool operator==(const ColumnFilter&) const = default;
};

// A filter over several columns, as the filter builder makes it: conditions on columns, combined
// in groups by and / or; groups nest.
struct FilterNode {
    bool isGroup = false;
    bool joinWithOr = false;           // for a group
    std::vector<FilterNode> children;  // for a group; an empty group lets every row through
    int column = -1;                   // for a condition
    FilterCondition condition;

    // A condition on a column.
    static FilterNode where(int column, FilterCondition condition) { return {false, false, {}, column, std::move(condition)}; }
    // Groups whose children must all hold, or of which one must.
    static FilterNode allOf(std::vector<FilterNode> children = {}) { return {true, false, std::move(children), -1, {}}; }
    static FilterNode anyOf(std::vector<FilterNode> children = {}) { return {true, true, std::move(children), -1, {}}; }
    // The same filter as a column's own filter would give.
    static FilterNode fromColumnFilter(int column, const ColumnFilter& filter);
    bool operator==(const FilterNode&) const = default;
};

// "*" matches any run of characters, "?" one character; letters compare exactly.
bool matchesLike(std::string_view text, std::string_view pattern);

// No value, or an empty text: a number with a value always reads as some digits.
inline bool isBlank(const TableSnapshot& rows, int row, int column)
{
    return rows.isNull(row, column) ||
           (rows.fields()[static_cast<std::size_t>(column)].kind == FieldKind::Text && rows.text(row, column).empty());
}

// A condition made ready for many rows of a column: its value is read once as the column's kind,
// so a number column parses it once (a value that is no number compares with no cell).
class CompiledCondition {
public:
    CompiledCondition(const TableSnapshot& rows, int column, FilterCondition condition);
    bool holds(const TableSnapshot& rows, int row) const;

private:
    int column_;
    FieldKind kind_;
    FilterCondition condition_;
    std::optional<double> number_;  // the value as a number, for a number column
};

}  // namespace kavro
