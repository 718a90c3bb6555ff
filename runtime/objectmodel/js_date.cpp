// Date objects: a time value in milliseconds since 1970-01-01 UTC, the constructor with now, UTC
// and parse, the prototype whose one working method is toISOString, and the calendar arithmetic of
// time values. There is no local zone: every component is UTC.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "objectmodel/gc.h"
#include "objectmodel/js_private.h"
#include "objectmodel/object_model.h"
#include "script/qx_object.h"

namespace {

// 24 * 60 * 60 * 1000. Being a double, it keeps products with day counts from overflowing: 20000
// days are already 1728000000000 ms.
constexpr double kMsPerDay = 86400000.0;

// All bits except the sign are set, which in IEEE 754 is a NaN with a clear sign. The bytes are
// copied with memcpy because reading an integer through a double pointer would break the aliasing
// rules.
double NaN() {
    uint64_t bits = 0x7fffffffffffffffull;
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

bool Finite(double d) { return std::isfinite(d); }

// The clock has a resolution of one second, so the milliseconds of a current time are 000.
double CurrentTime() { return (double)time(nullptr) * 1000.0; }

// The first day of each month in a common year.
const int kMonthStart[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

void SetReal(RValue& result, double d) {
    RValue_Free(&result);
    result = RValue_Real(d);
}

// Year, month, day, hours, minutes, seconds, milliseconds of the arguments as a clipped time value.
double Components(int argc, RValue* args, double defaultYear) {
    // The defaults stand for the first of January at midnight; arguments overwrite them from the
    // left and any after the seventh are ignored.
    double c[7] = {defaultYear, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 7 && i < argc; ++i) c[i] = Arg_GetReal(args, i);
    // Years 0 to 99 mean the twentieth century: 99 becomes 1999, while 100 stays the year 100.
    if (!std::isnan(c[0]) && c[0] >= 0 && c[0] <= 99) c[0] += 1900;
    return JS_TimeClip(JS_MakeDate(JS_MakeDay(c[0], c[1], c[2]), JS_MakeTime(c[3], c[4], c[5], c[6])));
}

// Reads count decimal digits at p; false (p unchanged) when they are not all there.
bool Digits(const char*& p, int count, double* out) {
    int v = 0;
    for (int i = 0; i < count; ++i) {
        // The terminating zero is not a digit either, so a short string ends the loop before
        // anything past its end is read.
        if (p[i] < '0' || p[i] > '9') return false;
        v = v * 10 + (p[i] - '0');
    }
    p += count;
    *out = v;
    return true;
}

// A separator followed by two digits.
bool Field(const char*& p, char separator, double* out, double fallback) {
    // Works on a copy of the position, so that a failed field leaves p on its separator for the
    // next check.
    const char* q = p;
    if (*q == separator && Digits(++q, 2, out)) {
        p = q;
        return true;
    }
    *out = fallback;
    return false;
}

double ParseTime(const char* text) {
    const char* p = text ? text : "";
    double year, month = 1, day = 1, hours = 0, minutes = 0, seconds = 0, ms = 0;
    if (!Digits(p, 4, &year)) return 0;
    // The chain stops at the first missing field and later ones keep their initial values.
    // "2024-02-29" reads month 2 and day 29, finds no 'T' and leaves the time at midnight.
    bool haveMs = Field(p, '-', &month, 1) && Field(p, '-', &day, 1) && Field(p, 'T', &hours, 0) &&
                  Field(p, ':', &minutes, 0) && Field(p, ':', &seconds, 0);
    // Up to here haveMs says that every field through the seconds was read; from here on it says
    // that a fraction of exactly three digits followed.
    if (haveMs) {
        const char* q = p;
        haveMs = *q == '.' && Digits(++q, 3, &ms);
        if (haveMs) p = q;
        else ms = 0;
    }
    // Months are counted from 1 in the text but from 0 in JS_MakeDay.
    double value = JS_MakeDate(JS_MakeDay(year, month - 1, day), JS_MakeTime(hours, minutes, seconds, ms));
    if (haveMs && (*p == '+' || *p == '-')) {
        char sign = *p++;
        double offsetHours, offsetMinutes = 0;
        if (Digits(p, 2, &offsetHours)) {
            if (*p == ':' && !Digits(++p, 2, &offsetMinutes)) offsetMinutes = 0;
            // Local time is UTC plus the offset, so a plus sign subtracts.
            // "2024-01-01T02:00:00.000+02:00" takes off 7200000 ms and lands on midnight UTC.
            double offset = JS_MakeTime(offsetHours, offsetMinutes, 0, 0);
            value = sign == '+' ? value - offset : value + offset;
        }
    }
    return value;
}

// The argument count picks the meaning: none is the current time, one is text to parse or a time
// value, and two or more are calendar fields. The NaN default year never takes effect, since the
// year is then among the arguments.
double ConstructValue(int argc, RValue* args) {
    if (argc == 0) return CurrentTime();
    if (argc == 1) return args[0].Kind() == VALUE_STRING ? ParseTime(JS_Text(&args[0])) : Arg_GetReal(args, 0);
    return JS_Unwinding() ? 0 : Components(argc, args, NaN());
}

// The value of x modulo m in [0, m).
double Modulo(double x, double m) {
    // fmod takes the sign of x, so negative remainders are shifted up. For a time of -1,
    // Modulo(-1, 1000) gives 999, the last millisecond before 1970.
    double r = std::fmod(x, m);
    return r < 0 ? r + m : r;
}

}  // namespace

// Counts the days from 1970-01-01 to the first of January of y; the three floors add leap days
// every 4 years, drop those every 100 and restore those every 400. For 2000 this is 10950 + 7 - 0
// + 0 = 10957.
double JS_DayFromYear(double y) {
    return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}

// 1900 has 365 days and 2000 has 366. The remainders are only compared with zero, so negative
// years work as well.
double JS_DaysInYear(double y) {
    if (std::fmod(y, 4) != 0) return 365;
    if (std::fmod(y, 100) == 0 && std::fmod(y, 400) != 0) return 365;
    return 366;
}

double JS_TimeFromYear(double y) { return kMsPerDay * JS_DayFromYear(std::floor(y)); }

double JS_YearFromTime(double t) {
    if (!Finite(t)) return NaN();
    // An estimate from the mean year, then corrected by whole years.
    double y = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
    // The estimate is off by a year at most; the bound keeps a time value too large for whole
    // years to be told apart from looping for ever.
    for (int i = 0; i < 4 && JS_TimeFromYear(y) > t; ++i) y -= 1;
    // The comparison includes equality because a year owns its first millisecond. For 1971-01-01,
    // day 365, the estimate is floor(365 / 365.2425) + 1970 = 1970, and this step moves it to
    // 1971.
    for (int i = 0; i < 4 && JS_TimeFromYear(y + 1) <= t; ++i) y += 1;
    return y;
}

// Months run from 0 to 11, with -1 for a time that is not finite.
double JS_MonthFromTime(double t) {
    if (!Finite(t)) return -1;
    double y = JS_YearFromTime(t);
    // d is the day within the year, counted from 0.
    double d = std::floor(t / kMsPerDay) - JS_DayFromYear(y);
    double leap = JS_DaysInYear(y) != 365 ? 1 : 0;
    if (d >= 0 && d < 31) return 0;
    if (d >= 31 && d < 59 + leap) return 1;
    const double ends[] = {90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    // The order of the loop matters, because the starts are those of a common year and only the
    // ends are shifted by leap. In a leap year day 90 passes the start test of both March and
    // April, but March is tried first and 90 < 91 settles it as 31 March.
    for (int m = 2; m < 12; ++m)
        if (d >= kMonthStart[m] && d < ends[m - 2] + leap) return m;
    return -1;
}

double JS_DateFromTime(double t) {
    double y = JS_YearFromTime(t);
    double d = std::floor(t / kMsPerDay) - JS_DayFromYear(y);
    double leap = JS_DaysInYear(y) != 365 ? 1 : 0;
    int m = (int)JS_MonthFromTime(t);
    if (m == 0) return d + 1;
    if (m == 1) return d - 30;
    // Each entry from March on is the month's first day less one, so that days count from 1. For 1
    // March 2024, d is 60 and 60 - 58 - 1 gives 1.
    static const double minus[] = {0, 0, 58, 89, 119, 150, 180, 211, 242, 272, 303, 333};
    return d - (m >= 2 && m <= 11 ? minus[m] : 333) - leap;
}

// The fields are not limited to their usual ranges: 25 hours give 90000000 ms, which JS_MakeDate
// carries into the next day.
double JS_MakeTime(double h, double min, double s, double ms) {
    if (!Finite(h) || !Finite(min) || !Finite(s) || !Finite(ms)) return NaN();
    return std::floor(h) * 3600000 + std::floor(min) * 60000 + std::floor(s) * 1000 + std::floor(ms);
}

// Takes a month counted from 0 and lets month and date run over. Month 14 of 2023 turns into month
// 2 of 2024, and a date of 0 is the last day of the month before.
double JS_MakeDay(double year, double month, double date) {
    if (!Finite(year) || !Finite(month) || !Finite(date)) return NaN();
    double y = std::floor(year), m = std::floor(month);
    double ym = y + std::floor(m / 12);
    // The floor keeps the index within 0 to 11 for negative months too: -1 gives -1 + 12 = 11,
    // December, with ym already one year lower.
    int mn = (int)(m - 12 * std::floor(m / 12));
    double start = kMonthStart[mn] + (mn >= 2 && JS_DaysInYear(ym) == 366 ? 1 : 0);
    return JS_DayFromYear(ym) + start + std::floor(date) - 1;
}

double JS_MakeDate(double day, double time) {
    if (!Finite(day) || !Finite(time)) return NaN();
    return day * kMsPerDay + time;
}

// The limit is 100000000 days on either side of 1970, with the limit itself still accepted.
// Anything beyond it, or not finite, becomes NaN.
double JS_TimeClip(double t) {
    if (!Finite(t) || std::fabs(t) > 8.64e15) return NaN();
    return std::floor(t);
}

// The value is stored as given, NaN included, so readers such as JS_Date_toISOString have to check
// it.
void JS_Date_Create(RValue* out, double value) {
    QxObjectBase* date = JS_NewObject();
    date->prototype = JS_Builtins.datePrototype;
    // The prototype is assigned directly to the field, so the collector has to be told about the
    // new reference here.
    GC_WriteBarrier(date, JS_Builtins.datePrototype);
    date->qxFlags |= QX_EXTENSIBLE;
    // This class name is what makes JS_Object_DefaultValue prefer toString for dates when the hint
    // is neither string nor number.
    date->className = "Date";
    RValue v = RValue_Real(value);
    JS_AddMember(date, "[[PrimitiveValue]]", &v, 0);
    RValue_Free(out);
    JS_SetObject(out, date);
}

void JS_Date_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    JS_Date_Create(&result, ConstructValue(argc, args));
}

void JS_Date_Call(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue date = RValue_Undefined();
    JS_Date_Create(&date, ConstructValue(argc, args));
    RValue text = RValue_Undefined();
    // A failed conversion leaves result as it came in; the temporary date is released on both
    // paths.
    if (JS_ToString(&text, &date) == 0) {
        RValue_Free(&result);
        result = text;
    } else {
        RValue_Free(&text);
    }
    RValue_Free(&date);
}

void JS_Date_now(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, CurrentTime()); }

// Without arguments the default year 0 falls in the two-digit range and becomes 1900.
void JS_Date_UTC(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { SetReal(result, Components(argc, args, 0)); }

void JS_Date_parse(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, ParseTime(argc > 0 ? Arg_GetString(args, 0) : ""));
}

void JS_Date_toISOString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QxObjectBase* o = JS_Self(self);
    RValue* cell = o ? o->FindSlotByName("[[PrimitiveValue]]") : nullptr;
    // The check is for the stored time value and not for the class name, so a receiver without
    // that member ends in a range error. The throw helper comes back normally, which is why each
    // throw is followed by a return.
    if (!cell || cell->Kind() == VALUE_UNSET) {
        JS_ThrowRangeError("NoMessage");
        return;
    }
    double t = RValue_ToReal(cell);
    // A date without a time value, or one beyond the time-value range, has no calendar fields
    // that fit the text.
    if (!Finite(t) || std::fabs(t) > 8.64e15) {
        JS_ThrowRangeError("NoMessage");
        return;
    }
    char text[1024];
    {
        // Flooring before Modulo keeps times before 1970 right: -1 gives hour 23, minute 59,
        // second 59 and 999 ms, so the text is 1969-12-31T23:59:59.999Z.
        snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", (int32_t)JS_YearFromTime(t),
                 (int32_t)JS_MonthFromTime(t) + 1, (int32_t)JS_DateFromTime(t), (int32_t)Modulo(std::floor(t / 3600000), 24),
                 (int32_t)Modulo(std::floor(t / 60000), 60), (int32_t)Modulo(std::floor(t / 1000), 60), (int32_t)Modulo(t, 1000));
    }
    RValue_Free(&result);
    RValue_InitString(&result, text);
}

