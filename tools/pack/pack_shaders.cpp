/*
 * Builds shader descriptions from a JSON list: the strings of an entry are taken out, the two
 * files they name are read whole, and the reflection step must accept the sources before the
 * description joins the output. The first bad entry stops the loop with its message in *error.
 * Entries before it stay in *shaders, so the list is complete only when the call returns true.
 */
#include "pack_shaders.h"

#include <json-c/json.h>

#include <fstream>
#include <sstream>

namespace {
bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

// An absent member and one that is not a string both give "", so the caller's test for empty
// covers both.
std::string Member(json_object* o, const char* key) {
    json_object* v;
    return json_object_object_get_ex(o, key, &v) && json_object_is_type(v, json_type_string) ? json_object_get_string(v)
                                                                                              : "";
}

bool ReadText(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}
}  // namespace

bool Pack_ReadShaders(const std::string& dataDir, std::vector<datafile::ShaderDesc>* shaders, std::string* error) {
    std::string path = dataDir + "/shaders.json";
    std::ifstream probe(path);
    // The probe tells a missing file, which is fine, from a malformed one; json_object_from_file
    // returns null for both.
    if (!probe) return true;
    json_object* list = json_object_from_file(path.c_str());
    if (!list || !json_object_is_type(list, json_type_array)) {
        if (list) json_object_put(list);
        return Fail(error, path + ": not a JSON array");
    }
    bool ok = true;
    for (size_t i = 0; ok && i < json_object_array_length(list); ++i) {
        json_object* o = json_object_array_get_idx(list, i);
        datafile::ShaderDesc d;
        d.name = Member(o, "name");
        d.vertexFile = Member(o, "vertex");
        d.fragmentFile = Member(o, "fragment");
        json_object* type;
        if (json_object_object_get_ex(o, "type", &type)) d.type = json_object_get_int(type);
        if (d.name.empty() || d.vertexFile.empty() || d.fragmentFile.empty()) {
            ok = Fail(error, "shaders.json: entry " + std::to_string(i) + " needs name, vertex and fragment");
            break;
        }
        if (!ReadText(dataDir + "/" + d.vertexFile, &d.vertex) || !ReadText(dataDir + "/" + d.fragmentFile, &d.fragment)) {
            ok = Fail(error, "shaders.json: " + d.name + ": cannot read " + d.vertexFile + " or " + d.fragmentFile);
            break;
        }
        // The stage results are dropped here; the call serves as a check.
        datafile::ShaderStageInfo vertex, fragment;
        std::string why;
        if (!datafile::Shader_Reflect(d, &vertex, &fragment, &why)) {
            ok = Fail(error, "shaders.json: " + d.name + ": " + why);
            break;
        }
        shaders->push_back(std::move(d));
    }
    // Errors leave the loop by break, not return, so that the list is released here.
    json_object_put(list);
    return ok;
}
