#include "core/checks/exact_amount.h"

#include <algorithm>

namespace kavro {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<std::int64_t> parseExactAmount(std::string_view text)
{
    std::string_view s = trimmed(text);
    const bool negative = !s.empty() && s.front() == '-';
    if (negative) s.remove_prefix(1);
    const std::size_t point = s.find('.');
    const std::string_view whole = s.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    if (whole.empty() || !std::all_of(whole.begin(), whole.end(), isDigit)) return std::nullopt;
    if (point != std::string_view::npos && (fraction.empty() || !std::all_of(fraction.begin(), fraction.end(), isDigit)))
        return std::nullopt;

    std::int64_t value = 0;
    for (const char c : whole)
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c - '0', &value)) return std::nullopt;
    for (std::size_t i = 0; i < 4; ++i) {
        const int digit = i < fraction.size() ? fraction[i] - '0' : 0;
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, digit, &value)) return std::nullopt;
    }
    // Beyond four decimals: half to even on the ten-thousandths.
    if (fraction.size() > 4) {
        const std::string_view rest = fraction.substr(4);
        const bool aboveHalf = rest.front() > '5' ||
                               (rest.front() == '5' && rest.find_first_not_of('0', 1) != std::string_view::npos);
        const bool half = rest.front() == '5' && !aboveHalf;
        if ((aboveHalf || (half && value % 2 == 1)) && __builtin_add_overflow(value, 1, &value)) return std::nullopt;
    }
    return negative ? -value : value;
}

std::string formatExactAmount(std::int64_t tenThousandths)
{
    const bool negative = tenThousandths < 0;
    // The magnitude as unsigned, so the most negative value has one too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenThousandths) : static_cast<std::uint64_t>(tenThousandths);
    std::string fraction = std::to_string(magnitude % 10000);
    fraction.insert(0, 4 - fraction.size(), '0');
    while (fraction.size() > 2 && fraction.back() == '0') fraction.pop_back();
    return (negative ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction;
}

}  // namespace kavro
