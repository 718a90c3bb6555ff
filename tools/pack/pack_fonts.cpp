/*
 * Turns the font list in fonts.json into font descriptions holding a rasterised picture and the
 * place of its glyphs in it. Pack_ReadFonts parses the list and hands the non-null entries to
 * ReadFont, which finds the font file, settles size and characters, has fontraster render them and
 * takes over the result. ReadRanges and ReadCharacters both reduce their input to one ascending
 * list of code points. The first failure ends the reading.
 */
#include "pack_fonts.h"

#include <json-c/json.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "font_raster.h"
#include "pack_json.h"

namespace {
// The folders of the font packages scripts/install-deps.sh installs.
constexpr const char* kPackageFonts[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/truetype/noto/",
                                         "/usr/share/fonts/truetype/wqy/"};

bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

bool Exists(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (f) fclose(f);
    return f != nullptr;
}

// Gives null both for a missing key and for a key whose value is JSON null, so either one selects
// the default in ReadFont. The object keeps ownership of what is returned.
json_object* Member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

// [[first, last], ...], each below 65536; the characters come back ascending without repeats.
bool ReadRanges(json_object* ranges, const std::string& where, std::vector<uint32_t>* out, std::string* error) {
    const std::string bad = where + "ranges must be a list of [first, last] below 65536";
    if (!json_object_is_type(ranges, json_type_array) || json_object_array_length(ranges) == 0) return Fail(error, bad);
    // The set merges overlapping ranges and sorts them: [[68, 72], [65, 70]] gives 65 to 72, eight
    // characters, with 68 to 70 kept once.
    std::set<uint32_t> all;
    for (size_t i = 0; i < json_object_array_length(ranges); ++i) {
        json_object* r = json_object_array_get_idx(ranges, i);
        if (!r || !json_object_is_type(r, json_type_array) || json_object_array_length(r) != 2) return Fail(error, bad);
        int64_t ends[2];
        for (size_t k = 0; k < 2; ++k) {
            json_object* n = json_object_array_get_idx(r, k);
            if (!n || !json_object_is_type(n, json_type_int)) return Fail(error, bad);
            ends[k] = json_object_get_int64(n);
        }
        // Checked before the loop below, which is thereby bounded to 65536 steps per range; a
        // reversed pair such as [70, 65] is refused instead of silently adding nothing.
        if (ends[0] < 0 || ends[1] > 0xFFFF || ends[0] > ends[1]) return Fail(error, bad);
        for (int64_t c = ends[0]; c <= ends[1]; ++c) all.insert((uint32_t)c);
    }
    out->assign(all.begin(), all.end());
    return true;
}

// A UTF-8 text of characters below 65536.
bool ReadCharacters(json_object* text, const std::string& where, std::vector<uint32_t>* out, std::string* error) {
    const std::string bad = where + "characters must be a text of characters below 65536";
    if (!json_object_is_type(text, json_type_string)) return Fail(error, bad);
    const unsigned char* s = (const unsigned char*)json_object_get_string(text);
    size_t n = (size_t)json_object_get_string_len(text);
    std::set<uint32_t> all;
    for (size_t i = 0; i < n;) {
        uint32_t c = s[i];
        // The lead byte tells how many bytes follow: below 0x80 none, 110xxxxx one, 1110xxxx two.
        // Stray continuation bytes and four-byte leads get -1, the latter because they encode
        // characters from 65536 up.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : -1;
        // n is at least 1 inside the loop, so n - 1 cannot wrap. A sequence cut off by the end of
        // the text is refused before its missing bytes are read.
        if (extra < 0 || i + (size_t)extra > n - 1) return Fail(error, bad);
        if (extra > 0) c &= extra == 1 ? 0x1F : 0x0F;
        for (int k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return Fail(error, bad);
            // Adds six bits per continuation byte: C3 A9 starts as 3 after masking and becomes 3 *
            // 64 + 0x29 = 0xE9.
            c = c << 6 | (s[i + k] & 0x3F);
        }
        // Refuses overlong forms, such as C0 80 for character 0, and the surrogates D800 to DFFF,
        // which are no characters by themselves.
        if ((extra == 1 && c < 0x80) || (extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))))
            return Fail(error, bad);
        all.insert(c);
        i += (size_t)extra + 1;
    }
    if (all.empty()) return Fail(error, bad);
    out->assign(all.begin(), all.end());
    return true;
}

