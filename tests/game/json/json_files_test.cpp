// Plain JSON files and whole text files: what each family reads, where they differ (line breaks),
// the copy of a map through its text, and files that are missing or empty.
#include <string>

#include "json_fixture.h"

namespace json_test {
namespace {

using JsonFiles = GameJson;

TEST_F(JsonFiles, TextsAndMapsGoToFilesAndBack) {
    JSON_FRAME();
    EXPECT_EQ(s::string_save("line one\r\nline two \xc3\xa9", "texts/a.txt"), Value(1));
    EXPECT_EQ(Read("texts/a.txt"), "line one\r\nline two \xc3\xa9");
    EXPECT_EQ(Str(s::string_load("texts/a.txt")), "line one\r\nline two \xc3\xa9");

    Value map = s::qs_json_decode("{\"name\":\"my level\",\"xs\":[1,2,3],\"nested\":{\"b\":true}}");
    EXPECT_EQ(s::qs_json_save(map, "my_levels/one.dat"), Value(1));
    EXPECT_EQ(Read("my_levels/one.dat"), std::string(s::qs_json_encode(map).Text())) << "the text alone, no line end";
    Value loaded = s::qs_json_load("my_levels/one.dat");
    ASSERT_TRUE(is_array(loaded));
    EXPECT_EQ(s::qs_get(loaded, "xs", 1), Value(2));

    s::scr_save_map_json(map, "settings/preset.dat");
    EXPECT_EQ(Read("settings/preset.dat"), Read("my_levels/one.dat"));
    Value preset = s::scr_load_map_json("settings/preset.dat");
    ASSERT_TRUE(is_array(preset));
    EXPECT_EQ(Str(s::qs_map_find_value(preset, "name")), "my level");

    // A copy through the text: a new map, a bool turned into a real.
    Value clone = s::qs_json_clone(map);
    ASSERT_TRUE(is_array(clone));
    EXPECT_FALSE(Same(clone, map));
    Value flag = s::qs_get(clone, "nested", "b");
    EXPECT_TRUE(is_real(flag) && flag == 1);
    EXPECT_TRUE(is_bool(s::qs_get(map, "nested", "b")));

    // A top-level array comes back under "default".
    Write("list.dat", "[4,5]");
    Value list = s::qs_map_find_value(s::qs_json_load("list.dat"), "default");
    EXPECT_EQ(s::qs_list_size(list), Value(2));
}

// The line reader drops line ends (two numbers split by one run together, a line break in a string
// vanishes); the whole-file reader keeps them (whitespace between tokens, characters in strings).
TEST_F(JsonFiles, TheTwoFamiliesReadLineBreaksDifferently) {
    JSON_FRAME();
    Write("split.dat", "[1\n2]");
    Value joined = s::qs_map_find_value(s::scr_load_map_json("split.dat"), "default");
    EXPECT_EQ(s::qs_list_size(joined), Value(1));
    EXPECT_EQ(s::qs_list_find_value(joined, 0), Value(12));
    EXPECT_TRUE(Same(s::qs_json_load("split.dat"), Value(-1)));

    Write("lines.dat", "{\"a\":\r\n\"x\ny\"}");
    EXPECT_EQ(Str(s::qs_map_find_value(s::qs_json_load("lines.dat"), "a")), "x\ny");
    EXPECT_EQ(Str(s::qs_map_find_value(s::scr_load_map_json("lines.dat"), "a")), "xy");
}

// Missing and empty files: the readers give the empty text or -1 instead of reading on.
TEST_F(JsonFiles, MissingAndEmptyFiles) {
    JSON_FRAME();
    EXPECT_EQ(Str(s::string_load("nowhere.txt")), "");
    EXPECT_TRUE(Same(s::qs_json_load("nowhere.txt"), Value(-1)));
    EXPECT_TRUE(Same(s::scr_load_map_json("nowhere.txt"), Value(-1)));
    Write("empty.dat", "");
    EXPECT_EQ(Str(s::string_load("empty.dat")), "");
    EXPECT_TRUE(Same(s::qs_json_load("empty.dat"), Value(-1)));
    EXPECT_TRUE(Same(s::scr_load_map_json("empty.dat"), Value(-1)));
}

}  // namespace
}  // namespace json_test
