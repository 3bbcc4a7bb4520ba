/*
 * Reads, converts and classifies Gregorian dates. readDate checks a text's shape, digits and
 * day-of-month range before it builds a CalendarDate. dayNumber and dateOfDay convert between
 * dates and day counts from 1970-01-01. weekday, isWeekend and isDutchHoliday all work from those
 * day numbers, and the holidays tied to Easter are found as day distances from easterSunday.
 */
#include "core/analysis/calendar_date.h"

namespace kavro {
namespace {

bool isLeap(int year)
{
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must lie in 1 to 12; readDate checks this before calling.
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

std::optional<int> digits(std::string_view text)
{
    int value = 0;
    for (char c : text) {
        // Only ASCII digits, no sign; the callers pass fixed-width substrings, so the value stays
        // at most 9999.
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool isTimeZone(std::string_view zone)
{
    // An empty rest means the text was the bare date.
    if (zone.empty() || zone == "Z") return true;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':') return false;
    const auto hours = digits(zone.substr(1, 2));
    const auto minutes = digits(zone.substr(4, 2));
    return hours && minutes && *hours <= 23 && *minutes <= 59;
}

}  // namespace

std::int64_t CalendarDate::dayNumber() const
{
    // Days from civil (H. Hinnant): years counted from March, so the leap day ends a year.
    const int y = month <= 2 ? year - 1 : year;
    // The era is rounded toward negative infinity so that years before 0 still give a non-negative
    // yearOfEra.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Traced for 1970-01-01: y 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

CalendarDate dateOfDay(std::int64_t dayNumber)
{
    const std::int64_t z = dayNumber + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Months from March belong to the year yearOfEra gives; January and February belong to the
    // next one.
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

std::optional<CalendarDate> readDate(std::string_view text)
{
    // Checked before any digits are read: at least 10 characters, dashes at positions 4 and 7, and
    // a valid time zone after them.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !isTimeZone(text.substr(10))) return std::nullopt;
    const auto year = digits(text.substr(0, 4));
    const auto month = digits(text.substr(5, 2));
    const auto day = digits(text.substr(8, 2));
    // Year 0000 is refused, and the day is checked against its month, so 2023-02-29 fails and
    // 2024-02-29 passes.
    if (!year || !month || !day || *year < 1 || *month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month))
        return std::nullopt;
    return CalendarDate{*year, *month, *day};
}

int weekday(const CalendarDate& date)
{
    // 1970-01-01 was a Thursday (3).
    const std::int64_t shifted = (date.dayNumber() + 3) % 7;
    // C++ % keeps the sign of a negative day number; adding 7 moves the result into 0 to 6.
    return static_cast<int>(shifted < 0 ? shifted + 7 : shifted);
}

bool isWeekend(const CalendarDate& date)
{
    // 5 and 6 are Saturday and Sunday.
    return weekday(date) >= 5;
}

CalendarDate easterSunday(int year)
{
    // The anonymous Gregorian algorithm (Meeus/Jones/Butcher).
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    // Traced for 2000: a 5, h 29, l 3, m 0, so 146 / 31 gives month 4 and 146 % 31 + 1 gives day
    // 23.
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return {year, month, day};
}

bool isDutchHoliday(const CalendarDate& date)
{
    const int m = date.month, d = date.day;
    if ((m == 1 && d == 1) || (m == 12 && (d == 25 || d == 26))) return true;
    if (m == 5 && d == 5 && date.year % 5 == 0) return true;
    // King's Day from 2014, Queen's Day before: moved a day earlier when it falls on a Sunday.
    const int monarchDay = date.year >= 2014 ? 27 : 30;
    const CalendarDate fixed{date.year, 4, monarchDay};
    // weekday 6 is Sunday.
    const int observed = weekday(fixed) == 6 ? monarchDay - 1 : monarchDay;
    if (m == 4 && d == observed) return true;
    const std::int64_t fromEaster = date.dayNumber() - easterSunday(date.year).dayNumber();
    // Day offsets from Easter Sunday: 0 Easter, 1 Easter Monday, 39 Ascension Day, 49 and 50 Whit
    // Sunday and Monday.
    return fromEaster == 0 || fromEaster == 1 || fromEaster == 39 || fromEaster == 49 || fromEaster == 50;
}

}  // namespace kavro
