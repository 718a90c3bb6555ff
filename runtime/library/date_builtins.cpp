// Date and time builtins over date_functions.cpp.
#include <cmath>
#include <cstring>
#include <ctime>

#include "core/timing.h"
#include "library/date_functions.h"
#include "library/library.h"
#include "library/library_private.h"
#include "script/builtins.h"

namespace {

void SetReal(RValue& result, double d) { RValue_SetReal(&result, d); }

// The game clock's seconds become a day count with half a second added. Date_ToSeconds truncates,
// so this margin keeps rounding in the double from dropping to the second before: second 0 comes
// back as 0.5 and truncates to 0.
double Now() { return Date_FromSeconds(Timing_GameDate()); }

BUILTIN(F_DateCurrentDatetime) { SetReal(result, Now()); }

// The parts are read in the current mode, UTC or local. Parts beyond their range roll over, so
// month 13 is January of the next year. On failure Date_Create still returns a date, the one for
// second -1, and that goes into the result after the report.
void Create(RValue& result, int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second) {
    bool ok;
    double date = Date_Create(year, month, day, hour, minute, second, &ok);
    if (!ok) Runtime_RaiseError("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
    SetReal(result, date);
}

BUILTIN(F_DateCreateDatetime) {
    LIBRARY_ARGS(6);
    int64_t year = Arg_GetInt32(args, 0);
    // Years before 1900 count as 1900.
    Create(result, year < 1900 ? 1900 : year, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
           Arg_GetInt32(args, 4), Arg_GetInt32(args, 5));
}

// Gives midnight of the day in the current mode. The year goes in as given, without the floor of
// 1900 that date_create_datetime applies.
BUILTIN(F_DateCreateDate) {
    LIBRARY_ARGS(3);
    Create(result, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), 0, 0, 0);
}

BUILTIN(F_DateCreateTime) {
    LIBRARY_ARGS(3);
    // A time of day is the fraction of a date; on day 0 it is a date the calendar cannot build, so
    // the fraction is given as it is instead of an error.
    int64_t seconds = (int64_t)Arg_GetInt32(args, 0) * 3600 + (int64_t)Arg_GetInt32(args, 1) * 60 + Arg_GetInt32(args, 2);
    // No part is checked or wrapped: 6, 30, 0 gives 23400 / 86400 = 0.2708, and 36 hours gives
    // 1.5. The sum is 64-bit because an hour count above 596523 times 3600 would overflow 32 bits.
    SetReal(result, (double)seconds / 86400.0);
}

// The unsigned cast folds both bounds into one test: -1 becomes 4294967295 and fails. It also
// drops the upper 32 bits, so callers must pass values that came from 32-bit integers, as the two
// below do.
bool ValidTime(int64_t hour, int64_t minute, int64_t second) {
    return (uint32_t)hour < 24 && (uint32_t)minute < 60 && (uint32_t)second < 60;
}

BUILTIN(F_DateValidDatetime) {
    LIBRARY_ARGS(6);
    // Scripts give year, month, day, while Date_IsValidDate takes day, month, year.
    int32_t y = Arg_GetInt32(args, 0), m = Arg_GetInt32(args, 1), d = Arg_GetInt32(args, 2);
    int32_t h = Arg_GetInt32(args, 3), mi = Arg_GetInt32(args, 4), s = Arg_GetInt32(args, 5);
    SetReal(result, Date_IsValidDate(d, m, y) && ValidTime(h, mi, s) ? 1 : 0);
}
BUILTIN(F_DateValidDate) {
    LIBRARY_ARGS(3);
    int32_t y = Arg_GetInt32(args, 0), m = Arg_GetInt32(args, 1), d = Arg_GetInt32(args, 2);
    SetReal(result, Date_IsValidDate(d, m, y) ? 1 : 0);
}
BUILTIN(F_DateValidTime) {
    LIBRARY_ARGS(3);
    int32_t h = Arg_GetInt32(args, 0), mi = Arg_GetInt32(args, 1), s = Arg_GetInt32(args, 2);
    SetReal(result, ValidTime(h, mi, s) ? 1 : 0);
}

// The shift is done on UTC fields whatever the mode, so daylight saving never bends it.
// Overflowing days roll on: 31 January 2021 plus one month is 31 February, which becomes 3 March.
// The result is -1 when the date or the shifted date lies outside the calendar.
template <DateField field>
BUILTIN(F_DateInc) {
    LIBRARY_ARGS(2);
    double date = Arg_GetReal(args, 0);
    SetReal(result, Date_Inc(date, field, Arg_GetInt32(args, 1)));
}

// The getters break the date in the current mode and give their failure value when they cannot.
enum Getter { G_YEAR, G_MONTH, G_WEEK, G_DAY, G_HOUR, G_MINUTE, G_SECOND, G_WEEKDAY, G_DAY_OF_YEAR, G_HOUR_OF_YEAR,
              G_MINUTE_OF_YEAR, G_SECOND_OF_YEAR, G_DAYS_IN_MONTH, G_DAYS_IN_YEAR, G_LEAP_YEAR };

double FieldOf(const struct tm& f, Getter g) {
    // struct tm counts years from 1900 and months from 0; the Date_ helpers want the full year and
    // months from 1.
    int64_t year = (int64_t)f.tm_year + 1900;
    int month = f.tm_mon + 1;
    switch (g) {
    case G_YEAR: return (double)year;
    case G_MONTH: return month;
    // Date_SecondsIntoYear subtracts one from the day, so passing the day plus one yields a day
    // number starting at 1. 1 January gives 1 / 7 = week 0 and 7 January gives 7 / 7 = week 1, so
    // week 0 has only six days.
    case G_WEEK: return (double)(Date_SecondsIntoYear(year, month, f.tm_mday + 1, f.tm_hour, f.tm_min, f.tm_sec) / 86400 / 7);
    case G_DAY: return f.tm_mday;
    case G_HOUR: return f.tm_hour;
    case G_MINUTE: return f.tm_min;
    case G_SECOND: return f.tm_sec;
    // Sunday is 0 and Saturday is 6.
    case G_WEEKDAY: return f.tm_wday;
    // Counts from 1: 1 February gives 31 + 2 - 1 = 32.
    case G_DAY_OF_YEAR: return (double)(Date_SecondsIntoYear(year, month, f.tm_mday + 1, f.tm_hour, f.tm_min, f.tm_sec) / 86400);
    // Here the day goes in unshifted, so this count and the two below start at 0: 2 January 00:00
    // is hour 24. They come from the clock fields, so an hour skipped by daylight saving is still
    // counted.
    case G_HOUR_OF_YEAR: return (double)(Date_SecondsIntoYear(year, month, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec) / 3600);
    case G_MINUTE_OF_YEAR: return (double)(Date_SecondsIntoYear(year, month, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec) / 60);
    case G_SECOND_OF_YEAR: return (double)Date_SecondsIntoYear(year, month, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
    case G_DAYS_IN_MONTH: return Date_DaysInMonth(year, month);
    case G_DAYS_IN_YEAR: return Date_IsLeapYear(year) ? 366 : 365;
    case G_LEAP_YEAR: return Date_IsLeapYear(year) ? 1 : 0;
    }
    return 0;
}

// The failure value belongs to each registration: -1 where 0 can be a real answer, such as hour or
// weekday. The fields are read only after Date_Break succeeds, since it may leave them unset
// otherwise.
template <Getter getter, int failure>
BUILTIN(F_DateGet) {
    LIBRARY_ARGS(1);
    struct tm fields;
    double date = Arg_GetReal(args, 0);
    SetReal(result, Date_Break(date, Date_IsUtcMode(), &fields) ? FieldOf(fields, getter) : failure);
}

// ---- Spans and comparisons ----

template <int which>
BUILTIN(F_DateSpan) {
    // Units per day, indexed by the template number from years to seconds. Years and months use
    // averages, 1 / 365.25 and 12 / 365.25, so 366 days make about 1.002 years.
    static const double kScale[] = {0.0027378507871321013, 0.03285420944558522, 0.14285714285714285, 1, 24, 1440, 86400};
    LIBRARY_ARGS(2);
    double a = Arg_GetReal(args, 0), b = Arg_GetReal(args, 1);
    // The order of the two dates does not matter and nothing is rounded: 36 hours apart is 1.5
    // days.
    SetReal(result, std::fabs(a - b) * kScale[which]);
}

// The comparison is exact, without the script epsilon. A NaN on either side fails both tests and
// gives -1.
double Compare(double a, double b) { return a == b ? 0 : (a > b ? 1 : -1); }

BUILTIN(F_DateCompareDatetime) {
    LIBRARY_ARGS(2);
    double a = Arg_GetReal(args, 0), b = Arg_GetReal(args, 1);
    SetReal(result, Compare(a, b));
}
BUILTIN(F_DateCompareDate) {
    LIBRARY_ARGS(2);
    double a = Arg_GetReal(args, 0), b = Arg_GetReal(args, 1);
    SetReal(result, Compare(Real_ToInt32(a), Real_ToInt32(b)));
}
BUILTIN(F_DateCompareTime) {
    LIBRARY_ARGS(2);
    double a = Arg_GetReal(args, 0), b = Arg_GetReal(args, 1), whole;
    // Only the fractions of a day are compared, so 45000.25 and 45001.25 are equal. The whole
    // parts are discarded.
    SetReal(result, Compare(std::modf(a, &whole), std::modf(b, &whole)));
}
BUILTIN(F_DateDateOf) { LIBRARY_ARGS(1); SetReal(result, std::trunc(Arg_GetReal(args, 0))); }
BUILTIN(F_DateTimeOf) {
    LIBRARY_ARGS(1);
    double whole;
    SetReal(result, std::modf(Arg_GetReal(args, 0), &whole));
}

// ---- Texts ----

template <int which>
BUILTIN(F_DateString) {
    // Date and time, date alone, and time alone, each in the layout of the user's locale.
    static const char* const kFormat[] = {"%c", "%x", "%X"};
    LIBRARY_ARGS(1);
    char text[1024];
    // The buffer ends up terminated in every case: a date that cannot be broken down gives
    // "invalid time", and a text that does not fit gives an empty string.
    Date_FormatText(Arg_GetReal(args, 0), kFormat[which], text, sizeof text);
    RValue_AssignString(&result, text);
}

BUILTIN(F_DateIsToday) {
    LIBRARY_ARGS(1);
    struct tm date, today;
    // Both sides are broken down in the same mode, so the day changes at UTC or local midnight
    // accordingly. An unreadable date gives 0.
    bool same = Date_Break(Arg_GetReal(args, 0), Date_IsUtcMode(), &date) && Date_GetCurrentTime(&today) &&
                date.tm_year == today.tm_year && date.tm_mon == today.tm_mon && date.tm_yday == today.tm_yday;
    SetReal(result, same ? 1 : 0);
}

// The mode is shared by the whole runtime. It changes how dates are created, read and printed from
// then on; date numbers already held by scripts stay the same. Any nonzero argument selects UTC.
BUILTIN(F_DateSetTimezone) {
    LIBRARY_ARGS(1);
    Date_SetUtcMode(Arg_GetInt32(args, 0) != 0);
    SetReal(result, 0);
}
BUILTIN(F_DateGetTimezone) { SetReal(result, Date_IsUtcMode() ? 1 : 0); }

}  // namespace

bool Date_GetCurrentTime(struct tm* out) { return Date_Break(Now(), Date_IsUtcMode(), out); }

void InitDateFunctions() {
    Function_Add("date_current_datetime", F_DateCurrentDatetime, 0);
    // The date and time variants return the full current moment too; date_date_of or date_time_of
    // cuts out one part.
    Function_Add("date_current_date", F_DateCurrentDatetime, 0);
    Function_Add("date_current_time", F_DateCurrentDatetime, 0);
    Function_Add("date_create_datetime", F_DateCreateDatetime, 6);
    Function_Add("date_create_date", F_DateCreateDate, 3);
    Function_Add("date_create_time", F_DateCreateTime, 3);
    Function_Add("date_valid_datetime", F_DateValidDatetime, 6);
    Function_Add("date_valid_date", F_DateValidDate, 3);
    Function_Add("date_valid_time", F_DateValidTime, 3);
    Function_Add("date_inc_year", F_DateInc<DATE_YEAR>, 2);
    Function_Add("date_inc_month", F_DateInc<DATE_MONTH>, 2);
    Function_Add("date_inc_week", F_DateInc<DATE_WEEK>, 2);
    Function_Add("date_inc_day", F_DateInc<DATE_DAY>, 2);
    Function_Add("date_inc_hour", F_DateInc<DATE_HOUR>, 2);
    Function_Add("date_inc_minute", F_DateInc<DATE_MINUTE>, 2);
    Function_Add("date_inc_second", F_DateInc<DATE_SECOND>, 2);
    Function_Add("date_get_year", F_DateGet<G_YEAR, -1>, 1);
    Function_Add("date_get_month", F_DateGet<G_MONTH, -1>, 1);
    Function_Add("date_get_week", F_DateGet<G_WEEK, -1>, 1);
    Function_Add("date_get_day", F_DateGet<G_DAY, -1>, 1);
    Function_Add("date_get_hour", F_DateGet<G_HOUR, -1>, 1);
    Function_Add("date_get_minute", F_DateGet<G_MINUTE, -1>, 1);
    Function_Add("date_get_second", F_DateGet<G_SECOND, -1>, 1);
    Function_Add("date_get_weekday", F_DateGet<G_WEEKDAY, -1>, 1);
    Function_Add("date_get_day_of_year", F_DateGet<G_DAY_OF_YEAR, 0>, 1);
    Function_Add("date_get_hour_of_year", F_DateGet<G_HOUR_OF_YEAR, 0>, 1);
    Function_Add("date_get_minute_of_year", F_DateGet<G_MINUTE_OF_YEAR, 0>, 1);
    Function_Add("date_get_second_of_year", F_DateGet<G_SECOND_OF_YEAR, 0>, 1);
    // These numbers index kScale, and those of the string builtins below index kFormat, so
    // reordering either table means changing them here.
    Function_Add("date_year_span", F_DateSpan<0>, 2);
    Function_Add("date_month_span", F_DateSpan<1>, 2);
    Function_Add("date_week_span", F_DateSpan<2>, 2);
    Function_Add("date_day_span", F_DateSpan<3>, 2);
    Function_Add("date_hour_span", F_DateSpan<4>, 2);
    Function_Add("date_minute_span", F_DateSpan<5>, 2);
    Function_Add("date_second_span", F_DateSpan<6>, 2);
    Function_Add("date_compare_datetime", F_DateCompareDatetime, 2);
    Function_Add("date_compare_date", F_DateCompareDate, 2);
    Function_Add("date_compare_time", F_DateCompareTime, 2);
    Function_Add("date_date_of", F_DateDateOf, 1);
    Function_Add("date_time_of", F_DateTimeOf, 1);
    Function_Add("date_datetime_string", F_DateString<0>, 1);
    Function_Add("date_date_string", F_DateString<1>, 1);
    Function_Add("date_time_string", F_DateString<2>, 1);
    Function_Add("date_days_in_month", F_DateGet<G_DAYS_IN_MONTH, 0>, 1);
    Function_Add("date_days_in_year", F_DateGet<G_DAYS_IN_YEAR, 365>, 1);
    Function_Add("date_leap_year", F_DateGet<G_LEAP_YEAR, 0>, 1);
    Function_Add("date_is_today", F_DateIsToday, 1);
    Function_Add("date_set_timezone", F_DateSetTimezone, 1);
    Function_Add("date_get_timezone", F_DateGetTimezone, 0);
}
