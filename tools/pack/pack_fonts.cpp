#include "pack_fonts.h"

#include <json-c/json.h>

#include <cstdio>
#include <set>

#include "font_raster.h"

namespace {
constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu/";

bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

bool Exists(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (f) fclose(f);
    return f != nullptr;
}

json_object* Member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

bool ReadFont(json_object* o, const std::string& dir, datafile::FontDesc* d, std::string* error) {
    json_object* v;
    d->name = (v = Member(o, "name")) && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : "";
    if (d->name.empty()) return Fail(error, "fonts.json: a font needs a name");
    std::string where = "fonts.json: " + d->name + ": ";
    std::string file = (v = Member(o, "file")) && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : "";
    if (file.empty() || file.find("..") != std::string::npos) return Fail(error, where + "needs a font file");
    std::string path = dir + "/" + file;
    if (!Exists(path)) path = kSystemFonts + file;
    if (!Exists(path)) return Fail(error, where + "the font file " + file + " is neither in data/ nor among the system fonts");

    fontraster::Options options;
    options.size = (float)((v = Member(o, "size")) ? json_object_get_double(v) : 12);
    options.first = (uint32_t)((v = Member(o, "first")) ? json_object_get_int(v) : 32);
    options.last = (uint32_t)((v = Member(o, "last")) ? json_object_get_int(v) : 127);
    options.antialias = (v = Member(o, "antialias")) ? json_object_get_boolean(v) : true;
    options.pictureWidth = 512;
    if (!(options.size >= 1 && options.size <= 200)) return Fail(error, where + "size is from 1 to 200");
    if (options.first > options.last || options.last > 0xFFFF || options.last - options.first > 4096)
        return Fail(error, where + "first and last name a range of at most 4096 characters below 65536");

    fontraster::Picture picture;
    std::string why;
    if (!fontraster::Render(path, options, &picture, &why)) return Fail(error, where + why);
    d->faceName = (v = Member(o, "face")) && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : file;
    d->size = options.size;
    d->bold = (v = Member(o, "bold")) && json_object_get_boolean(v);
    d->italic = (v = Member(o, "italic")) && json_object_get_boolean(v);
    d->first = (int)options.first;
    d->last = (int)options.last;
    d->antialias = options.antialias ? 1 : 0;
    d->pictureWidth = picture.width;
    d->pictureHeight = picture.height;
    d->picture = std::move(picture.pixels);
    for (const fontraster::Glyph& g : picture.glyphs)
        d->glyphs.push_back({g.character, g.x, g.y, g.width, g.height, g.shift, g.offset});
    return true;
}
}  // namespace

bool Pack_ReadFonts(const std::string& dir, std::vector<datafile::FontDesc>* fonts, std::string* error) {
    std::string path = dir + "/fonts.json";
    if (!Exists(path)) return true;
    json_object* root = json_object_from_file(path.c_str());
    if (!root) return Fail(error, path + ": " + json_util_get_last_err());
    if (!json_object_is_type(root, json_type_array)) {
        json_object_put(root);
        return Fail(error, "fonts.json: the fonts are a list");
    }
    bool ok = true;
    std::set<std::string> names;
    for (size_t i = 0; ok && i < json_object_array_length(root); ++i) {
        json_object* o = json_object_array_get_idx(root, i);
        datafile::FontDesc d;
        if (!o) {
            d.present = false;
        } else if ((ok = ReadFont(o, dir, &d, error))) {
            if (!names.insert(d.name).second) ok = Fail(error, "fonts.json: two fonts are named " + d.name);
        }
        fonts->push_back(std::move(d));
    }
    json_object_put(root);
    return ok;
}