void JS_DatePrototype_Init() {
    QxObjectBase* proto = JS_NewObject();
    proto->className = "Date";
    // JS_Date_Create reads this pointer for each new date, so this function has to run before the
    // first date is made.
    JS_Builtins.datePrototype = proto;
    static const char* const kMethods[] = {
        "toString", "toDateString", "toTimeString", "toLocaleString", "toLocaleDateString", "toLocaleTimeString",
        "valueOf", "getTime", "getFullYear", "getUTCFullYear", "getMonth", "getUTCMonth", "getDate", "getUTCDate",
        "getDay", "getUTCDay", "getHours", "getUTCHours", "getMinutes", "getUTCMinutes", "getSeconds",
        "getUTCSeconds", "getMilliseconds", "getUTCMilliseconds", "getTimezoneOffset", "setTime",
        "setMilliseconds", "setUTCMilliseconds", "setSeconds", "setUTCSeconds", "setMinutes", "setUTCMinutes",
        "setHours", "setUTCHours", "setDate", "setUTCDate", "setMonth", "setUTCMonth", "setFullYear",
        "setUTCFullYear", "toUTCString", "toISOString", "toJSON",
    };
    // strcmp is nonzero for every name but toISOString, so all the others are bound to
    // JS_Unimplemented.
    for (const char* name : kMethods)
        JS_AddMethod(proto, name, strcmp(name, "toISOString") ? JS_Unimplemented : JS_Date_toISOString, 0);
    // The first function serves Date called as a plain function and gives text; the second serves
    // construction and gives an object.
    CScriptRef* ctor = JS_NewFunction(JS_Date_Call, 7, JS_Date_Construct);
    JS_AddMethod(ctor, "now", JS_Date_now, 0, 0);
    JS_AddMethod(ctor, "UTC", JS_Date_UTC, 7, 0);
    JS_AddMethod(ctor, "parse", JS_Date_parse, 0, 0);
    RValue v;
    JS_SetObject(&v, ctor);
    JS_AddMember(proto, "constructor", &v, 0);
    JS_AddGlobal("Date", &v, 0);
    // v is reused to close the circle: the prototype already names the constructor, and now the
    // constructor gets the prototype.
    JS_SetObject(&v, proto);
    JS_AddMemberSlot(ctor, 0, &v, 6);
}
