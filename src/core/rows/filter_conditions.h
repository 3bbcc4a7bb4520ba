#pragma once
// How one filter condition reads a cell: the value compared as the column's kind (text as text,
// numbers as numbers in the locale's format), blanks, and wildcards.

#include "core/rows/grid_rows.h"

namespace kavro {

// No value, or an empty text: a number with a value always reads as some digits.
inline bool isBlank(const TableSnapshot& rows, int row, int column)
{
    return rows.isNull(row, column) ||
           (rows.fields()[static_cast<std::size_t>(column)].kind == FieldKind::Text && rows.text(row, column).empty());
}

bool conditionHolds(const TableSnapshot& rows, int row, int column, const FilterCondition& condition);

}  // namespace kavro
