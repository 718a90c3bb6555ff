// Checked reading of the optional keys of data/ files. A key that is absent leaves the value as it
// is; a key of the wrong kind is refused with "<where>: <key> ...", where names file and entry.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct json_object;

namespace packjson {

bool Number(json_object* o, const char* key, const std::string& where, double* out, std::string* error);
bool Float(json_object* o, const char* key, const std::string& where, float* out, std::string* error);
// A whole number within [low, high].
bool Int(json_object* o, const char* key, const std::string& where, int64_t low, int64_t high, int64_t* out,
         std::string* error);
bool Int32(json_object* o, const char* key, const std::string& where, int* out, std::string* error);
bool Bool(json_object* o, const char* key, const std::string& where, bool* out, std::string* error);
bool String(json_object* o, const char* key, const std::string& where, std::string* out, std::string* error);
// [[x, y], ...] of numbers.
bool Points(json_object* o, const char* key, const std::string& where, std::vector<std::pair<float, float>>* out,
            std::string* error);
// The points of one [x, y] list member (for lists of point lists).
bool PointList(json_object* list, const std::string& what, std::vector<std::pair<float, float>>* out,
               std::string* error);

}  // namespace packjson
