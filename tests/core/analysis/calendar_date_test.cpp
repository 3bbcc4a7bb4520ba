// Date texts, weekdays and the Dutch public holidays in years where they move.

#include <gtest/gtest.h>

#include "core/analysis/calendar_date.h"

namespace kavro {
namespace {

TEST(CalendarDate, ReadsRealDatesWithAnOptionalTimeZone)
{
    const struct {
        std::string_view text;
        bool valid;
    } cases[] = {
        {"2025-03-01", true},       {"2025-03-01Z", true},       {"2025-03-01+01:00", true},
        {"2025-03-01-05:30", true}, {"2024-02-29", true},        {"2000-02-29", true},
        {"2025-02-29", false},      {"1900-02-29", false},       {"2025-13-01", false},
        {"2025-04-31", false},      {"2025-1-01", false},        {"2025-03-01T10:00:00", false},
        {"2025-03-01 ", false},     {"2025-03-01+1:00", false},  {"2025-03-01+24:00", false},
        {"", false},                {"0000-01-01", false},       {"2025/03/01", false},
    };
    for (const auto& c : cases) EXPECT_EQ(readDate(c.text).has_value(), c.valid) << c.text;
    EXPECT_EQ(*readDate("2025-03-01+01:00"), (CalendarDate{2025, 3, 1}));
}

TEST(CalendarDate, DayNumbersRoundTrip)
{
    EXPECT_EQ((CalendarDate{1970, 1, 1}.dayNumber()), 0);
    EXPECT_EQ((CalendarDate{2000, 3, 1}.dayNumber()), 11017);
    for (const CalendarDate date : {CalendarDate{1, 1, 1}, CalendarDate{1969, 12, 31}, CalendarDate{2024, 2, 29}, CalendarDate{9999, 12, 31}})
        EXPECT_EQ(dateOfDay(date.dayNumber()), date);
}

TEST(CalendarDate, Weekends)
{
    EXPECT_TRUE(isWeekend(*readDate("2025-03-01")));   // Saturday
    EXPECT_TRUE(isWeekend(*readDate("2025-03-02")));   // Sunday
    EXPECT_FALSE(isWeekend(*readDate("2025-02-28")));  // Friday
    EXPECT_FALSE(isWeekend(*readDate("2025-03-03")));  // Monday
}

TEST(CalendarDate, EasterByTheComputus)
{
    EXPECT_EQ(easterSunday(2024), (CalendarDate{2024, 3, 31}));
    EXPECT_EQ(easterSunday(2025), (CalendarDate{2025, 4, 20}));
    EXPECT_EQ(easterSunday(2019), (CalendarDate{2019, 4, 21}));
    EXPECT_EQ(easterSunday(2038), (CalendarDate{2038, 4, 25}));  // the latest possible
    EXPECT_EQ(easterSunday(2285), (CalendarDate{2285, 3, 22}));  // the earliest possible
}

TEST(CalendarDate, DutchHolidays)
{
    const struct {
        std::string_view date;
        bool holiday;
    } cases[] = {
        {"2025-01-01", true},  {"2025-01-02", false},
        // Easter, Ascension and Whitsun 2024 and 2025.
        {"2024-03-31", true},  {"2024-04-01", true},  {"2024-03-29", false}, {"2024-05-09", true},
        {"2024-05-19", true},  {"2024-05-20", true},  {"2024-05-21", false},
        {"2025-04-20", true},  {"2025-04-21", true},  {"2025-04-22", false}, {"2025-05-29", true},
        {"2025-06-08", true},  {"2025-06-09", true},  {"2025-05-30", false},
        // King's Day: the 27th on a Sunday in 2025 moves it to the 26th.
        {"2024-04-27", true},  {"2025-04-26", true},  {"2025-04-27", false},
        // Queen's Day before 2014: the 30th on a Sunday in 2006 moves it to the 29th.
        {"2013-04-30", true},  {"2013-04-27", false}, {"2006-04-29", true},  {"2006-04-30", false},
        // Liberation Day only in years divisible by 5.
        {"2025-05-05", true},  {"2026-05-05", false}, {"2030-05-05", true},
        {"2025-12-25", true},  {"2025-12-26", true},  {"2025-12-24", false}, {"2025-12-31", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isDutchHoliday(*readDate(c.date)), c.holiday) << c.date;
}

}  // namespace
}  // namespace kavro
