#pragma once
// Calendar dates for the game's daily rewards. The date comes from local time unless a test or the runner
// injects one.
#include <mutex>
#include <optional>

namespace eng {

// A calendar date: month 1..12, day 1..31.
struct Date {
    int year = 1970;
    int month = 1;
    int day = 1;

    bool operator==(const Date& o) const { return year == o.year && month == o.month && day == o.day; }
    bool operator!=(const Date& o) const { return !(*this == o); }
};

class Calendar {
  public:
    // The process-wide instance.
    static Calendar& get();

    // Today's local date, or the injected one.
    Date today() const;
    // Makes today() return this date until clearToday().
    void setToday(Date date);
    void clearToday();

  private:
    Calendar() = default;
    mutable std::mutex _mutex;
    std::optional<Date> _injected;
};

// Calendar days from a to b (positive when b is later), across month ends, leap years and years.
// A month outside 1..12 rolls into the next or previous years, a day outside the month into the next months.
int daysBetween(Date a, Date b);

}  // namespace eng
