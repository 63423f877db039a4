/*
 * Checks calendar day arithmetic and the calendar's replaceable notion of today. Day counts run
 * from the first date to the second, so swapping them flips the sign, and out-of-range months or
 * days roll over as in {2024, 0, 1}, which equals 1 December 2023. The calendar is one shared
 * object, so a date set on it stays until it is cleared.
 */
#include "engine/base/clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using eng::Date;

TEST(ClockTest, DaysBetweenCountsCalendarDays) {
    struct Case {
        Date a, b;
        int days;
    };
    const Case cases[] = {
        {{2024, 5, 1}, {2024, 5, 1}, 0},
        {{2024, 5, 1}, {2024, 5, 2}, 1},
        {{2024, 5, 2}, {2024, 5, 1}, -1},
        {{2024, 1, 31}, {2024, 2, 1}, 1},
        {{2024, 2, 28}, {2024, 3, 1}, 2},  // leap year
        {{2023, 2, 28}, {2023, 3, 1}, 1},
        {{1900, 2, 28}, {1900, 3, 1}, 1},  // centuries are not leap years...
        {{2000, 2, 28}, {2000, 3, 1}, 2},  // ...unless divisible by 400
        {{1999, 12, 31}, {2000, 1, 1}, 1},
        {{2000, 1, 1}, {2001, 1, 1}, 366},
        {{1970, 1, 1}, {2024, 1, 1}, 19723},
        {{2024, 1, 1}, {1969, 12, 31}, -19724},
        {{2023, 13, 1}, {2024, 1, 1}, 0},  // month 13 rolls into the next year
        {{2024, 0, 1}, {2023, 12, 1}, 0},
        {{2024, 1, 32}, {2024, 2, 1}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::daysBetween(c.a, c.b), c.days)
            << c.a.year << "-" << c.a.month << "-" << c.a.day << " to " << c.b.year << "-" << c.b.month << "-"
            << c.b.day;
    }
}

Date localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so both need an offset to become calendar
    // values.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

TEST(ClockTest, TodayIsInjectableAndFallsBackToLocalTime) {
    eng::Calendar& calendar = eng::Calendar::get();
    calendar.setToday({2031, 12, 24});
    EXPECT_EQ(calendar.today(), (Date{2031, 12, 24}));
    calendar.clearToday();
    // Reading the clock on both sides of the call means one of the two readings matches today even
    // if the date changes in between.
    const Date before = localToday();
    const Date today = calendar.today();
    const Date after = localToday();
    EXPECT_TRUE(today == before || today == after);  // the test may run across midnight
}

}  // namespace
