/*
 * Supplies today's date and counts the days between two dates by turning each into a serial day
 * number and subtracting. An injected date wins over the system clock, and a mutex guards it.
 */
#include "engine/base/clock.h"

#include <ctime>
#include <limits>

namespace eng {
namespace {
// Rounds down where plain division truncates toward zero: floorDiv(-1, 12) is -1, so month 0
// becomes December of the year before.
int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 1970-01-01 in the proleptic Gregorian calendar (eras of 400 years hold 146097 days).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    const int64_t yearShift = floorDiv(m - 1, 12);  // month 13 is January of the next year
    y += yearShift;
    m -= yearShift * 12;
    // Counting years from March puts the leap day last, so January and February belong to the
    // previous year.
    y -= m <= 2 ? 1 : 0;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;                           // 0..399
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;  // March-based day of year of the 1st
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;   // 0..146096
    // The day is added last and unchecked, so day 32 simply counts on into the next month.
    return era * 146097 + doe - 719468 + (d - 1);
}
}  // namespace

Calendar& Calendar::get() {
    static Calendar instance;
    return instance;
}

Date Calendar::today() const {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_injected) return *_injected;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void Calendar::setToday(Date date) {
    std::lock_guard<std::mutex> lock(_mutex);
    _injected = date;
}

void Calendar::clearToday() {
    std::lock_guard<std::mutex> lock(_mutex);
    _injected.reset();
}

int daysBetween(Date a, Date b) {
    const int64_t days = daysFromCivil(b.year, b.month, b.day) - daysFromCivil(a.year, a.month, a.day);
    // Extreme years can exceed the range of int, so the result is clamped.
    if (days > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (days < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(days);
}

}  // namespace eng
