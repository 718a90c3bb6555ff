// Calendar dates as reals counting days since 30 December 1899 00:00 (25569 is 1 January 1970). The
// calendar accepts the seconds from 1 January 1970 00:00 UTC to the end of the year 3000, as the
// game's platform always did: dates outside that range cannot be broken into fields or built.
#pragma once
#include <cstdint>

struct tm;

constexpr double DATE_UNIX_DAY = 25569.0;

void Date_SetUtcMode(bool utc);
bool Date_IsUtcMode();

// (seconds + 0.5) / 86400 + 25569: the half second keeps the way back exact.
double Date_FromSeconds(int64_t seconds);
// The seconds of a date, truncated toward zero; false when they lie outside the calendar's range.
bool Date_ToSeconds(double date, int64_t* seconds);
// The date's calendar fields in UTC or local time; false when it has none.
bool Date_Break(double date, bool utc, struct tm* out);
// Calendar fields (normalised as the C library does) to seconds; false before 1970 in that zone or
// beyond the calendar's range.
bool Date_MakeSeconds(struct tm* fields, bool utc, int64_t* seconds);
bool Date_IsLeapYear(int64_t year);
bool Date_IsValidDate(int64_t day, int64_t month, int64_t year);
// Seconds from 1 January 00:00 of the year (month 1 .. 12); 0 for a negative year.
int64_t Date_SecondsIntoYear(int64_t year, int month, int64_t day, int64_t hour, int64_t minute, int64_t second);
// Days in month 1 .. 12 of the year.
int Date_DaysInMonth(int64_t year, int month);

// Builds a date in the current mode; *ok is false (and the date the one of second -1) when the
// fields name no time the calendar accepts.
double Date_Create(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second, bool* ok);

enum DateField { DATE_YEAR, DATE_MONTH, DATE_WEEK, DATE_DAY, DATE_HOUR, DATE_MINUTE, DATE_SECOND };
// The date shifted by n of the field, always in UTC; -1 when the date or the result has no fields.
double Date_Inc(double date, DateField field, int64_t n);

// The date's text by the user's locale (strftime format "%c", "%x" or "%X") in the current mode,
// written into out; "invalid time" when the date has no fields.
void Date_FormatText(double date, const char* format, char* out, int size);
// The locale objects the date texts have made since the process started: one at the first text.
int Date_LocalesMade();
