// The upload picture: the countdown, the picture of the drawn level saved to the service's folder
// (made when missing) and kept as a sprite, the one before freed, the editor's page back behind
// the dark veil and the login asked for, the upload form once it completes; without a menu, only
// the picture.
#include <cstdint>
#include <string>

#include "editor_room.h"

namespace editor_test {
namespace upload {

constexpr const char* kPicture = "modio/temp/level.png";

class Upload : public EditorRoom {
protected:
    // The width and height a PNG's header gives, or 0 × 0 when it is none.
    static std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes) {
        if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
            return {0, 0};
        auto be = [&](size_t at) {
            return (uint32_t)(unsigned char)bytes[at] << 24 | (uint32_t)(unsigned char)bytes[at + 1] << 16 |
                   (uint32_t)(unsigned char)bytes[at + 2] << 8 | (uint32_t)(unsigned char)bytes[at + 3];
        };
        return {be(16), be(20)};
    }
    void RemoveFolder() {
        std::remove(files.Path(kPicture).c_str());
        rmdir(files.Path("modio/temp").c_str());
    }
};

TEST_F(Upload, NoMenuOnlyThePicture) {
    Settle();
    RemoveFolder();
    ASSERT_FALSE(files.Exists("modio/temp"));
    global[g::modio_screenshot_sprite] = Value();  // the service's controller never made
    at(editor)[v::taking_screenshot] = 2;
    game.Step(1);
    EXPECT_EQ(Ed(v::taking_screenshot), Value(1));
    EXPECT_FALSE(files.Exists(kPicture)) << "not on the first step";
    game.Step(1);
    EXPECT_EQ(Ed(v::taking_screenshot), Value(0));
    ASSERT_TRUE(files.Exists(kPicture)) << "the folder made";
    EXPECT_EQ(PngSize(files.Read(kPicture)), std::make_pair(1920u, 1080u));
    Value sprite = game.Global(g::modio_screenshot_sprite);
    ASSERT_TRUE(sprite.IsReal());
    EXPECT_TRUE(Value(b::sprite_exists(sprite)) == true);
    EXPECT_EQ(Value(b::sprite_get_width(sprite)), Value(1920));
    EXPECT_EQ(Count(o::obj_menu), 0);

    // A request of 1 captures on the first step, freeing the picture before.
    at(editor)[v::taking_screenshot] = 1;
    game.Step(1);
    Value second = game.Global(g::modio_screenshot_sprite);
    EXPECT_FALSE(Value(b::sprite_exists(sprite)) == true) << "the first sprite deleted";
    EXPECT_TRUE(Value(b::sprite_exists(second)) == true);
}

// With the editor's page open: the page back behind the veil, and the service's login asked for.
// Not logged in, its e-mail page leads back to the editor's page; logged in, the hand-off runs at
// once and the editor's page stays.
TEST_F(Upload, TheMenuBackAndTheLogin) {
    Settle();
    for (bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn ? "logged in" : "not logged in");
        TSL_WITH(editor) s::scr_open_editor_menu();
        game.Step(1);
        ASSERT_EQ(Count(o::obj_menu), 1);
        Value menu = b::instance_find(o::obj_menu, 0);
        global[g::g_modio_is_logged_in] = loggedIn;
        at(menu)[v::darkbackground] = 0;
        at(menu)[v::mr_current] = s::cmn_menu_create(si::__lf_mdef_leveledit_empty);
        at(editor)[v::taking_screenshot] = 2;
        game.Step(2);
        EXPECT_TRUE(files.Exists(kPicture));
        EXPECT_EQ(at(menu)[v::darkbackground], Value(1));
        EXPECT_TRUE(Same(game.Global(g::g_modio_ensure_login_back), at(menu)[v::mr_leveledit]));
        if (loggedIn) {
            // The login check completes at once: the upload form (its record names its page).
            Value page = at(menu)[v::mr_current];
            ASSERT_TRUE(is_array(page));
            EXPECT_EQ(Value(page[7]), Value(si::mdef_modio_upload));
        } else {
            EXPECT_FALSE(Same(at(menu)[v::mr_current], at(menu)[v::mr_leveledit])) << "the e-mail page";
            TSL_WITH(menu) b::instance_destroy();
            game.Step(1);
        }
        if (b::instance_exists(menu)) TSL_WITH(menu) b::instance_destroy();
        game.Step(2);
    }
}

}  // namespace upload
}  // namespace editor_test
