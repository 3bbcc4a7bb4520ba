#pragma once
// How numbers are written and read: the decimal separator of the user's locale ("," in the
// Netherlands). The core takes it from the front end; it knows nothing of locales itself.

#include <cstdint>
#include <string>
#include <string_view>

namespace kavro {

struct NumberFormat {
    std::string decimalSeparator = ".";
};

// A double in general notation, up to 15 significant digits: "1250.5", "0.3", "1E20", "1.5E-7".
std::string formatGeneral(double value, const NumberFormat& format);

// Reads a number written with the locale's separator: blanks around it, an optional sign, digits
// with at most one separator, an optional exponent. Anything else, the empty text included,
// throws EConvertError "'<text>' is not a valid floating point value".
double parseFloat(std::string_view text, const NumberFormat& format);

// A money amount as a whole number of ten-thousandths (the currency reading): the value times
// 10000, rounded to the nearest integer, halves to even. Throws EOverflow beyond 64 bits.
std::int64_t toCurrency(double value);

// A sum in ten-thousandths as "0.00": rounded to cents, halves away from zero.
std::string formatSumToCents(std::int64_t tenThousandths, const NumberFormat& format);

// Whole cents as "0.00": at least one digit before the separator, two after, a minus sign when
// negative, no grouping.
std::string formatCents(std::int64_t cents, const NumberFormat& format);

}  // namespace kavro
