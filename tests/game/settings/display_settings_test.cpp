// The display options on the packed game: read from "graphics_settings.ini" once at start-up and
// applied to the window, the display and the title room's decorative layers, and saved again by
// Alt+Enter with the full-screen state the window reports.
#include "sound_game.h"

#include "graphics/display.h"
#include "harness/call_builtin.h"

namespace settings_test {
namespace {

using harness::CallBuiltin;

constexpr const char* kGraphicsFile = "graphics_settings.ini";
constexpr int kAltKey = 18, kEnterKey = 13;

class DisplaySettings : public SoundGame {
protected:
    static std::string Settings(double windowed, double vsync, double resolution, double font, double sketch,
                                double backgrounds) {
        char text[400];
        snprintf(text, sizeof text,
                 "[graphic_settings]\r\nwindowed=\"%f\"\r\nvsync=\"%f\"\r\nresolution=\"%f\"\r\nfont_ani=\"%f\"\r\n"
                 "scrivlet_ani=\"%f\"\r\nshowbackground=\"%f\"\r\n",
                 windowed, vsync, resolution, font, sketch, backgrounds);
        return text;
    }
    // The first sprite of the title room's first sketch layer: its animation speed.
    static Value SketchSpeed() {
        Value elements = CallBuiltin("layer_get_all_elements", "Assets_2");
        return CallBuiltin("layer_sprite_get_speed", elements.Peek(0));
    }
};

// The defaults without a file and for every key a file lacks; what a file holds, taken as read,
// reaches the window, the display and the layers.
TEST_F(DisplaySettings, ReadAndAppliedAtStartUp) {
    struct Case {
        const char* what;
        const char* text;   // null: no file
        double windowed, vsync, resolution, font, sketch, backgrounds;
    };
    const std::string all = Settings(0, 1, 7.5, 0, 0, 0);
    const Case cases[] = {
        {"no file", nullptr, 0, 0, 0, 1, 1, 1},
        {"full screen alone", "[graphic_settings]\r\nwindowed=\"1.000000\"\r\n", 1, 0, 0, 1, 1, 1},
        {"every key", all.c_str(), 0, 1, 7.5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReturningPlayer player;
        if (c.text) {
            std::filesystem::path path = player.File(std::string("scrivlet/") + kGraphicsFile);
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << c.text;
        }
        GameHarness game;
        game.Seed(88);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(kTitleRoom, 30));
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(global[g::windowed], Value(c.windowed));
        EXPECT_EQ(global[g::vsync], Value(c.vsync));
        EXPECT_EQ(global[g::resolution], Value(c.resolution));
        EXPECT_EQ(global[g::font_ani], Value(c.font));
        EXPECT_EQ(global[g::scrivlet_ani], Value(c.sketch));
        EXPECT_EQ(global[g::showbackground], Value(c.backgrounds));
        EXPECT_EQ(b::window_get_fullscreen(), Value(c.windowed));
        EXPECT_EQ(Display_VsyncRequested(), c.vsync == 1);
        EXPECT_EQ(SketchSpeed(), Value(c.sketch == 1 ? 6 : 0));
        EXPECT_EQ(CallBuiltin("layer_get_visible", b::layer_get_id("bg_elements")), Value(c.backgrounds));
        EXPECT_EQ(CallBuiltin("layer_get_visible", b::layer_get_id("Assets_2")), Value(1)) << "the sketch layers stay";
        EXPECT_FALSE(files.Exists(kGraphicsFile) && !c.text) << "reading writes nothing";
    }
}

// Alt+Enter switches the window and saves the state it reports at once, the number in
// `resolution` carried through; Enter alone saves nothing.
TEST_F(DisplaySettings, AltEnterSavesTheFullScreenState) {
    Start({{kGraphicsFile, "[graphic_settings]\r\nresolution=\"7.500000\"\r\n"}});
    game.Step(1);
    game.KeyTap(kEnterKey);
    game.Step(1);
    EXPECT_EQ(File(kGraphicsFile), "[graphic_settings]\r\nresolution=\"7.500000\"\r\n");
    for (bool full : {true, false}) {
        game.KeyDown(kAltKey);
        game.KeyTap(kEnterKey);
        game.Step(1);
        game.KeyUp(kAltKey);
        EXPECT_EQ(b::window_get_fullscreen(), Value(full ? 1 : 0)) << "the window switched";
        EXPECT_EQ(global[g::windowed], Value(full ? 1 : 0));
        std::string text = File(kGraphicsFile);
        EXPECT_NE(text.find(full ? "windowed=\"1.000000\"" : "windowed=\"0.000000\""), std::string::npos) << text;
        EXPECT_NE(text.find("resolution=\"7.500000\""), std::string::npos) << text;
    }
    // The options pages' own save keeps it too.
    s::scr_save_graphics_settings_ini();
    EXPECT_NE(File(kGraphicsFile).find("resolution=\"7.500000\""), std::string::npos);
}

}  // namespace
}  // namespace settings_test
