#pragma once
// Amounts are summed exactly as whole ten-thousandths (the currency reading). 64 bits hold totals
// of 922 trillion; beyond that a sum fails rather than wraps.

#include <cstdint>

#include "core/common/number_errors.h"

namespace kavro {

// total + amount; throws EOverflow when the sum does not fit in 64 bits.
inline std::int64_t addExact(std::int64_t total, std::int64_t amount)
{
    std::int64_t sum;
    if (__builtin_add_overflow(total, amount, &sum)) [[unlikely]]
        throw EOverflow("Floating point overflow");
    return sum;
}

}  // namespace kavro
