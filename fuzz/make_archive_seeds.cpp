// Writes the seed files of the JSON and unzip fuzz targets (fuzz/corpus/json, fuzz/corpus/unzip):
// documents of every JSON kind and nesting, and archives made with libzip holding the entries an
// unpacker meets: folders, nested names, stored and deflated data, names that lead out of the
// destination and a symbolic link.
#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <string>
#include <vector>

#include "seed_file.h"

namespace {

void WriteText(const std::string& path, const std::string& text) {
    WriteSeedFile(path, text.data(), text.size());
}

struct Entry {
    std::string name;
    std::string content;
    bool deflate = true;
    bool symlink = false;
};

void WriteZip(const std::string& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        fprintf(stderr, "%s: %s\n", path.c_str(), zip_error_strerror(&reason));
        zip_error_fini(&reason);
        g_SeedFileFailed = true;
        return;
    }
    for (const Entry& e : entries) {
        zip_int64_t index;
        if (!e.name.empty() && e.name.back() == '/') {
            index = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            zip_source_t* src = zip_source_buffer(za, e.content.data(), e.content.size(), 0);
            index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW);
        }
        if (index < 0) continue;
        zip_set_file_compression(za, (zip_uint64_t)index, e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        if (e.symlink)
            zip_file_set_external_attributes(za, (zip_uint64_t)index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    if (zip_close(za) != 0) {
        fprintf(stderr, "%s: %s\n", path.c_str(), zip_strerror(za));
        zip_discard(za);
        g_SeedFileFailed = true;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = argc > 1 ? argv[1] : "fuzz/corpus";
    mkdir((root + "/json").c_str(), 0777);
    mkdir((root + "/unzip").c_str(), 0777);

    const std::string j = root + "/json/";
    WriteText(j + "kinds", "{\"s\": \"text\", \"n\": 1.5, \"i\": 7, \"t\": true, \"f\": false, \"z\": null, "
                           "\"a\": [1, \"two\", [3]], \"o\": {\"k\": {}}}");
    WriteText(j + "int64", "{\"big\": \"@i64@1000000000000001$i64$\", \"small\": \"@i64@5$i64$\", "
                           "\"neg\": \"@i64@-1$i64$\", \"odd\": \"@i64@zz$i64$\"}");
    WriteText(j + "escapes", "{\"u\": \"\\u00e9\\u0000x\\ud83d\\ude00\", \"e\": \"a\\/b\\\\c\\\"d\\n\\t\", \"\\u0041\": 1}");
    WriteText(j + "numbers", "{\"e\": 1e300, \"tiny\": -2.5e-308, \"neg0\": -0, \"long\": 123456789012345678901234, "
                             "\"nan\": NaN, \"inf\": -Infinity}");
    WriteText(j + "duplicates", "{\"a\": 1, \"a\": {\"b\": [1, 2]}, \"a\": [null]}");
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += i % 2 ? "[" : "{\"d\": ";
    deep += "0";
    for (int i = 39; i >= 0; --i) deep += i % 2 ? "]" : "}";
    WriteText(j + "deep", deep);
    WriteText(j + "trailing", "{\"a\": 1} trailing text");

    const std::string z = root + "/unzip/";
    WriteZip(z + "plain", {{"readme.txt", "hello"}, {"data/level.json", "{\"parts\": []}"}});
    WriteZip(z + "stored_folders", {{"maps/", ""}, {"maps/one/", ""}, {"maps/one/a.bin", std::string(300, 'a'), false},
                                   {"empty.txt", "", false}});
    WriteZip(z + "escaping", {{"../up.txt", "out"}, {"/abs.txt", "abs"}, {"a/../../b.txt", "out"},
                              {"ok/../fine.txt", "in"}, {"..\\win.txt", "out"}});
    WriteZip(z + "symlink", {{"link", "/etc/passwd", false, true}, {"real.txt", "real"}});
    WriteZip(z + "large", {{"zeros.bin", std::string(200000, '\0')}});
    return SeedFilesExitCode();
}
