#include "library/date_functions.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <locale.h>

namespace {

bool g_UtcMode = false;

// The last second of the year 3000 in UTC: the end of the range the game's platform accepts.
constexpr int64_t LAST_SECOND = 32535215999LL;

bool InRange(int64_t seconds) { return seconds >= 0 && seconds <= LAST_SECOND; }

const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

void Date_SetUtcMode(bool utc) { g_UtcMode = utc; }
bool Date_IsUtcMode() { return g_UtcMode; }

double Date_FromSeconds(int64_t seconds) { return ((double)seconds + 0.5) / 86400.0 + DATE_UNIX_DAY; }

bool Date_ToSeconds(double date, int64_t* seconds) {
    // Every date, those next to 1 January 1970 included, counts from its difference to that day.
    double s = std::trunc((date - DATE_UNIX_DAY) * 86400.0);
    if (!(s >= 0.0 && s <= (double)LAST_SECOND)) return false;
    *seconds = (int64_t)s;
    return true;
}

bool Date_Break(double date, bool utc, struct tm* out) {
    int64_t seconds;
    if (!Date_ToSeconds(date, &seconds)) return false;
    time_t t = (time_t)seconds;
    memset(out, 0, sizeof *out);
    if ((utc ? gmtime_r(&t, out) : localtime_r(&t, out)) == nullptr) return false;
    // West of UTC the first hours of 1970 are still 1969 in local time, which the calendar refuses.
    return out->tm_year >= 70;
}

bool Date_MakeSeconds(struct tm* fields, bool utc, int64_t* seconds) {
    time_t t = utc ? timegm(fields) : mktime(fields);
    // -1 is also the answer for fields the library cannot convert; it lies before 1970 either way.
    // The normalised fields must not lie before 1970 in their own zone either.
    if (!InRange((int64_t)t) || fields->tm_year < 70) return false;
    *seconds = (int64_t)t;
    return true;
}

bool Date_IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int Date_DaysInMonth(int64_t year, int month) {
    if (month < 1 || month > 12) return 0;
    return month == 2 && Date_IsLeapYear(year) ? 29 : kMonthDays[month - 1];
}

bool Date_IsValidDate(int64_t day, int64_t month, int64_t year) {
    if (year < 1970 || month < 1 || month > 12) return false;
    return day >= 1 && day <= Date_DaysInMonth(year, (int)month);
}

int64_t Date_SecondsIntoYear(int64_t year, int month, int64_t day, int64_t hour, int64_t minute, int64_t second) {
    if (year < 0) return 0;
    int64_t days = 0;
    for (int m = 1; m < month && m <= 12; ++m) days += Date_DaysInMonth(year, m);
    return (days + day - 1) * 86400 + hour * 3600 + minute * 60 + second;
}

namespace {

// A calendar field from a script's integer; false when the C library's int cannot hold it.
bool Field(int64_t value, int* out) {
    if (value < INT_MIN || value > INT_MAX) return false;
    *out = (int)value;
    return true;
}

}  // namespace

double Date_Create(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second, bool* ok) {
    struct tm fields;
    memset(&fields, 0, sizeof fields);
    fields.tm_isdst = -1;   // the library decides whether daylight saving applies
    int64_t seconds = -1;
    *ok = Field(year - 1900, &fields.tm_year) && Field(month - 1, &fields.tm_mon) && Field(day, &fields.tm_mday) &&
          Field(hour, &fields.tm_hour) && Field(minute, &fields.tm_min) && Field(second, &fields.tm_sec) &&
          Date_MakeSeconds(&fields, g_UtcMode, &seconds);
    if (!*ok) seconds = -1;
    return Date_FromSeconds(seconds);
}

double Date_Inc(double date, DateField field, int64_t n) {
    struct tm fields;
    if (!Date_Break(date, true, &fields)) return -1;
    int* target = nullptr;
    switch (field) {
    case DATE_YEAR: target = &fields.tm_year; break;
    case DATE_MONTH: target = &fields.tm_mon; break;
    case DATE_WEEK: target = &fields.tm_mday; n *= 7; break;
    case DATE_DAY: target = &fields.tm_mday; break;
    case DATE_HOUR: target = &fields.tm_hour; break;
    case DATE_MINUTE: target = &fields.tm_min; break;
    case DATE_SECOND: target = &fields.tm_sec; break;
    }
    int64_t seconds;
    // A shift the fields cannot hold, or one that leaves the calendar, has no date: the builtins' -1.
    if (!Field(*target + n, target) || !Date_MakeSeconds(&fields, true, &seconds)) return -1;
    return Date_FromSeconds(seconds);
}

namespace {

std::atomic<int> g_LocalesMade{0};

// A locale object of the user's settings, so the process locale (and other threads) stay as they
// are. Made at the first date text and kept: making one reads the locale's files each time, and
// a list page writes a date on every frame. The start-up's settings are the ones that hold.
locale_t UserLocale() {
    static const locale_t user = [] {
        locale_t made = newlocale(LC_ALL_MASK, "", (locale_t)0);
        if (!made) made = newlocale(LC_ALL_MASK, "C", (locale_t)0);
        if (made) g_LocalesMade.fetch_add(1, std::memory_order_relaxed);
        return made;
    }();
    return user;
}

}  // namespace

int Date_LocalesMade() { return g_LocalesMade.load(std::memory_order_relaxed); }

void Date_FormatText(double date, const char* format, char* out, int size) {
    struct tm fields;
    if (!Date_Break(date, g_UtcMode, &fields)) {
        snprintf(out, (size_t)size, "%s", "invalid time");
        return;
    }
    locale_t user = UserLocale();
    size_t n = user ? strftime_l(out, (size_t)size, format, &fields, user) : strftime(out, (size_t)size, format, &fields);
    if (n == 0 && size > 0) out[0] = 0;
}
