/*
 * Converts between doubles and text written with the locale's decimal separator, and turns amounts
 * into fixed-point integers. parseFloat rewrites the locale text into the C form and lets
 * std::from_chars do the conversion, so the separator may be longer than one byte. toCurrency
 * yields ten-thousandths, and formatSumToCents rounds such a total to cents before formatCents
 * writes it.
 */
#include "core/table/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/table/table_errors.h"

namespace kavro {

std::string formatGeneral(double value, const NumberFormat& format)
{
    // This also catches -0.0, which would otherwise print as "-0".
    if (value == 0) return "0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string s = buffer;
    std::string exponent;
    if (const auto e = s.find('e'); e != std::string::npos) {
        // 1e+20 -> 1E20, 1.5e-07 -> 1.5E-7
        const bool negative = s[e + 1] == '-';
        // Leading exponent zeros are skipped but the last digit is kept: "1.5e-07" gives "E-7",
        // and "1e+20" gives "E20".
        std::size_t digits = e + 2;
        while (digits + 1 < s.size() && s[digits] == '0') ++digits;
        exponent = std::string("E") + (negative ? "-" : "") + s.substr(digits);
        s.erase(e);
    }
    if (const auto dot = s.find('.'); dot != std::string::npos) s.replace(dot, 1, format.decimalSeparator);
    return s + exponent;
}

double parseFloat(std::string_view text, const NumberFormat& format)
{
    auto fail = [&]() -> double { throw EConvertError("'" + std::string(text) + "' is not a valid floating point value"); };
    std::size_t p = 0, end = text.size();
    while (p < end && text[p] == ' ') ++p;
    while (end > p && text[end - 1] == ' ') --end;
    // Rewrite into the C form that from_chars reads, checking the shape as we go.
    if (end - p > 400) return fail();
    struct Buffer {
        char data[512];
        std::size_t size = 0;
        Buffer& operator+=(char ch)
        {
            data[size++] = ch;
            return *this;
        }
    } c;
    std::size_t i = p;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        // A plus sign is dropped, since from_chars does not accept one.
        if (text[i] == '-') c += '-';
        ++i;
    }
    bool digits = false, separator = false;
    while (i < end) {
        if (text[i] >= '0' && text[i] <= '9') {
            c += text[i++];
            digits = true;
        } else if (!separator && !format.decimalSeparator.empty() && text.substr(i).starts_with(format.decimalSeparator)) {
            c += '.';
            i += format.decimalSeparator.size();
            separator = true;
        } else {
            break;
        }
    }
    if (!digits) return fail();
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-')) c += text[i++];
        const std::size_t first = i;
        while (i < end && text[i] >= '0' && text[i] <= '9') c += text[i++];
        if (i == first) return fail();
    }
    // Leftovers fail, such as a second separator or an inner blank: "1,2,3" stops at the second
    // ",".
    if (i != end) return fail();
    double value = 0;
    const auto [ptr, ec] = std::from_chars(c.data, c.data + c.size, value);
    // An out-of-range result comes back as an error and fails like bad text. Example: " -1,5e3 "
    // with "," becomes "-1.5e3", which reads as -1500.
    if (ec != std::errc() || ptr != c.data + c.size || !std::isfinite(value)) return fail();
    return value;
}

std::int64_t toCurrency(double value)
{
    // Extended precision for the product, as the currency type has always been computed.
    const long double scaled = std::rint(static_cast<long double>(value) * 10000.0L);  // current mode: to nearest, ties to even
    // NaN fails both comparisons, so it throws too.
    if (!(scaled > -9223372036854775808.0L && scaled < 9223372036854775807.0L)) throw EOverflow("Floating point overflow");
    return static_cast<std::int64_t>(scaled);
}

std::string formatCents(std::int64_t cents, const NumberFormat& format)
{
    const bool negative = cents < 0;
    // Negating as unsigned gives the magnitude even for the most negative value.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    std::string fraction = std::to_string(magnitude % 100);
    // For -5 the magnitude is 5, the fraction "05", and the result "-0.05".
    if (fraction.size() < 2) fraction.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + format.decimalSeparator + fraction;
}

}  // namespace kavro

namespace kavro {

std::string formatSumToCents(std::int64_t tenThousandths, const NumberFormat& format)
{
    // Adding 50 away from zero and then truncating rounds halves away from zero: 12350 gives 124
    // ("1.24"), -12350 gives -124, and 12349 gives 123.
    return formatCents((tenThousandths >= 0 ? tenThousandths + 50 : tenThousandths - 50) / 100, format);
}

}  // namespace kavro
