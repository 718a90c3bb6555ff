// The catalogue as a player meets it from the title menu: its buttons logged out and logged in,
// the web page, the log-out and its confirmation, and the way back to the title scene.
#include <algorithm>

#include "screens_fixture.h"

namespace modio_screens_test {
namespace {

class ModCatalogue : public ModScreens {
protected:
    // Whether the title room's decorative layer is shown.
    bool LayerShown(const char* name) {
        Frame frame("test", nullptr, nullptr);
        // The layer is looked up by name at each call, so no layer id is kept across a change of
        // page.
        Value layer = CallBuiltin("layer_get_id", {Value(name)});
        return static_cast<bool>(CallBuiltin("layer_get_visible", {layer}));
    }
    Value LogoVisible() const { return game.Get(o::obj_logo, v::visible); }
};

// Goes from the title to the catalogue and back, and checks the logo and the sprite layer on both
// sides: hidden while the mod screens show, visible again on the main menu.
TEST_F(ModCatalogue, WithoutAnAccountItOffersTheListsTheWebPageAndTheLogin) {
    Start();
    ASSERT_EQ(LogoVisible(), Value(1));
    ASSERT_TRUE(LayerShown("Assets_2"));
    Choose("button:get levels");
    ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
    game.Step(1);
    EXPECT_EQ(Lines(), std::vector<std::string>({"header:get levels", "button:popular", "button:newest", "button:search",
                                                 "button:installed", "button:web version", "button:log in", "back"}));
    EXPECT_EQ(Args(0)[0], Value(451)) << "the catalogue's header picture";
    EXPECT_EQ(LogoVisible(), Value(0));
    EXPECT_FALSE(LayerShown("Assets_2")) << "the mod screens hide the title room's sprites";
    EXPECT_TRUE(service.Requests().empty()) << "no stored token, nothing asked";

    Choose("button:web version");
    // The address is read from the recorder's note of the url_open call. The catalogue has to stay
    // open, as the Back below starts from it.
    auto opened = recorder->Of("url_open");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].args[0], Value("https://mods.invalid/"));
    EXPECT_TRUE(Shows(si::mdef_modio_catalogue));

    Press(kBack);
    EXPECT_TRUE(Shows(si::mdef_main));
    EXPECT_EQ(LogoVisible(), Value(1));
    EXPECT_TRUE(LayerShown("Assets_2"));
}

TEST_F(ModCatalogue, LoggedInItOffersTheLogOutWhoseYesForgetsTheToken) {
    // Set before Start, as the stored token leads to one request to /me. A 200 with an empty
    // object is enough to count as logged in.
    service.Json("GET", "/me", 200, "{}");
    Start(std::string("tok-3"));
    Choose("button:get levels");
    // Waits here, since the token is checked by a request; without a token nothing is asked and
    // the page shows at once.
    ASSERT_TRUE(WaitForPage(si::mdef_modio_catalogue));
    std::vector<std::string> lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "button:log out"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "button:log in"), lines.end()) << "never both";

    Choose("button:log out");
    ASSERT_TRUE(Shows(si::__lf_mdef_modio_catalogue_sure_log_out));
    game.Step(1);
    EXPECT_EQ(Lines(), std::vector<std::string>({"label:ARE YOU SURE?", "button:yes", "button:no", "back"}));
    // "no" and Back are both ways to decline, and each must return to the catalogue with the login
    // and the token file untouched.
    Choose("button:no");
    ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
    game.Step(1);
    Choose("button:log out");
    Press(kBack);
    ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
    EXPECT_EQ(game.Global(g::g_modio_is_logged_in), Value(true));
    EXPECT_TRUE(SaveExists("modio.token"));

    game.Step(1);
    Choose("button:log out");
    game.Step(1);
    Choose("button:yes");
    EXPECT_TRUE(Shows(si::mdef_main));
    // Logging out has to clear the saved file, the token in memory and the login flag; a file left
    // behind would still be there for the next start.
    EXPECT_FALSE(SaveExists("modio.token"));
    EXPECT_TRUE(is_undefined(game.Global(g::g_modio_core_user_token)));
    EXPECT_EQ(game.Global(g::g_modio_is_logged_in), Value(false));
    EXPECT_EQ(LogoVisible(), Value(1)) << "the main menu comes back with its title scene";
    EXPECT_TRUE(LayerShown("Assets_2"));

    Choose("button:get levels");
    ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
    game.Step(1);
    lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "button:log in"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "button:log out"), lines.end());
    EXPECT_EQ(service.RequestsTo("/me").size(), 1u) << "the token was asked about once";
}

}  // namespace
}  // namespace modio_screens_test
