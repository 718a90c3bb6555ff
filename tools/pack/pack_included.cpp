/*
 * Reads the list of files to place beside the program, settles where each comes from, and copies
 * them there. Pack_ReadIncluded checks an entry's target path and then takes one of three ways: a
 * grown font, a package font or a file under included/. Pack_CopyIncluded runs that reading first
 * and copies only when the whole list is good. Grown fonts have to exist in the output folder's
 * "generated" before the copying starts.
 */
#include "pack_included.h"

#include <json-c/json.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <set>

#include "pack_fonts.h"

namespace {
bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

// A relative path that stays inside the folder it is taken in.
bool SafeRelative(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.back() == '/') return false;
    size_t start = 0;
    // Walks the parts between slashes: "fonts/a.ttf" yields "fonts" and "a.ttf", then start is 12,
    // past the size 11, and the loop ends. A doubled slash shows up as an empty part and is
    // refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Follows symbolic links and accepts regular files only, so a folder of that name does not count.
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MakeParents(const std::string& path, std::string* error) {
    // The search starts at 1 so that the leading slash of an absolute path is not taken for a
    // folder with an empty name. For "out/fonts/a.ttf" it makes "out", then "out/fonts"; the last
    // part is left to CopyFile.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        std::string dir = path.substr(0, at);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return Fail(error, "cannot make the folder " + dir);
    }
    return true;
}

bool CopyFile(const std::string& from, const std::string& to, std::string* error) {
    FILE* in = fopen(from.c_str(), "rb");
    if (!in) return Fail(error, "cannot read " + from);
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system and the target never holds a half-written copy.
    std::string temp = to + ".tmp";
    FILE* out = fopen(temp.c_str(), "wb");
    if (!out) {
        fclose(in);
        return Fail(error, "cannot write " + temp);
    }
    char buffer[1 << 16];
    size_t n;
    bool ok = true;
    while (ok && (n = fread(buffer, 1, sizeof buffer, in)) > 0) ok = fwrite(buffer, 1, n, out) == n;
    // fread returns 0 both at the end and on an error; ferror tells the two apart.
    ok = ok && !ferror(in);
    fclose(in);
    // fclose stands first so that it runs even after a failed copy. Its result counts because
    // buffered bytes may be written only now, for instance onto a full disk.
    ok = fclose(out) == 0 && ok;
    if (!ok || rename(temp.c_str(), to.c_str()) != 0) {
        remove(temp.c_str());
        return Fail(error, "cannot write " + to);
    }
    return true;
}
}  // namespace

