// The game's screenshot key over the title menu, drawn on the real OpenGL device (Mesa in the test
// runs): each press leaves a numbered image of the window in the save area's "Screens" folder.
// With SCRIVLET_SCREENSHOT_DIR set, the images are also copied there under names of their own
// (that is how docs/screenshots is made).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "graphics/image_codecs.h"
#include "platform/window.h"
#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

const int kScreenshotKey = 113;  // F2

class TitleScreenshots : public TitleMenu {
protected:
    // Presses the screenshot key and checks that the numbered image of the whole window appears.
    void Shoot(int number, const char* copyName) {
        std::string path = SavePath("Screens/Screen_" + std::to_string(number) + ".png");
        ASSERT_FALSE(std::filesystem::exists(path)) << path;
        game.KeyTap(kScreenshotKey);
        game.Step(1);
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << path << " was not written";
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int w = 0, h = 0;
        uint32_t* pixels = Image_DecodePNG(file.data(), file.size(), &w, &h, false);
        ASSERT_NE(pixels, nullptr) << path << " is no PNG";
        // A frame of one colour would be a black or unfinished screen, not the title scene.
        size_t differing = 0;
        for (size_t i = 1; i < (size_t)w * h; ++i) differing += pixels[i] != pixels[0];
        free(pixels);
        EXPECT_EQ(w, Window_GetClientWidth());
        EXPECT_EQ(h, Window_GetClientHeight());
        EXPECT_GT(differing, (size_t)w * h / 10) << path << " is nearly one colour";
        const char* copyTo = getenv("SCRIVLET_SCREENSHOT_DIR");
        if (copyTo && *copyTo)
            std::filesystem::copy_file(path, std::filesystem::path(copyTo) / copyName,
                                       std::filesystem::copy_options::overwrite_existing);
    }
};

TEST_F(TitleScreenshots, TheTitleMenuAndTheOptionsPage) {
    Start(true, true);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(Shows(v::mr_main));
    EXPECT_FALSE(std::filesystem::exists(SavePath("Screens"))) << "the folder comes with the first image";
    // The title scene's flyers and burning car get under way before the picture.
    game.Step(120);
    Shoot(0, "title_menu.png");
    Choose(4);
    ASSERT_TRUE(Shows(v::mr_options));
    game.Step(30);
    Shoot(1, "options.png");
}

}  // namespace
}  // namespace title_menu_test
