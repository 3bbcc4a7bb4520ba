#pragma once
// Calendar dates as the journal tests read them: a transaction's trDt, its weekday and whether it
// is a Dutch public holiday. Days are counted from 1970-01-01 in the Gregorian calendar.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kavro {

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;

    std::int64_t dayNumber() const;  // days since 1970-01-01
    bool operator==(const CalendarDate&) const = default;
};

// A date text: its first 10 characters a real date YYYY-MM-DD (year 0001-9999), the rest empty or
// a time zone: Z, +hh:mm or -hh:mm (hh 00-23, mm 00-59). nullopt for anything else.
std::optional<CalendarDate> readDate(std::string_view text);

CalendarDate dateOfDay(std::int64_t dayNumber);
// 0 = Monday ... 6 = Sunday.
int weekday(const CalendarDate& date);
bool isWeekend(const CalendarDate& date);
// Easter Sunday of a year (the Gregorian computus).
CalendarDate easterSunday(int year);
// New Year's Day; Easter Sunday and Monday; King's Day (27 April, the 26th when the 27th is a
// Sunday; before 2014 Queen's Day, 30 April, the 29th when the 30th is a Sunday); 5 May in years
// divisible by 5; Ascension Day; Whit Sunday and Monday; 25 and 26 December.
bool isDutchHoliday(const CalendarDate& date);

}  // namespace kavro
