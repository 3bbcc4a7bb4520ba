#pragma once
// Random choices of a grid on the rows of a load: sorts, column filters, an expression over
// several columns, grouping, sums and open groups, drawn from a seed. Each outcome is checked
// against what the choices mean, worked out plainly row by row; a broken rule traps.

#include <cstdint>

#include "core/table/table_rows.h"

namespace kavro::fuzz {

void exerciseGridChoices(const TableSnapshot& rows, std::uint64_t seed);

}  // namespace kavro::fuzz
