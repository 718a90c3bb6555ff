// A save area the game cannot write (a read-only folder, a full disk): each settings write and the
// screenshot key fail with one line that names the file and the system's reason, the old file
// stays as it was, and once the area can be written again the next write goes through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "game_code.h"
#include "harness/console_capture.h"
#include "harness/game_harness.h"
#include "harness/save_area_files.h"
#include "harness/write_obstacles.h"

namespace control_test {
namespace {

using namespace tsl;

using harness::FullDisk;
using harness::ReadOnlyFolder;
using Obstacle = harness::WriteObstacle;

class UnwritableSaveArea : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30));
        game.Step(2);
    }
    void Run(const std::function<void()>& script) {
        Frame frame("test", nullptr, nullptr);
        script();
    }
    // F2, numbered 0 each time (the key passes over a number whose picture is there).
    void Screenshot() {
        Run([] { o::obj_control[v::screennum] = 0; });
        game.KeyTap(113);
        game.Step(1);
    }
    GameHarness game;
    SaveAreaFiles files;
};

TEST_F(UnwritableSaveArea, EachFailedWriteNamesItsFileAndTheReasonAndKeepsTheOldFile) {
    struct Write {
        const char* what;
        const char* file;
        const char* line;   // the start of the line that says so
        std::function<void(UnwritableSaveArea&)> write;
    };
    const Write writes[] = {
        {"the display settings", "graphics_settings.ini", "ERROR!!! :: Failed to write file: ",
         [](UnwritableSaveArea& t) { t.Run([] { s::scr_save_graphics_settings_ini(); }); }},
        {"the volumes", "settings/general/vol.ini", "ERROR!!! :: Failed to write file: ",
         [](UnwritableSaveArea& t) { t.Run([] { s::scr_save_sound_settings_ini(); }); }},
        {"the controls", "settings/general/controls_map.dat", "ERROR!!! :: Failed to write file: ",
         [](UnwritableSaveArea& t) { t.Run([] { s::scr_save_control_mapping(); }); }},
        {"a screenshot (F2)", "Screens/Screen_0.png", "[write_png_file] File ",
         [](UnwritableSaveArea& t) { t.Screenshot(); }},
    };
    struct Way {
        const char* what;
        std::function<std::unique_ptr<Obstacle>(const std::string&)> make;
    };
    const Way ways[] = {
        {"a read-only folder", [](const std::string& f) { return std::make_unique<ReadOnlyFolder>(f); }},
        {"a full disk", [](const std::string& f) { return std::make_unique<FullDisk>(f); }},
    };
    for (const Way& way : ways) {
        for (const Write& w : writes) {
            SCOPED_TRACE(std::string(w.what) + " in " + way.what);
            const std::string path = files.Path(w.file);
            // A screenshot is never written over an old one: it has no old file to keep.
            const bool screenshot = std::string(w.file).rfind("Screens/", 0) == 0;
            if (!screenshot) files.Write(w.file, "the old file");
            std::string console;
            {
                std::unique_ptr<Obstacle> obstacle = way.make(path);
                if (!obstacle->Reason()) {
                    ADD_FAILURE() << way.what << " cannot be arranged here";
                    continue;
                }
                console = harness::CaptureConsole([&] { w.write(*this); });
                const std::string said = std::string(w.line) + path;
                EXPECT_EQ(harness::CountOf(console, said), 1) << console;
                EXPECT_NE(console.find(said + (screenshot ? " could not be opened for writing: " : ": ") +
                                       obstacle->Reason()),
                          std::string::npos)
                    << console;
            }
            if (screenshot) {
                EXPECT_FALSE(files.Exists(w.file));
                EXPECT_FALSE(files.Exists(std::string(w.file) + ".tmp")) << "no half-written picture is left";
            } else {
                EXPECT_EQ(files.Read(w.file), "the old file");
            }
            // Writable again: the same write goes through.
            console = harness::CaptureConsole([&] { w.write(*this); });
            EXPECT_EQ(console.find(w.line), std::string::npos) << console;
            if (screenshot) EXPECT_EQ(files.Read(w.file).rfind("\x89PNG", 0), 0u) << "a picture";
            else EXPECT_NE(files.Read(w.file), "the old file");
            if (screenshot) unlink(path.c_str());
        }
    }
}

}  // namespace
}  // namespace control_test
