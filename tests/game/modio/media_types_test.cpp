// The media types of file parts: the text the client carries (238 registered types in
// alphabetical order, 347 extensions, none twice), the table set-up makes of it, and its lookup.
#include <regex>
#include <set>

#include "modio/modio_mimetypes.h"
#include "modio_fixture.h"

namespace modio_test {
// Named, as the test files are compiled together.
namespace media_types {

using namespace tsl;

class ModioMediaTypes : public ModioFixture {
protected:
    // The base set-up runs first: it registers the callback script and empties the replies left by
    // an earlier test, and only then is the game started.
    void SetUp() override {
        ModioFixture::SetUp();
        StartGame(service.OptionsIni());
    }
};

// Passes the extension alone, so a miss gives the lookup's own default type. The caller keeps a
// Frame open around it.
std::string TypeOf(const Value& extension) { return Value(s::modio_mimetypes_get(extension)).Text(); }

TEST_F(ModioMediaTypes, TheTellingRowsAndTheDefault) {
    Frame frame("test", nullptr, nullptr);
    struct Case {
        const char* extension;
        const char* type;
    };
    // The star is part of the key: "mp3" and "*mp3" are two rows, which lets one extension carry a
    // second type while no key appears twice. The dot is not stripped, so ".png" matches no row.
    const Case cases[] = {
        {"png", "image/png"},
        {"zip", "application/zip"},
        {"jpeg", "image/jpeg"},
        {"jpg", "image/jpeg"},
        {"jpe", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"json", "application/json"},
        {"map", "application/json"},
        {"disposition-notification", "message/disposition-notification"},
        {"mp3", "audio/mpeg"},
        {"*mp3", "audio/mp3"},
        {"wav", "audio/wav"},
        {"*wav", "audio/wave"},
        {"3gpp", "video/3gpp"},
        {"*3gpp", "audio/3gpp"},
        {"rtf", "application/rtf"},
        {"*rtf", "text/rtf"},
        {"xml", "application/xml"},
        {"*xml", "text/xml"},
        {"jpm", "image/jpm"},
        {"*jpm", "video/jpm"},
        // Looked up in lower case; an extension the table lacks, or none, gets the default.
        {"PNG", "image/png"},
        {"Zip", "application/zip"},
        {"dat", "application/octet-stream"},
        {"", "application/octet-stream"},
        {".png", "application/octet-stream"},
    };
    for (const Case& c : cases) EXPECT_EQ(TypeOf(c.extension), c.type) << c.extension;
    for (const char* e : {"bin", "dms", "lrf", "mar", "so", "dist", "distz", "pkg", "bpk", "dump", "elc", "deploy",
                          "exe", "dll", "deb", "dmg", "iso", "img", "msi", "msp", "msm", "buffer"})
        EXPECT_EQ(TypeOf(e), "application/octet-stream") << e;
    for (const char* e : {"txt", "text", "conf", "def", "list", "log", "in", "ini"}) EXPECT_EQ(TypeOf(e), "text/plain") << e;
    // A second argument replaces the default on a miss only: "dat" now gives text/x, while "png"
    // keeps its own type.
    EXPECT_EQ(std::string(Value(s::modio_mimetypes_get("dat", "text/x")).Text()), "text/x");
    EXPECT_EQ(std::string(Value(s::modio_mimetypes_get("png", "text/x")).Text()), "image/png");
}

// The text, read as it stands: each type once, in alphabetical order, every extension once, and
// the table holds exactly those extensions with their types.
TEST_F(ModioMediaTypes, TheTableHoldsEachOf347ExtensionsOnceUnder238RegisteredTypes) {
    const std::string text = modio::kMimeTypesJson;
    // Pins the text to the byte, so a change to a row has to update this size as well as the
    // counts below where they move.
    EXPECT_EQ(text.size(), 7633u);
    // Group 1 is the type, group 2 everything up to the first closing bracket. A row
    // "image/gif":["gif"] gives image/gif and the list "gif" with its quotes, which the second
    // pattern then takes off. The pattern allows no space between colon and bracket.
    static const std::regex member("\"([^\"]+)\":\\[([^\\]]*)\\]");
    static const std::regex item("\"([^\"]+)\"");
    std::vector<std::string> types;
    std::map<std::string, std::string> extensions;
    int listed = 0;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), member); m != std::sregex_iterator(); ++m) {
        // The list is copied into a named string because the inner iterator points into it and
        // needs it alive until the loop ends.
        const std::string type = (*m)[1], list = (*m)[2];
        types.push_back(type);
        for (auto e = std::sregex_iterator(list.begin(), list.end(), item); e != std::sregex_iterator(); ++e) {
            // A repeated extension overwrites its entry but still raises the count: one repeat
            // among 347 would leave 346 keys, which the size check below catches.
            extensions[(*e)[1]] = type;
            ++listed;
        }
    }
    EXPECT_EQ(types.size(), 238u);
    EXPECT_EQ(listed, 347);
    EXPECT_EQ(extensions.size(), 347u) << "an extension is listed twice";
    EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
    // is_sorted accepts equal neighbours, so the set is what shows that no type is repeated.
    EXPECT_EQ(std::set<std::string>(types.begin(), types.end()).size(), types.size());
    static const std::regex registered("(application|audio|font|image|message|model|text|video)/[a-z0-9][-+.a-z0-9]*");
    for (const std::string& type : types) {
        EXPECT_TRUE(std::regex_match(type, registered)) << type;
        const std::string subtype = type.substr(type.find('/') + 1);
        // Comparing only the first characters makes this a prefix test: a subtype "x-abc" would
        // compare equal to "x-" and fail.
        EXPECT_NE(subtype.compare(0, 2, "x-"), 0) << type;
        EXPECT_NE(subtype.compare(0, 4, "vnd."), 0) << type;
        EXPECT_NE(subtype.compare(0, 4, "prs."), 0) << type;
    }
    int starred = 0;
    // Adds one for each key that starts with a star. The item pattern needs at least one
    // character, so a first character exists. The six are the starred cases of the test above.
    for (const auto& e : extensions) starred += e.first[0] == '*';
    EXPECT_EQ(starred, 6);

    Frame frame("test", nullptr, nullptr);
    Value table = global[g::g_modio_mimetypes_map];
    // Equal sizes, with each listed key then found under its type, leave no room for a key the
    // text lacks.
    EXPECT_EQ(b::ds_map_size(table), Value(347));
    for (const auto& e : extensions)
        EXPECT_EQ(std::string(Value(b::ds_map_find_value(table, e.first.c_str())).Text()), e.second) << e.first;
}

}  // namespace media_types
}  // namespace modio_test
