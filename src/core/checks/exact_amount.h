#pragma once
// Exact amounts as whole ten-thousandths, read from and written as "." decimal texts whatever the
// locale: no doubles, so sums and comparisons are exact.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavro {

// A plain decimal (blanks around, optional "-", digits, optional "." and digits) as ten-thousandths,
// rounded half to even beyond four decimals; nullopt for anything else and beyond 64 bits.
std::optional<std::int64_t> parseExactAmount(std::string_view text);

// An amount of ten-thousandths as a "." decimal text with at least two decimals:
// 125000 -> "12.50", 12345 -> "1.2345", -5000 -> "-0.50".
std::string formatExactAmount(std::int64_t tenThousandths);

// The blanks allowed around a number: space, tab, CR and LF.
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
std::string_view trimmed(std::string_view text);

}  // namespace kavro
