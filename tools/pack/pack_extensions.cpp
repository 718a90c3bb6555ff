/*
 * Reads extensions.json into nested descriptors: packages hold files, and files hold functions.
 * One id counter is passed down by pointer from Pack_ReadExtensions to ReadFunction, so default
 * ids run on across files and packages in reading order. The text describing the current place
 * grows at each level and starts the error messages. Unlike a lenient reader, this one refuses
 * members of the wrong shape, and the first failure ends the read.
 */
#include "pack_extensions.h"

#include <json-c/json.h>

#include <climits>
#include <cstdio>

#include "pack_json.h"

namespace {

// Returns false so that a check can record its reason and leave in one statement.
bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

// The members of a list key: absent is an empty list, anything else but a list is refused.
bool List(json_object* o, const char* key, const std::string& where, json_object** out, std::string* error) {
    *out = nullptr;
    // A key that is present but null is refused too, because json-c gives a null pointer for it
    // and that is not an array. Only an absent key leaves *out null with success, so callers test
    // the pointer before looping.
    json_object* v;
    if (!json_object_object_get_ex(o, key, &v)) return true;
    if (!json_object_is_type(v, json_type_array)) return Fail(error, where + ": " + key + " must be a list");
    *out = v;
    return true;
}

// Works on a 64-bit copy, so *out changes only when the value is accepted. The copy starts from
// the value the descriptor already holds.
bool ValueType(json_object* o, const char* key, const std::string& where, int* out, std::string* error) {
    int64_t type = *out;
    if (!packjson::Int(o, key, where, 1, 2, &type, error)) return false;
    *out = (int)type;
    return true;
}

// Reads one function and moves *nextId on. The counter changes only on success, after the
// function's final id is known.
bool ReadFunction(json_object* o, const std::string& where, int* nextId, datafile::ExtensionFunctionDesc* f,
                  std::string* error) {
    using namespace packjson;
    if (!json_object_is_type(o, json_type_object)) return Fail(error, where + " must be an object");
    // The running id goes in before the members are read, so that an "id" in the file can replace
    // it.
    f->id = *nextId;
    if (!String(o, "name", where, &f->name, error) || !String(o, "externalName", where, &f->externalName, error) ||
        !Int32(o, "id", where, &f->id, error) || !Int32(o, "kind", where, &f->kind, error) ||
        !ValueType(o, "resultType", where, &f->resultType, error))
        return false;
    if (f->name.empty()) return Fail(error, where + ": a function needs its name");
    // The external name is optional and defaults to the function's own name.
    if (f->externalName.empty()) f->externalName = f->name;
    json_object* types;
    if (!List(o, "argTypes", where, &types, error)) return false;
    for (size_t i = 0; types && i < json_object_array_length(types); ++i) {
        json_object* t = json_object_array_get_idx(types, i);
        // The type is tested before the value because json-c converts other types to numbers: the
        // text "1" would otherwise pass as 1.
        if (!t || !json_object_is_type(t, json_type_int) || (json_object_get_int64(t) != 1 && json_object_get_int64(t) != 2))
            return Fail(error, where + ": argTypes must list 1 (text) or 2 (real) for each argument");
        f->argTypes.push_back((int)json_object_get_int64(t));
    }
    *nextId = f->id < INT_MAX ? f->id + 1 : f->id;
    return true;
}

// The functions share the caller's nextId, so numbering does not restart with each file.
bool ReadFile(json_object* o, const std::string& where, int* nextId, datafile::ExtensionFileDesc* file,
              std::string* error) {
    using namespace packjson;
    if (!json_object_is_type(o, json_type_object)) return Fail(error, where + " must be an object");
    if (!String(o, "fileName", where, &file->fileName, error) || !Int32(o, "kind", where, &file->kind, error) ||
        !String(o, "initFunction", where, &file->initFunction, error) ||
        !String(o, "finalFunction", where, &file->finalFunction, error))
        return false;
    if (file->fileName.empty()) return Fail(error, where + ": a file needs its fileName");
    json_object* functions;
    if (!List(o, "functions", where, &functions, error)) return false;
    for (size_t i = 0; functions && i < json_object_array_length(functions); ++i) {
        datafile::ExtensionFunctionDesc f;
        if (!ReadFunction(json_object_array_get_idx(functions, i), where + ": function " + std::to_string(i), nextId,
                          &f, error))
            return false;
        file->functions.push_back(f);
    }
    return true;
}

bool ReadPackage(json_object* o, const std::string& where, int* nextId, datafile::ExtensionDesc* p,
                 std::string* error) {
    using namespace packjson;
    if (!json_object_is_type(o, json_type_object)) return Fail(error, where + " must be an object or null");
    if (!String(o, "name", where, &p->name, error) || !String(o, "secondName", where, &p->secondName, error) ||
        !String(o, "thirdName", where, &p->thirdName, error))
        return false;
    if (p->name.empty()) return Fail(error, where + ": a package needs its name");
    // Once the name is known, messages from inside the package use it instead of the package's
    // number.
    const std::string inner = "extensions.json: " + p->name;
    json_object* files;
    if (!List(o, "files", inner, &files, error)) return false;
    for (size_t i = 0; files && i < json_object_array_length(files); ++i) {
        datafile::ExtensionFileDesc file;
        if (!ReadFile(json_object_array_get_idx(files, i), inner + ": file " + std::to_string(i), nextId, &file,
                      error))
            return false;
        p->files.push_back(file);
    }
    return true;
}

}  // namespace

bool Pack_ReadExtensions(const std::string& dir, std::vector<datafile::ExtensionDesc>* packages, std::string* error) {
    const std::string path = dir + "/extensions.json";
    // A file that cannot be opened means no extensions and leaves packages as it was. Past this
    // probe, a null root is reported as an error.
    FILE* probe = fopen(path.c_str(), "r");
    if (!probe) return true;
    fclose(probe);
    json_object* root = json_object_from_file(path.c_str());
    if (!root) return Fail(error, path + ": " + json_util_get_last_err());
    bool ok = true;
    if (!json_object_is_type(root, json_type_array)) {
        ok = Fail(error, "extensions.json must be a list of packages (null for an empty slot)");
    } else {
        // Lives outside the loop so that ids continue from one package to the next.
        int nextId = 0;
        for (size_t i = 0; ok && i < json_object_array_length(root); ++i) {
            json_object* o = json_object_array_get_idx(root, i);
            datafile::ExtensionDesc p;
            // A null entry still takes its place in the vector, marked as not present, so the
            // packages after it keep their numbers. It uses no ids.
            if (!o) p.present = false;
            else ok = ReadPackage(o, "extensions.json: package " + std::to_string(i), &nextId, &p, error);
            packages->push_back(p);
        }
    }
    // Both the wrong-type path and the loop end here, so the tree is released once whatever the
    // outcome.
    json_object_put(root);
    return ok;
}