bool ReadFont(json_object* o, const std::string& dir, datafile::FontDesc* d, std::string* error) {
    json_object* v;
    d->name = (v = Member(o, "name")) && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : "";
    if (d->name.empty()) return Fail(error, "fonts.json: a font needs a name");
    std::string where = "fonts.json: " + d->name + ": ";
    std::string file = (v = Member(o, "file")) && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : "";
    if (file.empty() || file.find("..") != std::string::npos) return Fail(error, where + "needs a font file");
    std::string path = Pack_FindFontFile(dir, file);
    if (path.empty()) return Fail(error, where + "the font file " + file + " is neither in data/ nor among the system fonts");

    fontraster::Options options;
    options.size = (float)((v = Member(o, "size")) ? json_object_get_double(v) : 12);
    // A negative number wraps to a huge unsigned value, which the check of first and last further
    // down then refuses.
    options.first = (uint32_t)((v = Member(o, "first")) ? json_object_get_int(v) : 32);
    options.last = (uint32_t)((v = Member(o, "last")) ? json_object_get_int(v) : 127);
    options.antialias = (v = Member(o, "antialias")) ? json_object_get_boolean(v) : true;
    options.pictureWidth = 0;
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too.
    if (!(options.size >= 1 && options.size <= 200)) return Fail(error, where + "size is from 1 to 200");
    int64_t outline = 0;
    if (!packjson::Int(o, "outline", "fonts.json: " + d->name, 1, 32, &outline, error)) return false;
    options.outline = (int)outline;
    json_object* ranges = Member(o, "ranges");
    json_object* characters = Member(o, "characters");
    if ((ranges || characters) && (Member(o, "first") || Member(o, "last")))
        return Fail(error, where + "ranges and characters replace first and last");
    if (ranges && characters) return Fail(error, where + "takes ranges or characters, not both");
    if (ranges) {
        // Characters of a range that the face lacks are left out: a range names a script, not a list.
        if (!ReadRanges(ranges, where, &options.characters, error)) return false;
        options.missing = fontraster::Options::SKIP;
    } else if (characters) {
        if (!ReadCharacters(characters, where, &options.characters, error)) return false;
        options.missing = fontraster::Options::REFUSE;
    } else if (options.first > options.last || options.last > 0xFFFF) {
        return Fail(error, where + "first and last name a range of characters below 65536");
    }

    fontraster::Picture picture;
    std::string why;
    if (!fontraster::Render(path, options, &picture, &why)) return Fail(error, where + why);
    d->faceName = (v = Member(o, "face")) && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : file;
    d->size = options.size;
    d->bold = (v = Member(o, "bold")) && json_object_get_boolean(v);
    d->italic = (v = Member(o, "italic")) && json_object_get_boolean(v);
    // With ranges or characters given, first and last still hold their defaults 32 and 127, so
    // they are taken from the rendered glyphs instead. SKIP may have left no glyph at all, and
    // front() on an empty list would be undefined.
    if (!options.characters.empty()) {
        if (picture.glyphs.empty()) return Fail(error, where + "the face has none of its characters");
        options.first = picture.glyphs.front().character;
        options.last = picture.glyphs.back().character;
    }
    d->first = (int)options.first;
    d->last = (int)options.last;
    d->antialias = options.antialias ? 1 : 0;
    d->ascenderOffset = picture.ascenderOffset;
    d->pictureWidth = picture.width;
    d->pictureHeight = picture.height;
    d->picture = std::move(picture.pixels);
    for (const fontraster::Glyph& g : picture.glyphs)
        d->glyphs.push_back({g.character, g.x, g.y, g.width, g.height, g.shift, g.offset});
    return true;
}
}  // namespace

// data/ is searched before the package folders, so a file there takes precedence over a package
// font of the same name. An empty answer means either a refused name or a file not found.
std::string Pack_FindFontFile(const std::string& dir, const std::string& file) {
    if (file.empty() || file.find("..") != std::string::npos || file[0] == '/') return "";
    if (Exists(dir + "/" + file)) return dir + "/" + file;
    for (const char* folder : kPackageFonts)
        if (Exists(folder + file)) return folder + file;
    return "";
}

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
        // A null entry still gets a description, marked not present, so the fonts after it keep
        // their positions in the list.
        if (!o) {
            d.present = false;
        } else if ((ok = ReadFont(o, dir, &d, error))) {
            if (!names.insert(d.name).second) ok = Fail(error, "fonts.json: two fonts are named " + d.name);
        }
        // Appended even when the entry failed, so the list is of use only after a true return.
        fonts->push_back(std::move(d));
    }
    json_object_put(root);
    return ok;
}