bool Pack_ReadIncluded(const std::string& dir, std::vector<PackIncludedFile>* files, std::string* error) {
    std::string path = dir + "/included.json";
    if (FILE* probe = fopen(path.c_str(), "r")) fclose(probe);
    else return true;
    json_object* root = json_object_from_file(path.c_str());
    if (!root) return Fail(error, path + ": " + json_util_get_last_err());
    // A root that is no list makes ok false, which skips the loop before the array length is asked
    // for and still reaches the release of root below.
    bool ok = json_object_is_type(root, json_type_array) || Fail(error, "included.json: the files are a list");
    std::set<std::string> seen;
    for (size_t i = 0; ok && i < json_object_array_length(root); ++i) {
        json_object* o = json_object_array_get_idx(root, i);
        json_object *file = nullptr, *font = nullptr, *source = nullptr;
        if (!o || !json_object_is_type(o, json_type_object) || !json_object_object_get_ex(o, "file", &file) ||
            !json_object_is_type(file, json_type_string)) {
            ok = Fail(error, "included.json: entry " + std::to_string(i) + ": file must name the file");
            break;
        }
        PackIncludedFile f;
        f.file = json_object_get_string(file);
        std::string where = "included.json: " + f.file + ": ";
        if (!SafeRelative(f.file)) {
            ok = Fail(error, where + "file must be a path inside the program's folder");
            break;
        }
        if (!seen.insert(f.file).second) {
            ok = Fail(error, where + "is listed twice");
            break;
        }
        json_object_object_get_ex(o, "font", &font);
        json_object_object_get_ex(o, "source", &source);
        json_object *grow = nullptr, *atSize = nullptr;
        json_object_object_get_ex(o, "grow", &grow);
        json_object_object_get_ex(o, "atSize", &atSize);
        if (font && source) {
            ok = Fail(error, where + "comes either from a font or from a source, not both");
        } else if ((grow || atSize) && !(font && grow && atSize)) {
            // Also catches grow or atSize combined with source, since font is then absent.
            ok = Fail(error, where + "a grown font names its font, grow and atSize");
        } else if (grow) {
            std::string name = json_object_is_type(font, json_type_string) ? json_object_get_string(font) : "";
            bool whole = json_object_is_type(grow, json_type_int) && json_object_is_type(atSize, json_type_int);
            // Both stay 64 bits wide until the range check has passed, so the later casts to int
            // lose nothing.
            int64_t px = whole ? json_object_get_int64(grow) : 0, pt = whole ? json_object_get_int64(atSize) : 0;
            if (!whole || px < 1 || px > 64 || pt < 1 || pt > 1000)
                ok = Fail(error, where + "grow is 1 to 64 pixels and atSize 1 to 1000 points");
            else if (Pack_FindFontFile(dir, name).empty())
                ok = Fail(error, where + "font " + name + " is not among the package fonts");
            // Holds a bare name, not a path. Whether the grown file exists is not tested here but
            // in Pack_CopyIncluded, which knows the output folder.
            f.source = Pack_GrownFontName(name, (int)px, (int)pt);
            f.grown = true;
        } else if (font) {
            std::string name = json_object_is_type(font, json_type_string) ? json_object_get_string(font) : "";
            f.source = Pack_FindFontFile(dir, name);
            if (f.source.empty()) ok = Fail(error, where + "font " + name + " is not among the package fonts");
        } else {
            // Without a source the file comes from the same relative path under included/. A
            // source that is not a text becomes an empty name, which SafeRelative refuses.
            std::string name = f.file;
            if (source) name = json_object_is_type(source, json_type_string) ? json_object_get_string(source) : "";
            if (!SafeRelative(name)) ok = Fail(error, where + "source must be a path under data/included/");
            f.source = dir + "/included/" + name;
            if (ok && !Exists(f.source))
                ok = Fail(error, where + "its source included/" + name + " is missing");
        }
        if (ok) files->push_back(f);
    }
    json_object_put(root);
    return ok;
}

std::string Pack_GrownFontName(const std::string& font, int grow, int size) {
    // Cuts at the last dot: "Sans.Bold.ttf" with 2 and 24 gives "Sans.Bold-grown-2-at-24.ttf". The
    // ending is .ttf whatever the font had before.
    size_t dot = font.rfind('.');
    std::string stem = dot == std::string::npos ? font : font.substr(0, dot);
    return stem + "-grown-" + std::to_string(grow) + "-at-" + std::to_string(size) + ".ttf";
}

bool Pack_CopyIncluded(const std::string& dir, const std::string& outDir, int* copied, std::string* error) {
    std::vector<PackIncludedFile> files;
    if (!Pack_ReadIncluded(dir, &files, error)) return false;
    *copied = 0;
    // A failure here leaves the files copied so far in place, with copied telling their number.
    for (const PackIncludedFile& f : files) {
        std::string from = f.grown ? outDir + "/generated/" + f.source : f.source;
        if (f.grown && !Exists(from))
            return Fail(error, "included.json: " + f.file + ": the build has not grown " + f.source);
        std::string to = outDir + "/" + f.file;
        if (!MakeParents(to, error) || !CopyFile(from, to, error)) return false;
        ++*copied;
    }
    return true;
}
