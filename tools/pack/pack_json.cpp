/*
 * Reads optional keys of a JSON object into values that already hold their defaults. The typed
 * readers look the key up through Get, return true without touching the value when it is absent,
 * and write it only once the checks have passed. Float builds on Number, Int32 on Int and Points
 * on PointList, so a rule changed in the inner reader changes the outer one too.
 */
#include "pack_json.h"

#include <json-c/json.h>

#include <cmath>

namespace packjson {
namespace {
bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}
// A missing object, a missing key and a JSON null all come back as null, so the readers treat
// "key": null as absent.
json_object* Get(json_object* o, const char* key) {
    json_object* v = nullptr;
    return o && json_object_object_get_ex(o, key, &v) ? v : nullptr;
}
bool IsNumber(json_object* v) { return json_object_is_type(v, json_type_int) || json_object_is_type(v, json_type_double); }
}  // namespace

bool Number(json_object* o, const char* key, const std::string& where, double* out, std::string* error) {
    json_object* v = Get(o, key);
    if (!v) return true;
    double d = json_object_get_double(v);
    // json-c also converts texts such as "12" to a number, so the type decides, not the
    // conversion.
    if (!IsNumber(v) || !std::isfinite(d)) return Fail(error, where + ": " + key + " must be a number");
    *out = d;
    return true;
}

bool Float(json_object* o, const char* key, const std::string& where, float* out, std::string* error) {
    // Starts from the current value so that an absent key hands it back unchanged.
    double d = *out;
    if (!Number(o, key, where, &d, error)) return false;
    // Lies just below the largest float, about 3.4e38, so the narrowing cannot overflow.
    if (std::fabs(d) > 3.0e38) return Fail(error, where + ": " + key + " is out of range");
    *out = (float)d;
    return true;
}

bool Int(json_object* o, const char* key, const std::string& where, int64_t low, int64_t high, int64_t* out,
         std::string* error) {
    json_object* v = Get(o, key);
    if (!v) return true;
    // The type is tested, not the value: 3.0 is stored as a double and refused.
    if (!json_object_is_type(v, json_type_int))
        return Fail(error, where + ": " + key + " must be a whole number");
    int64_t n = json_object_get_int64(v);
    if (n < low || n > high)
        return Fail(error, where + ": " + key + " must be from " + std::to_string(low) + " to " + std::to_string(high));
    *out = n;
    return true;
}

bool Int32(json_object* o, const char* key, const std::string& where, int* out, std::string* error) {
    int64_t n = *out;
    if (!Int(o, key, where, INT32_MIN, INT32_MAX, &n, error)) return false;
    *out = (int)n;
    return true;
}

bool Bool(json_object* o, const char* key, const std::string& where, bool* out, std::string* error) {
    json_object* v = Get(o, key);
    if (!v) return true;
    if (!json_object_is_type(v, json_type_boolean)) return Fail(error, where + ": " + key + " must be true or false");
    *out = json_object_get_boolean(v);
    return true;
}

bool String(json_object* o, const char* key, const std::string& where, std::string* out, std::string* error) {
    json_object* v = Get(o, key);
    if (!v) return true;
    // The text belongs to the JSON object; the assignment copies it, so it outlives the release of
    // the root.
    if (!json_object_is_type(v, json_type_string)) return Fail(error, where + ": " + key + " must be a text");
    *out = json_object_get_string(v);
    return true;
}

bool PointList(json_object* list, const std::string& what, std::vector<std::pair<float, float>>* out,
               std::string* error) {
    if (!json_object_is_type(list, json_type_array)) return Fail(error, what + " must be a list of [x, y]");
    // Replaces earlier points rather than adding to them, so an empty list clears the value. After
    // a failure further down, out holds the points read before the bad one.
    out->clear();
    for (size_t i = 0; i < json_object_array_length(list); ++i) {
        json_object* p = json_object_array_get_idx(list, i);
        if (!json_object_is_type(p, json_type_array) || json_object_array_length(p) != 2)
            return Fail(error, what + " must be a list of [x, y]");
        double xy[2];
        for (size_t k = 0; k < 2; ++k) {
            json_object* n = json_object_array_get_idx(p, k);
            xy[k] = n ? json_object_get_double(n) : 0;
            if (!n || !IsNumber(n) || !std::isfinite(xy[k]) || std::fabs(xy[k]) > 1e9)
                return Fail(error, what + " must be a list of [x, y]");
        }
        out->push_back({(float)xy[0], (float)xy[1]});
    }
    return true;
}

bool Points(json_object* o, const char* key, const std::string& where, std::vector<std::pair<float, float>>* out,
            std::string* error) {
    json_object* v = Get(o, key);
    if (!v) return true;
    return PointList(v, where + ": " + key, out, error);
}

}  // namespace packjson
