// The text fields of the game's own pages with a pad as the master pad: a text typed on the
// keyboard into an open field is ended by the pad's accept as by Return, and the page keeps it.
#include <SDL2/SDL_gamecontroller.h>

#include <functional>
#include <string>

#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

constexpr int kBackspace = 8;

class PageFields : public TitleMenu {
protected:
    // Started on the title with a pad attached and made the master pad; a fatal failure when none
    // can be attached.
    void StartWithTheMasterPad() {
        Start(true);
        if (HasFatalFailure()) return;
        pad = game.AttachController();
        ASSERT_GE(pad, 0) << "no pad could be attached (SDL's virtual pads)";
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        global[g::masterpad] = pad;
    }
    void PadTap(int button) {
        game.PadButton(pad, button, true);
        game.Step(1);
        game.PadButton(pad, button, false);
        game.Step(2);
    }
    // The shown page's edit state: 0 idle, 1 a field open.
    Value Entry() const {
        Value custom = Var(v::mr_current)[9];
        return is_array(custom) ? Value(custom[1]) : Value(0);
    }
    int pad = -1;
};

std::string Text(const Value& v) { return is_string(v) ? std::string(v.Text()) : "(no text)"; }

// Each field opened by Return on its page, a text typed on the keyboard, and the pad's accept:
// the field is closed and the page holds the text, as Return would have left it.
TEST_F(PageFields, ThePadsAcceptEndsAFieldWithTheTextTyped) {
    StartWithTheMasterPad();
    if (HasFatalFailure()) return;
    struct Case {
        const char* what;
        std::function<void()> show;
        const char* caption;
        const char* typed;
        std::function<Value()> kept;   // what the page keeps of the field
    };
    const Case cases[] = {
        {"the LAN page's host address", [&] { ShowPage(v::mr_lan, 2); }, "host address:", "10.0.0.7",
         [&] { return Var(v::lan_address); }},
        {"the save page's level name", [&] { ShowPage(v::mr_savelevel, 2); }, "level name:", "hill2",
         [&] { return Var(v::savename); }},
        {"the upload form's level name",
         [&] {
             // As the editor's upload button opens it the first time: on its defaults.
             {
                 Frame frame("test", nullptr, nullptr);
                 global[g::modio_upload_name] = "My amazing level";
                 global[g::modio_upload_desc] = "You should try it";
                 TSL_WITH(Host()) { target::self[v::mr_current] = s::cmn_menu_create(si::mdef_modio_upload); }
             }
             game.Step(2);
         },
         "Level name", "loop 2", [&] { return game.Global(g::modio_upload_name); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        const int field = FindItem("field", c.caption);
        ASSERT_GE(field, 0) << testing::PrintToString(Lines());
        Select(field);
        if (HasFatalFailure()) return;
        Press(kAccept);
        ASSERT_EQ(Entry(), Value(1)) << "Return opens the field";
        // The text the field opened on rubbed out, as a player does it.
        for (int k = 0; k < 24; ++k) Press(kBackspace, 0);
        game.Type(c.typed);
        game.Step(2);
        PadTap(SDL_CONTROLLER_BUTTON_A);
        EXPECT_EQ(Entry().Real(), 0) << "the pad's accept closed the field";
        EXPECT_EQ(Text(c.kept()), c.typed) << "the text typed, kept by the page";
        EXPECT_EQ(Selected(), field) << "the selection stays on the field";
    }
}

}  // namespace
}  // namespace title_menu_test
