// The game's screenshot key over the controls screen, drawn on the real OpenGL device (Mesa in the
// test runs): the keyboard page with a key question open. With SCRIVLET_SCREENSHOT_DIR set, the
// image is also copied there (that is how docs/screenshots is made).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "graphics/image_codecs.h"
#include "screen_fixture.h"

namespace controls_screen_test {
namespace {

const int kScreenshotKey = 113;  // F2

TEST_F(ControlsScreen, TheKeyboardPageWithAQuestionOpen) {
    Open(true);
    if (IsSkipped() || HasFatalFailure()) return;
    ClickCap(19);
    Tap(68);
    ASSERT_EQ(S(v::conflict), Value(1));
    PointAt(1500, 500);
    game.Step(10);
    std::string path = SavePath("Screens/Screen_0.png");
    ASSERT_FALSE(std::filesystem::exists(path)) << path;
    game.KeyTap(kScreenshotKey);
    game.Step(1);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << path << " was not written";
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0;
    uint32_t* pixels = Image_DecodePNG(file.data(), file.size(), &w, &h, false);
    ASSERT_NE(pixels, nullptr) << path << " is no PNG";
    size_t differing = 0;
    for (size_t i = 1; i < (size_t)w * h; ++i) differing += pixels[i] != pixels[0];
    free(pixels);
    EXPECT_GT(differing, (size_t)w * h / 20) << path << " is nearly one colour";
    EXPECT_EQ(S(v::conflict), Value(1)) << "F2 is no answer to the question";
    const char* copyTo = getenv("SCRIVLET_SCREENSHOT_DIR");
    if (copyTo && *copyTo)
        std::filesystem::copy_file(path, std::filesystem::path(copyTo) / "controls_keyboard.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace controls_screen_test
