// Date builtins: building, taking apart, shifting and formatting, with the calendar's range.
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "library/date_functions.h"
#include "library_test_support.h"

namespace {

const char* kBeforeEpoch = "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect";

// Switches the time-zone mode (and optionally the TZ variable) for one test.
class DateMode {
public:
    explicit DateMode(int mode, const char* tz = nullptr) {
        saved_ = Call("date_get_timezone").Real();
        const char* old = getenv("TZ");
        hadTz_ = old != nullptr;
        if (old) oldTz_ = old;
        if (tz) {
            setenv("TZ", tz, 1);
            tzset();
        }
        Call("date_set_timezone", {mode});
    }
    ~DateMode() {
        Call("date_set_timezone", {saved_});
        if (hadTz_) setenv("TZ", oldTz_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    double saved_;
    bool hadTz_;
    std::string oldTz_;
};

double Leap2000Noon() { return Call("date_create_datetime", {2000, 2, 29, 12, 0, 0}).Real(); }

TEST(DateBuiltins, FieldsOfADate) {
    DateMode utc(1);
    Reports reports;
    double d = Leap2000Noon();
    EXPECT_DOUBLE_EQ(d, 36585.5 + 0.5 / 86400);
    struct Case { const char* fn; double expected; };
    const Case cases[] = {
        {"date_get_year", 2000}, {"date_get_month", 2}, {"date_get_day", 29}, {"date_get_hour", 12},
        {"date_get_minute", 0}, {"date_get_second", 0}, {"date_get_weekday", 2},
        {"date_get_day_of_year", 60}, {"date_get_week", 8},
        {"date_get_hour_of_year", (59 * 24) + 12}, {"date_get_minute_of_year", ((59 * 24) + 12) * 60},
        {"date_get_second_of_year", ((59 * 24) + 12) * 3600}, {"date_days_in_month", 29},
        {"date_days_in_year", 366}, {"date_leap_year", 1},
    };
    for (const Case& c : cases) EXPECT_TRUE(Matches(Call(c.fn, {d}), c.expected)) << c.fn;

    double feb2100 = Call("date_create_date", {2100, 2, 10}).Real();
    EXPECT_TRUE(Matches(Call("date_days_in_month", {feb2100}), 28));
    EXPECT_TRUE(Matches(Call("date_leap_year", {feb2100}), 0));
    // 1 January 1970 itself counts from its difference to that day like every other date.
    EXPECT_TRUE(Matches(Call("date_get_year", {25569.0}), 1970));
    EXPECT_TRUE(Matches(Call("date_get_second", {25569.0 + 5.5 / 86400}), 5));
    EXPECT_TRUE(reports.raised.empty());
}

TEST(DateBuiltins, BuildingChecksTheRange) {
    DateMode utc(1);
    Reports reports;
    EXPECT_TRUE(Matches(Call("date_create_datetime", {1970, 1, 1, 0, 0, 0}), 25569 + 0.5 / 86400));
    EXPECT_TRUE(reports.raised.empty());
    // Month 13 is January of the next year, day 0 the last day of the month before.
    EXPECT_TRUE(Matches(Call("date_get_year", {Call("date_create_date", {1999, 13, 1})}), 2000));
    EXPECT_TRUE(Matches(Call("date_get_day", {Call("date_create_date", {2000, 3, 0})}), 29));

    struct Bad { std::vector<Value> args; };
    const std::vector<Bad> bad = {
        {{1969, 12, 31, 23, 59, 59}},
        {{1800, 6, 1, 0, 0, 0}},                 // counts as 1900, still before 1970
        {{3001, 1, 1, 0, 0, 0}},                 // beyond the calendar
        {{2000, 2000000000, 1, 0, 0, 0}},        // fields the C library cannot hold
    };
    for (const Bad& b : bad) {
        reports.Clear();
        Value v = Call("date_create_datetime", b.args);
        EXPECT_TRUE(Matches(v, (-1 + 0.5) / 86400 + 25569));
        EXPECT_EQ(reports.raised, std::vector<std::string>{kBeforeEpoch});
    }
    reports.Clear();
    Call("date_create_date", {1969, 1, 1});
    EXPECT_EQ(reports.raised, std::vector<std::string>{kBeforeEpoch});
    // A time of day is the fraction of a date, without an error.
    reports.Clear();
    EXPECT_TRUE(Matches(Call("date_create_time", {12, 0, 0}), 0.5));
    EXPECT_TRUE(reports.raised.empty());
}

TEST(DateBuiltins, DatesWithoutFieldsGiveFailureValues) {
    DateMode utc(1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double d : {25568.5, 0.0, -1e300, 1e300, 2e6, nan}) {
        EXPECT_TRUE(Matches(Call("date_get_year", {d}), -1)) << d;
        EXPECT_TRUE(Matches(Call("date_get_weekday", {d}), -1)) << d;
        EXPECT_TRUE(Matches(Call("date_get_day_of_year", {d}), 0)) << d;
        EXPECT_TRUE(Matches(Call("date_days_in_month", {d}), 0)) << d;
        EXPECT_TRUE(Matches(Call("date_days_in_year", {d}), 365)) << d;
        EXPECT_TRUE(Matches(Call("date_leap_year", {d}), 0)) << d;
        EXPECT_TRUE(Matches(Call("date_inc_day", {d, 1}), -1)) << d;
        EXPECT_TRUE(Matches(Call("date_datetime_string", {d}), "invalid time")) << d;
        EXPECT_TRUE(Matches(Call("date_date_string", {d}), "invalid time")) << d;
        EXPECT_TRUE(Matches(Call("date_time_string", {d}), "invalid time")) << d;
        EXPECT_TRUE(Matches(Call("date_is_today", {d}), 0)) << d;
    }
}

TEST(DateBuiltins, ShiftsWorkInUtc) {
    double jan31;
    {
        DateMode utc(1);
        jan31 = Call("date_create_date", {2019, 1, 31}).Real();
    }
    // A local mode does not change a shift: it always works on the UTC fields.
    DateMode local(0, "EST5");
    struct Case { const char* fn; int n; int year, month, day, hour, minute, second; };
    const Case cases[] = {
        {"date_inc_month", 1, 2019, 3, 3, 0, 0, 0},     // 31 February rolls over
        {"date_inc_year", 1, 2020, 1, 31, 0, 0, 0},
        {"date_inc_week", 2, 2019, 2, 14, 0, 0, 0},
        {"date_inc_day", -30, 2019, 1, 1, 0, 0, 0},
        {"date_inc_hour", 25, 2019, 2, 1, 1, 0, 0},
        {"date_inc_minute", -1, 2019, 1, 30, 23, 59, 0},
        {"date_inc_second", 90, 2019, 1, 31, 0, 1, 30},
    };
    for (const Case& c : cases) {
        double shifted = Call(c.fn, {jan31, c.n}).Real();
        DateMode utc(1);
        double expected = Call("date_create_datetime", {c.year, c.month, c.day, c.hour, c.minute, c.second}).Real();
        EXPECT_DOUBLE_EQ(shifted, expected) << c.fn << " " << c.n;
    }
    EXPECT_TRUE(Matches(Call("date_inc_year", {jan31, -100}), -1));   // leaves the calendar
    EXPECT_TRUE(Matches(Call("date_inc_day", {jan31, 2000000000}), -1));
}

TEST(DateBuiltins, LocalModeRefusesDatesBefore1970ThereToo) {
    Reports reports;
    {
        DateMode est(0, "EST5");
        double d = Call("date_create_datetime", {1970, 1, 1, 0, 0, 0}).Real();
        EXPECT_TRUE(reports.raised.empty());
        EXPECT_TRUE(Matches(Call("date_get_hour", {d}), 0));
        EXPECT_TRUE(Matches(Call("date_get_year", {25569.0}), -1));   // 19:00 on 31 December 1969 there
        Call("date_set_timezone", {1});
        EXPECT_TRUE(Matches(Call("date_get_hour", {d}), 5));
    }
    {
        DateMode cet(0, "CET-1");
        Call("date_create_datetime", {1970, 1, 1, 0, 30, 0});
        EXPECT_EQ(reports.raised, std::vector<std::string>{kBeforeEpoch});
    }
}

TEST(DateBuiltins, ValidityTests) {
    struct Case { const char* fn; std::vector<Value> args; double expected; };
    const std::vector<Case> cases = {
        {"date_valid_date", {1969, 12, 31}, 0},
        {"date_valid_date", {2000, 2, 29}, 1},
        {"date_valid_date", {2100, 2, 29}, 0},
        {"date_valid_date", {2000, 13, 1}, 0},
        {"date_valid_date", {2000, 4, 31}, 0},
        {"date_valid_date", {-5, 1, 1}, 0},
        {"date_valid_time", {24, 0, 0}, 0},
        {"date_valid_time", {23, 59, 59}, 1},
        {"date_valid_time", {-1, 0, 0}, 0},
        {"date_valid_datetime", {2000, 1, 1, 23, 59, 59}, 1},
        {"date_valid_datetime", {2000, 1, 1, 23, 60, 0}, 0},
        {"date_valid_datetime", {1969, 1, 1, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_TRUE(Matches(Call(c.fn, c.args), c.expected)) << c.fn;
}

TEST(DateBuiltins, SpansAndComparisons) {
    struct Case { const char* fn; double a, b, expected; };
    const Case cases[] = {
        {"date_year_span", 0, 365.25, 1},
        {"date_month_span", 365.25, 0, 12},
        {"date_week_span", 0, 7, 1},
        {"date_day_span", 1, 3.5, 2.5},
        {"date_hour_span", 1, 2, 24},
        {"date_minute_span", 1, 2, 1440},
        {"date_second_span", 2, 1, 86400},
        {"date_compare_datetime", 2, 1, 1},
        {"date_compare_datetime", 1, 2, -1},
        {"date_compare_datetime", 1, 1, 0},
        {"date_compare_date", 1.9, 1.1, 0},
        {"date_compare_date", 2.1, 1.9, 1},
        {"date_compare_time", 1.25, 2.5, -1},
        {"date_compare_time", 3.5, 1.5, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(Call(c.fn, {c.a, c.b}).Real(), c.expected, 1e-12) << c.fn;
    EXPECT_TRUE(Matches(Call("date_date_of", {36585.75}), 36585));
    EXPECT_TRUE(Matches(Call("date_time_of", {36585.75}), 0.75));
    EXPECT_TRUE(Matches(Call("date_time_of", {-1.25}), -0.25));
}

TEST(DateBuiltins, ClockAndTimezone) {
    DateMode utc(1);
    struct Step { int set; double expected; };
    for (Step s : {Step{1, 1}, Step{5, 1}, Step{0, 0}, Step{-2, 1}}) {
        EXPECT_TRUE(Matches(Call("date_set_timezone", {s.set}), 0));
        EXPECT_TRUE(Matches(Call("date_get_timezone"), s.expected)) << s.set;
    }
    // Each reading lies between the system's clock read before and after it (to the second, and a
    // second more for the rounding), however long a busy machine takes between them.
    auto day = [](time_t t) { return (double)t / 86400 + 25569; };
    const time_t before = time(nullptr);
    double now = Call("date_current_datetime").Real();
    for (const char* fn : {"date_current_date", "date_current_time"}) {
        double d = Call(fn).Real();
        EXPECT_GE(d, day(before - 1)) << fn << " carries the time of day";
        EXPECT_LE(d, day(time(nullptr) + 1)) << fn << " carries the time of day";
    }
    EXPECT_GE(now, day(before - 1));
    EXPECT_LE(now, day(time(nullptr) + 1));
    EXPECT_TRUE(Matches(Call("date_is_today", {now}), 1));
    EXPECT_TRUE(Matches(Call("date_is_today", {now - 1}), 0));
    struct tm fields;
    ASSERT_TRUE(Date_GetCurrentTime(&fields));
    EXPECT_GE(fields.tm_year, 120);
}

// Texts follow the user's locale (the environment), whatever the process locale is.
TEST(DateBuiltins, TextsByTheUsersLocale) {
    DateMode utc(1);
    const char* old = getenv("LC_ALL");
    std::string saved = old ? old : "";
    double d = Leap2000Noon();
    for (const char* user : {"C", "C.UTF-8"}) {
        setenv("LC_ALL", user, 1);
        InEachLocale([&] {
            EXPECT_TRUE(Matches(Call("date_datetime_string", {d}), "Tue Feb 29 12:00:00 2000")) << user;
            EXPECT_TRUE(Matches(Call("date_date_string", {d}), "02/29/00")) << user;
            EXPECT_TRUE(Matches(Call("date_time_string", {d}), "12:00:00")) << user;
        });
    }
    if (old) setenv("LC_ALL", saved.c_str(), 1);
    else unsetenv("LC_ALL");
}

// The user's locale is made at the first text and kept: a list page writes dates every frame, and
// threads writing texts at once share the one made.
TEST(DateBuiltins, TheUsersLocaleIsMadeOnceForEveryText) {
    DateMode utc(1);
    const double d = Leap2000Noon();
    const std::string time = Call("date_time_string", {d}).Text();
    ASSERT_EQ(Date_LocalesMade(), 1);
    for (int i = 0; i < 20; ++i) {
        Call("date_date_string", {d + i});
        Call("date_time_string", {d + i});
    }
    std::vector<std::thread> writers;
    std::vector<std::string> texts(4);
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            char text[64];
            for (int i = 0; i < 50; ++i) Date_FormatText(d, "%X", text, sizeof text);
            texts[(size_t)t] = text;
        });
    for (std::thread& w : writers) w.join();
    EXPECT_EQ(Date_LocalesMade(), 1);
    for (const std::string& text : texts) EXPECT_EQ(text, time);
}

}  // namespace
