// Numbers as text: the shortest decimal digits that read back as the same double (the standard
// library's shortest round-trip conversion gives exactly those digits, ties to even), laid out as
// ECMAScript writes numbers, and the digit loops of the radix conversions.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "objectmodel/object_model.h"

namespace {
const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
const char kUpperDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Writes digits (n of them) with the decimal point position p; null when the buffer is too small.
char* Layout(char* out, int size, const char* digits, int n, int p, bool negative) {
    if (size < n + 6) return nullptr;
    char* w = out;
    char* last = out + size - 1;
    auto put = [&](char c) {
        if (w >= last) return false;
        *w++ = c;
        return true;
    };
    if (negative && !put('-')) return nullptr;
    if (p <= -6 || p > n + 20) {
        if (!put(digits[0])) return nullptr;
        if (n > 1) {
            if (!put('.')) return nullptr;
            for (int i = 1; i < n; ++i)
                if (!put(digits[i])) return nullptr;
        }
        if (!put('e') || !put(p - 1 < 0 ? '-' : '+')) return nullptr;
        char exponent[8];
        auto r = std::to_chars(exponent, exponent + sizeof exponent, std::abs(p - 1));
        for (char* e = exponent; e < r.ptr; ++e)
            if (!put(*e)) return nullptr;
    } else if (p <= 0) {
        if (!put('0') || !put('.')) return nullptr;
        for (int i = 0; i < -p; ++i)
            if (!put('0')) return nullptr;
        for (int i = 0; i < n; ++i)
            if (!put(digits[i])) return nullptr;
    } else {
        for (int i = 0; i < n; ++i) {
            if (i == p && !put('.')) return nullptr;
            if (!put(digits[i])) return nullptr;
        }
        for (int i = n; i < p; ++i)
            if (!put('0')) return nullptr;
    }
    *w = 0;
    return w;
}
}  // namespace

char* Dtoa_Format(char* buffer, const double* value, int digitCount, int bufferSize) {
    if (digitCount < 0) digitCount = 0;
    if (bufferSize < digitCount + 10) return nullptr;
    double d = *value;
    bool negative = std::signbit(d);
    if (std::isnan(d)) {
        memcpy(buffer, "NaN", 4);
        return buffer + 3;
    }
    if (std::isinf(d)) {
        const char* text = negative ? "-Infinity" : "Infinity";
        size_t n = strlen(text);
        memcpy(buffer, text, n + 1);
        return buffer + n;
    }
    if (d == 0) {
        const char* text = negative ? "-0" : "0";
        size_t n = strlen(text);
        memcpy(buffer, text, n + 1);
        return buffer + n;
    }
    // The scientific form of the shortest round trip: d[.ddd]e±x.
    char sci[64];
    auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(d), std::chars_format::scientific);
    *r.ptr = 0;
    char digits[32];
    int n = 0;
    const char* p = sci;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits[n++] = *p;
    int exponent = *p == 'e' ? atoi(p + 1) : 0;
    while (n > 1 && digits[n - 1] == '0') --n;
    return Layout(buffer, bufferSize, digits, n, exponent + 1, negative);
}

void Number_RadixIntegerDigits(double value, char* output, int radix) {
    char reversed[1300];
    int n = 0;
    do {
        double digit = std::fmod(value, (double)radix);
        reversed[n++] = kDigits[(int)digit];
        value = std::floor(value / radix);
    } while (value > 0 && n < (int)sizeof reversed);
    for (int i = 0; i < n; ++i) output[i] = reversed[n - 1 - i];
    output[n] = 0;
}

void Number_RadixFractionDigits(double value, char* output, int radix) {
    int n = 0;
    // Binary fractions end within about 1100 digits; the bound keeps within the callers' 1280.
    while (value > 0 && n < 1200) {
        value *= radix;
        double whole = std::floor(value);
        output[n++] = kDigits[(int)whole];
        value -= whole;
    }
    output[n] = 0;
}

int JS_RadixDigitValue(int character, int radix) {
    for (int i = 0; i < radix && i < 36; ++i)
        if (kDigits[i] == character || kUpperDigits[i] == character) return i;
    return -1;
}

bool Number_IsSignClear(double value) { return !std::signbit(value); }

bool Number_IsNonFinite(const double* value) {
    uint64_t bits;
    memcpy(&bits, value, sizeof bits);
    return ((bits >> 52) & 0x7ff) == 0x7ff;
}
