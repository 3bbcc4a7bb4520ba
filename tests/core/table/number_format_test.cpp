// Reading and writing numbers with the locale's decimal separator.

#include <gtest/gtest.h>

#include "core/table/number_format.h"
#include "core/table/table_errors.h"
#include "support/expect_error.h"

namespace kavro {
namespace {

// Checks that parseFloat accepts only the decimal separator of the NumberFormat it is given and
// rejects every other text with one fixed EConvertError message. It also checks that formatCents
// writes an integer count of hundredths with two decimals, and that toCurrency scales a double by
// 10000 and rounds exact halves to even.
TEST(NumberFormat, ParsesOnlyTheLocalesSeparator)
{
    const NumberFormat dot{"."}, comma{","};
    EXPECT_EQ(parseFloat("12.50", dot), 12.5);
    EXPECT_EQ(parseFloat("12,50", comma), 12.5);
    EXPECT_EQ(parseFloat("-0,01", comma), -0.01);
    EXPECT_EQ(parseFloat(" 7 ", dot), 7);
    EXPECT_EQ(parseFloat("1E3", dot), 1000);
    EXPECT_EQ(parseFloat("5.", dot), 5);
    // Each bad text must raise EConvertError with a message that quotes it: a comma under a dot
    // format, blank text, inner spaces, a repeated point, a bare exponent or point, and 1e999,
    // which is beyond the double range.
    for (const char* bad : {"12,50", "", " ", "abc", "1.2.3", "1 000", "1e", "--1", ".", "1e999"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(test::messageOf<EConvertError>([&] { parseFloat(bad, dot); }),
                  "'" + std::string(bad) + "' is not a valid floating point value");
    }
    // The text that parsed under the dot format fails under the comma format, because only the
    // format's own separator is accepted.
    EXPECT_THROW(parseFloat("12.50", comma), EConvertError);
}

TEST(NumberFormat, WritesWholeCentsAndTheCurrencyReadingRoundsHalfToEven)
{
    const NumberFormat dot{"."}, comma{","};
    EXPECT_EQ(formatCents(150000, comma), "1500,00");
    EXPECT_EQ(formatCents(1, dot), "0.01");
    EXPECT_EQ(formatCents(-1, dot), "-0.01");
    EXPECT_EQ(formatCents(-123456, dot), "-1234.56");
    EXPECT_EQ(formatCents(0, dot), "0.00");
    EXPECT_EQ(toCurrency(0.29), 2900);
    // toCurrency multiplies by 10000, so 12.349 gives 123490; 1.23456 gives 12345.6, which rounds
    // to 12346.
    EXPECT_EQ(toCurrency(12.349), 123490);
    // Exact halves (odd multiples of 1/32 times 10000 end in .5): to the even neighbour.
    EXPECT_EQ(toCurrency(1.0 / 32), 312);   // 312.5
    EXPECT_EQ(toCurrency(3.0 / 32), 938);   // 937.5
    EXPECT_EQ(toCurrency(-1.0 / 32), -312);
    EXPECT_EQ(toCurrency(1.23456), 12346);
}

}  // namespace
}  // namespace kavro
