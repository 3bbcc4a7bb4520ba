/*
 * Converts between decimal texts and whole ten-thousandths of an amount. parseExactAmount trims
 * blanks, reads an optional minus, the whole digits and up to four decimals into one 64-bit
 * integer, and rounds on any further decimals. Every multiply and add is checked, so a value too
 * large to fit reads as nullopt rather than wrapping. formatExactAmount writes such an integer
 * back as text, and trimmed is the blank-stripping that callers use to spot an empty declared
 * value.
 */
#include "core/checks/exact_amount.h"

#include <algorithm>

namespace kavro {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Worked example: " -12.34567 " trims to "-12.34567". The whole part gives 12 and four decimals
// give 123456. rest then points at "7", which is above half, so the value becomes 123457 and the
// result is -123457.
std::optional<std::int64_t> parseExactAmount(std::string_view text)
{
    // One pass over the characters: this runs for every line of a file.
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && isBlank(*p)) ++p;
    while (end > p && isBlank(end[-1])) --end;
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    std::int64_t value = 0;
    const auto append = [&value](int digit) {
        return !__builtin_mul_overflow(value, 10, &value) && !__builtin_add_overflow(value, digit, &value);
    };
    const char* const whole = p;
    for (; p < end && isDigit(*p); ++p)
        if (!append(*p - '0')) return std::nullopt;
    // At least one whole digit is required, so "", "-", ".5" and "-.5" all read as nullopt.
    if (p == whole) return std::nullopt;
    int decimals = 0;
    const char* rest = p;  // the decimals beyond the fourth
    if (p < end) {
        // After the whole digits only a point followed by at least one digit may come: "12." and
        // "12,5" are both rejected, as is anything after the decimals.
        if (*p++ != '.' || p == end) return std::nullopt;
        for (; p < end && isDigit(*p) && decimals < 4; ++p, ++decimals)
            if (!append(*p - '0')) return std::nullopt;
        rest = p;
        while (p < end && isDigit(*p)) ++p;
        if (p != end) return std::nullopt;
    }
    // Fewer than four decimals are padded with zeros: "12.5" reads as 125 and then becomes 125000.
    // This step is also checked, because padding multiplies the value.
    for (; decimals < 4; ++decimals)
        if (!append(0)) return std::nullopt;
    // Beyond four decimals: half to even on the ten-thousandths.
    if (rest < end) {
        // The first dropped digit decides the rounding, and any nonzero digit after a 5 makes it
        // above half. So "0.00005" stays 0 because 0 is even, "0.00015" goes from 1 to 2, and
        // "0.000051" goes to 1.
        const bool aboveHalf = *rest > '5' || (*rest == '5' && std::any_of(rest + 1, end, [](char c) { return c != '0'; }));
        const bool half = *rest == '5' && !aboveHalf;
        if ((aboveHalf || (half && value % 2 == 1)) && __builtin_add_overflow(value, 1, &value)) return std::nullopt;
    }
    // value is never negative here, so the negation cannot overflow. A magnitude of 2^63 has
    // already failed as too large, so INT64_MIN itself reads as nullopt.
    return negative ? -value : value;
}

// Trailing zeros are dropped down to two decimals: 1234500 gives "123.45" and 10 gives "0.001".
std::string formatExactAmount(std::int64_t tenThousandths)
{
    const bool negative = tenThousandths < 0;
    // The magnitude as unsigned, so the most negative value has one too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenThousandths) : static_cast<std::uint64_t>(tenThousandths);
    // The remainder is left-padded to four digits so that its place value holds: 50 becomes
    // "0050", not "50".
    std::string fraction = std::to_string(magnitude % 10000);
    fraction.insert(0, 4 - fraction.size(), '0');
    while (fraction.size() > 2 && fraction.back() == '0') fraction.pop_back();
    return (negative ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction;
}

}  // namespace kavro
