#pragma once
// How one filter condition reads a cell: the value compared as the column's kind (text as text,
// numbers as numbers in the locale's format), blanks, and wildcards.

#include "dataview/grid/grid_rows.h"

namespace kavro {

bool conditionHolds(const TableSnapshot& rows, int row, int column, const FilterCondition& condition);

}  // namespace kavro
