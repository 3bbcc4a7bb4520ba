#pragma once
// Amounts are summed exactly as whole ten-thousandths (the currency reading). 64 bits hold totals
// of 922 trillion; beyond that a sum fails rather than wraps.

#include <cstdint>
#include <optional>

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

// A sum of many amounts kept in 128 bits, so that it never overflows on the way (2^32 amounts of
// 64 bits fit) and rows may be added in any order; `beyond` when an amount was itself too large
// to read. Only the result has to fit in 64 bits.
struct WideSum {
    __extension__ typedef __int128 Int128;  // a GCC and Clang type, beyond standard C++
    Int128 value = 0;
    bool beyond = false;

    void add(std::int64_t amount) { value += amount; }
    void add(const WideSum& other)
    {
        value += other.value;
        beyond = beyond || other.beyond;
    }
    // The sum, or nullopt when it does not fit in 64 bits.
    std::optional<std::int64_t> narrowed() const
    {
        if (beyond || value > INT64_MAX || value < INT64_MIN) return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
};

}  // namespace kavro
