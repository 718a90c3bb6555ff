// Date objects and the calendar arithmetic of time values: UTC components, the ISO texts read
// and written, and the methods left unprovided.
#include <cmath>
#include <string>

#include "objectmodel/js_private.h"
#include "objectmodel_fixture.h"

TEST(TimeValues, CalendarArithmetic) {
    // "day" is the number of 1 January counted from 1 January 1970, and "days" is the length of
    // the year.
    struct YearCase { double year, day, days; };
    // 1973 starts at 365 + 365 + 366 = 1096 because 1972 is a leap year. 2000 is a leap year and
    // 1900 is not, which covers the century rule, and 1969 gives a negative day.
    const YearCase years[] = {{1970, 0, 365}, {1971, 365, 365}, {1973, 1096, 365}, {1969, -365, 365},
                              {2000, 10957, 366}, {1900, -25567, 365}, {2023, 19358, 365}, {2024, 19723, 366}};
    for (const YearCase& c : years) {
        EXPECT_EQ(JS_DayFromYear(c.year), c.day) << c.year;
        EXPECT_EQ(JS_DaysInYear(c.year), c.days) << c.year;
    }
    // The fraction of the year is dropped, so 1971.7 is read as 1971: 365 days of 86400000 ms.
    EXPECT_EQ(JS_TimeFromYear(1971.7), 31536000000.0);
    EXPECT_EQ(JS_TimeFromYear(1970), 0.0);
    struct DateCase { double year, month, day; };
    // Months count from 0, so {2024, 1, 29} is 29 February.
    const DateCase dates[] = {{1970, 0, 1}, {2024, 1, 29}, {2023, 2, 1}, {1969, 11, 31}, {1600, 1, 29}, {2100, 11, 31}};
    for (const DateCase& c : dates) {
        // A time within the day is added so that the components must round down to the day. Before
        // 1970 the time values are negative, and rounding toward zero would land on the following
        // day.
        double t = JS_MakeDate(JS_MakeDay(c.year, c.month, c.day), JS_MakeTime(13, 5, 7, 9));
        EXPECT_EQ(JS_YearFromTime(t), c.year) << c.year << "-" << c.month;
        EXPECT_EQ(JS_MonthFromTime(t), c.month) << c.year << "-" << c.month;
        EXPECT_EQ(JS_DateFromTime(t), c.day) << c.year << "-" << c.month;
    }
    // A month outside 0 to 11 carries into the year: month 13 of 2020 is month 1 of 2021, and
    // month -1 is December 2019.
    EXPECT_EQ(JS_MakeDay(2020, 13, 1), JS_MakeDay(2021, 1, 1));
    EXPECT_EQ(JS_MakeDay(2020, -1, 1), JS_MakeDay(2019, 11, 1));
    EXPECT_TRUE(std::isnan(JS_MakeTime(NAN, 0, 0, 0)));
    EXPECT_TRUE(std::isnan(JS_MakeDay(INFINITY, 0, 1)));
    // Fractions are rounded down, not toward zero, so -1.5 becomes -2.
    EXPECT_EQ(JS_TimeClip(-1.5), -2.0);
    // The limit is 8.64e15 ms, 100 million days either side of 1970. One more is still exactly
    // representable as a double, so this tests the first whole value past it.
    EXPECT_TRUE(std::isnan(JS_TimeClip(8.64e15 + 1)));
    EXPECT_TRUE(std::isnan(JS_YearFromTime(NAN)));
    // The year of a NaN time is NaN, but the month is reported as -1.
    EXPECT_EQ(JS_MonthFromTime(NAN), -1);
    // A value far beyond the range ends with some year rather than looping.
    EXPECT_TRUE(std::isfinite(JS_YearFromTime(1e300)));
}

class Dates : public ObjectModelGame {
protected:
    // Calls a function of the Date constructor itself, such as parse or UTC. The result is read as
    // a real without checking its kind, so only functions that return a number belong here.
    double Number(const char* fn, std::initializer_list<RValue> args) {
        RValue date = Global("Date");
        Held r;
        CallMethod(date.obj, fn, r, args);
        return r.v.real;
    }
    double ValueOf(const Held& date) {
        RValue v = RValue_Unset();
        // Reads the internal time value directly, because getTime and valueOf throw on these
        // dates.
        JS_GetProperty(date.Obj(), &v, "[[PrimitiveValue]]");
        return v.real;
    }
    std::string Iso(std::initializer_list<RValue> args) {
        Held d, text;
        CallGlobal("Date", d, args, true);
        CallMethod(d.Obj(), "toISOString", text);
        // After a RangeError no text comes back, and "(none)" stands for that.
        return text.Kind() == VALUE_STRING ? text.Text() : "(none)";
    }
};

