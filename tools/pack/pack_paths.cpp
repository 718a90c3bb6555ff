/*
 * Reads paths.json into path descriptions, one per list position. Pack_ReadPaths opens the list,
 * ReadPath checks an entry's name, kind, closed flag and precision, and ReadPoints appends its
 * points. The first bad entry stops the loop, the JSON tree is released, and the reason is left in
 * error.
 */
#include "pack_paths.h"

#include <json-c/json.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "pack_json.h"

namespace {

bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

bool ReadPoints(json_object* o, const std::string& where, datafile::PathDesc* p, std::string* error) {
    json_object* list;
    // An absent key is fine and adds no points, but "points": null is found here with a null value
    // and refused by the type check, unlike the optional keys read through packjson.
    if (!json_object_object_get_ex(o, "points", &list)) return true;
    const std::string bad = where + ": points must be a list of [x, y, speed]";
    if (!json_object_is_type(list, json_type_array)) return Fail(error, bad);
    for (size_t i = 0; i < json_object_array_length(list); ++i) {
        json_object* point = json_object_array_get_idx(list, i);
        if (!point || !json_object_is_type(point, json_type_array) || json_object_array_length(point) != 3)
            return Fail(error, bad);
        float v[3];
        for (size_t k = 0; k < 3; ++k) {
            json_object* n = json_object_array_get_idx(point, k);
            // n is null for a JSON null, so the test comes before the conversion; number also
            // keeps texts out.
            bool number = n && (json_object_is_type(n, json_type_int) || json_object_is_type(n, json_type_double));
            double d = number ? json_object_get_double(n) : 0;
            if (!number || !std::isfinite(d) || std::fabs(d) > 3.0e38) return Fail(error, bad);
            v[k] = (float)d;
        }
        p->points.push_back(datafile::PathPointDesc{v[0], v[1], v[2]});
    }
    return true;
}

bool ReadPath(json_object* o, size_t index, datafile::PathDesc* p, std::string* error) {
    // Messages name the entry by its position, counted from 0, until its name is known.
    std::string where = "paths.json: path " + std::to_string(index);
    if (!json_object_is_type(o, json_type_object)) return Fail(error, where + " must be an object or null");
    if (!packjson::String(o, "name", where, &p->name, error)) return false;
    if (p->name.empty()) return Fail(error, where + " needs a name");
    where = "paths.json: " + p->name;
    // The default survives when the key is absent, so a path without a kind is stored as 0.
    std::string kind = "straight";
    if (!packjson::String(o, "kind", where, &kind, error)) return false;
    if (kind == "straight") p->kind = 0;
    else if (kind == "smooth") p->kind = 1;
    else return Fail(error, where + ": kind must be straight or smooth");
    // A 64-bit copy, because packjson::Int writes that width. It starts from the description's own
    // default, and the limits 0 to 8 make the cast back lossless.
    int64_t precision = p->precision;
    if (!packjson::Bool(o, "closed", where, &p->closed, error) ||
        !packjson::Int(o, "precision", where, 0, 8, &precision, error))
        return false;
    p->precision = (int)precision;
    return ReadPoints(o, where, p, error);
}

}  // namespace

bool Pack_ReadPaths(const std::string& dir, std::vector<datafile::PathDesc>* paths, std::string* error) {
    std::string path = dir + "/paths.json";
    // Told apart from a parse failure: a file that cannot be opened leaves paths as it was and
    // counts as success.
    if (FILE* probe = fopen(path.c_str(), "r")) fclose(probe); else return true;
    json_object* list = json_object_from_file(path.c_str());
    if (!list || !json_object_is_type(list, json_type_array)) {
        if (list) json_object_put(list);
        return Fail(error, path + ": an array of paths is expected");
    }
    bool ok = true;
    std::set<std::string> names;
    for (size_t i = 0; i < json_object_array_length(list) && ok; ++i) {
        json_object* entry = json_object_array_get_idx(list, i);
        datafile::PathDesc p;
        // Null keeps its slot as a path marked not present, so [a, null, b] leaves b at position
        // 2.
        if (!entry) {
            p.present = false;
        } else {
            ok = ReadPath(entry, i, &p, error);
            // Tested only after a good read, so the first error message is not overwritten.
            if (ok && !names.insert(p.name).second) ok = Fail(error, "paths.json: " + p.name + " is named twice");
        }
        paths->push_back(std::move(p));
    }
    json_object_put(list);
    return ok;
}
