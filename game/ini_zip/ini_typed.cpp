// Typed reads and writes of INI values. The document stores every value as the text printed into
// the file, so these conversions decide how numbers look in an INI file and how its text becomes a
// number. All four arguments are read first, so a short call reports each missing one, in order,
// before anything happens.
#include "game_code.h"
#include "ini_zip/real_text.h"

using namespace tsl;

namespace {

struct TypedArgs {
    Value doc, section, key, last;
    explicit TypedArgs(Args args) : doc(args[0]), section(args[1]), key(args[2]), last(args[3]) {}
};

// NaN is the one value unequal to itself; the default stands in for it.
Value OrDefault(const Value& r, const Value& fallback) {
    double d = r.Real() + 1;
    return d != d ? fallback : r;
}

}  // namespace

TSL_SCRIPT(file_ini_read_string) {
    TypedArgs a(args);
    Value v = s::file_ini_read_raw(a.doc, a.section, a.key);
    return is_undefined(v) ? a.last : v;
}

TSL_SCRIPT(file_ini_read_real) {
    TypedArgs a(args);
    Value v = s::file_ini_read_raw(a.doc, a.section, a.key);
    if (is_undefined(v)) return a.last;
    return OrDefault(b::real(v), a.last);
}

TSL_SCRIPT(file_ini_read_int) {
    TypedArgs a(args);
    Value v = s::file_ini_read_raw(a.doc, a.section, a.key);
    if (is_undefined(v)) return a.last;
    return OrDefault(b::floor(b::real(v)), a.last);
}

TSL_SCRIPT(file_ini_write_string) {
    TypedArgs a(args);
    s::file_ini_write_raw(a.doc, a.section, a.key, b::string(a.last));
    return 0;
}

TSL_SCRIPT(file_ini_write_real) {
    TypedArgs a(args);
    Value value = a.last;
    // Away from whole numbers: up to 16 decimals; on or near one, the runtime's own text.
    Value text = value != b::round(value) ? ini::RealText16(value) : b::string(value);
    s::file_ini_write_raw(a.doc, a.section, a.key, text);
    return 0;
}

TSL_SCRIPT(file_ini_write_int) {
    TypedArgs a(args);
    s::file_ini_write_raw(a.doc, a.section, a.key, b::string(b::floor(a.last)));
    return 0;
}