TEST_F(Dates, ComponentsAreUtc) {
    Held d;
    CallGlobal("Date", d, {RValue_Real(2020), RValue_Real(0)}, true);
    // Midnight UTC on 1 January 2020: the missing day defaults to the first. The constructor and
    // Date.UTC agree on the number, so no local time zone enters.
    EXPECT_EQ(ValueOf(d), 1577836800000.0);
    EXPECT_EQ(Number("UTC", {RValue_Real(2020), RValue_Real(0)}), 1577836800000.0);
    Held y99, y100;
    // Year 99 is read as 1999, while 100 below is taken as it stands.
    CallGlobal("Date", y99, {RValue_Real(99), RValue_Real(11), RValue_Real(31)}, true);
    EXPECT_EQ(ValueOf(y99), JS_MakeDate(JS_MakeDay(1999, 11, 31), 0));
    CallGlobal("Date", y100, {RValue_Real(100), RValue_Real(0)}, true);
    EXPECT_EQ(JS_YearFromTime(ValueOf(y100)), 100);
    EXPECT_EQ(Number("UTC", {}), JS_TimeFromYear(1900)) << "no year is the year 0, read as 1900";
    // The current time has whole-second resolution, so its milliseconds are zero.
    EXPECT_EQ(std::fmod(Number("now", {}), 1000.0), 0.0);
    Held now;
    CallGlobal("Date", now, {}, true);
    EXPECT_EQ(std::fmod(ValueOf(now), 1000.0), 0.0);
    EXPECT_EQ(d.Obj()->prototype->className, std::string("Date"));
}

TEST_F(Dates, IsoTextsReadAndWritten) {
    struct Case { const char* text; double value; };
    // An offset is subtracted from the written time: +01:00 gives 3600000 ms less and -01:30 gives
    // 5400000 ms more. Reading stops at the first part that does not fit and the rest keep their
    // defaults, so "2020-1-02" is 1 January 2020. A text with no date at all gives 0, not NaN.
    const Case parsed[] = {
        {"2020-01-02T03:04:05.678Z", 1577934245678.0},
        {"2020-01-02T03:04:05.678+01:00", 1577930645678.0},
        {"2020-01-02T03:04:05.678-01:30", 1577934245678.0 + 5400000.0},
        {"2020-01-02T03:04:05.678-0130", 1577934245678.0 + 3600000.0},  // minutes only after ":"
        {"2020-01-02T03:04:05.678-01", 1577934245678.0 + 3600000.0},
        {"2020-01-02", 1577923200000.0},
        {"2020-01-02T03:04:05+01:00", 1577934245000.0},  // an offset counts only after milliseconds
        {"2020-1-02", 1577836800000.0},                    // missing digits end the reading
        {"2020", 1577836800000.0},
        {"hello", 0},
        {"", 0},
    };
    for (const Case& c : parsed) {
        RValue t = TextValue(c.text);
        // Date.parse and the constructor must read the same text to the same value.
        EXPECT_EQ(Number("parse", {t}), c.value) << c.text;
        Held d;
        CallGlobal("Date", d, {t}, true);
        EXPECT_EQ(ValueOf(d), c.value) << c.text;
        RValue_Free(&t);
    }
    EXPECT_EQ(Iso({RValue_Real(0)}), "1970-01-01T00:00:00.000Z");
    // One millisecond before 1970 has to borrow from the previous day, giving the last millisecond
    // of 1969 and not negative parts.
    EXPECT_EQ(Iso({RValue_Real(-1)}), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(Iso({RValue_Real(1577934245678.0)}), "2020-01-02T03:04:05.678Z");
    // A year beyond four digits is written in full, with no sign or padding in front.
    EXPECT_EQ(Iso({RValue_Real(1e15)}).substr(0, 6), "33658-");
    EXPECT_TRUE(errors_->All().empty()) << errors_->First();
}

TEST_F(Dates, UnprovidedMethodsThrow) {
    Held d;
    CallGlobal("Date", d, {RValue_Real(0)}, true);
    for (const char* method : {"getTime", "valueOf", "toString", "toJSON", "setFullYear"}) {
        // These methods can be looked up and called but report an error; clearing first ties the
        // error to the method of this round.
        errors_->Clear();
        Held r;
        CallMethod(d.Obj(), method, r);
        ASSERT_FALSE(errors_->All().empty()) << method;
        EXPECT_NE(errors_->First().find("unimplemented function"), std::string::npos) << errors_->First();
    }
    errors_->Clear();
    Held text;
    CallGlobal("Date", text, {});
    ASSERT_FALSE(errors_->All().empty()) << "Date() converts through the unprovided toString";
    EXPECT_NE(errors_->First().find("unimplemented function"), std::string::npos) << errors_->First();
    // toISOString on an object without a time value, and on a NaN date.
    errors_->Clear();
    Held plain, r;
    JS_SetObject(&plain.v, JS_NewObject());
    RValue iso = RValue_Unset();
    JS_GetProperty(d.Obj(), &iso, "toISOString");
    // The plain object has no toISOString of its own, so the method is taken from the date and
    // called with the plain object as its receiver.
    JS_CallFunctionObject(plain.Obj(), &r.v, static_cast<CScriptRef*>(iso.obj), 0, nullptr);
    ASSERT_FALSE(errors_->All().empty());
    EXPECT_NE(errors_->First().find("RangeError"), std::string::npos) << errors_->First();
    errors_->Clear();
    // Building a date from NaN succeeds; the error only comes when its text is asked for.
    EXPECT_EQ(Iso({RValue_Real(NAN)}), "(none)");
    EXPECT_NE(errors_->First().find("RangeError"), std::string::npos) << errors_->First();
    errors_->Clear();
}
