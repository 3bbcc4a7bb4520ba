#pragma once
// A summary of a grid's column: the sum of a money column or the number of rows. The footer shows
// a list of them under their columns, over the rows the grid shows; a group row shows the same
// after its value, over the group's rows. Sums are exact (ten-thousandths, as the currency reading
// gives them) and shown as "0.00" with the locale's separator; a sum over no rows shows nothing,
// one beyond the currency reading's range the overflow mark.

#include <QString>
#include <cstdint>
#include <optional>

#include "core/rows/grid_rows.h"
#include "core/table/number_format.h"

namespace kavro {

struct ColumnSummary {
    enum class Kind { Sum, Count };
    Kind kind;
    int column;  // the field summed (or, for a count, the column it is shown under)
};

// A sum as shown: "0.00", empty when there is none (no rows).
inline QString sumText(const std::optional<std::int64_t>& sum, const NumberFormat& format)
{
    return sum ? QString::fromStdString(formatSumToCents(*sum, format)) : QString();
}

// What a sum too large for the currency reading shows.
inline QString overflowMark() { return QStringLiteral("#"); }

inline QString sumText(const AmountSum& sum, const NumberFormat& format)
{
    return sum.overflow ? overflowMark() : sumText(sum.value, format);
}

}  // namespace kavro
