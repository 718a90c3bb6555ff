// Plain JSON files and whole text files: what each family reads, where they differ (line breaks),
// the copy of a map through its text, files that are missing or empty, and a whole-text write the
// save area refuses.
#include <memory>
#include <string>

#include "harness/console_capture.h"
#include "harness/write_obstacles.h"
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

// A whole text keeps the text files' line ends (a lone line feed written as CR LF). Refused (a
// folder in the file's place, a full disk) it answers 0 with one console line naming the file and
// the reason, and the old file stays; the same write goes through once the way is clear.
TEST_F(JsonFiles, AWholeTextSaysWhetherItReachedTheDisk) {
    JSON_FRAME();
    EXPECT_EQ(s::string_save("one\ntwo\r\nthree\n", "texts/ends.txt"), Value(1));
    EXPECT_EQ(Read("texts/ends.txt"), "one\r\ntwo\r\nthree\r\n");
    for (bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder in the way" : "a full disk");
        const std::string name = folder ? "texts/blocked.txt" : "texts/kept.txt";
        if (!folder) Write(name, "the old file");
        std::string console;
        {
            std::unique_ptr<harness::WriteObstacle> obstacle;
            if (folder) obstacle = std::make_unique<harness::FolderInTheWay>(Path(name));
            else obstacle = std::make_unique<harness::FullDisk>(Path(name));
            ASSERT_TRUE(obstacle->Reason());
            Value written;
            console = harness::CaptureConsole([&] { written = s::string_save("the new file", name.c_str()); });
            EXPECT_EQ(written, Value(0));
            EXPECT_EQ(harness::CountOf(console, "ERROR!!! :: Failed to write file: " + Path(name) + ": " +
                                                    obstacle->Reason()),
                      1)
                << console;
            if (!folder) {
                EXPECT_EQ(Read(name), "the old file");
            }
        }
        EXPECT_EQ(s::string_save("the new file", name.c_str()), Value(1));
        EXPECT_EQ(Read(name), "the new file");
    }
}

}  // namespace
}  // namespace json_test
