// The press that closes the editor's page is the page's: by the pad (B, or A on "Continue") and by
// the keys (Escape, or Return on "Continue"), straight after opening the page or back on it from a
// save, with the pointer on the placed finish (drawn red), it neither deletes the finish (the pad's
// B is the editor's delete) nor picks it up (Return is its pick-up) nor takes a part into the hand,
// in the step it closes the page or while it is held on; let go and pressed again, it does. "Exit
// Editor" then writes the level with every part.
#include <SDL2/SDL_gamecontroller.h>

#include <string>
#include <vector>

#include "editor_room.h"
#include "title_menu_fixture.h"

namespace editor_test {
namespace page_close {

constexpr int kHover = 255;
constexpr double kFinishX = 1416, kFinishY = 600;

class PageClose : public title_menu_test::TitleMenu {
protected:
    // The small editor room with a start and a finish as the build menu puts them down.
    void SetUp() override {
        game.Seed(91);
        Start(true);
        if (HasFatalFailure()) return;
        {
            Frame frame("test", nullptr, nullptr);
            global[g::leveledit] = 1;
            global[g::playerpad][0] = 69;
            b::room_goto(kSmallRoom);
        }
        ASSERT_TRUE(game.StepToRoom(kSmallRoom, 10));
        game.Step(12);
        Frame frame("test", nullptr, nullptr);
        Value editor = b::instance_find(o::obj_level_editor, 0);
        const struct {
            ObjectId object;
            double x;
            int part;
        } parts[] = {{o::obj_platform_startpos, 312, 0}, {o::obj_platform_finish, kFinishX, 1}};
        for (const auto& p : parts) {
            Value id = b::instance_create_layer(p.x, kFinishY, "instances", p.object);
            at(id)[v::creator] = editor;
            at(id)[v::cat] = 7;
            at(id)[v::part] = p.part;
        }
    }
    // The pad as the master pad, or -1 where none could be attached.
    int Pad() {
        pad = game.AttachController();
        if (pad < 0) return -1;
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(b::gamepad_is_connected(0), Value(1)) << "the attached pad takes slot 0";
        global[g::masterpad] = 0;
        return pad;
    }
    static int Count(ObjectId object) { return Command_InstanceNumber(object.index); }
    static Value Ed(VarId var) { return o::obj_level_editor[var]; }
    Value Finish() const {
        Frame frame("test", nullptr, nullptr);
        return b::instance_find(o::obj_platform_finish, 0);
    }

    // A control of the pad (an SDL button) or a key, down or up.
    void Set(int control, bool down) {
        if (usePad) game.PadButton(pad, control, down);
        else if (down) game.KeyDown(control);
        else game.KeyUp(control);
    }
    void Tap(int control, int after = 6) {
        Set(control, true);
        game.Step(1);
        Set(control, false);
        game.Step(after);
    }
    int Up() const { return usePad ? static_cast<int>(SDL_CONTROLLER_BUTTON_DPAD_UP) : static_cast<int>(kUp); }
    int Down() const { return usePad ? static_cast<int>(SDL_CONTROLLER_BUTTON_DPAD_DOWN) : static_cast<int>(kDown); }
    int Accept() const { return usePad ? static_cast<int>(SDL_CONTROLLER_BUTTON_A) : static_cast<int>(kAccept); }
    int Back() const { return usePad ? static_cast<int>(SDL_CONTROLLER_BUTTON_B) : static_cast<int>(kBack); }
    int Pause() const { return usePad ? static_cast<int>(SDL_CONTROLLER_BUTTON_BACK) : static_cast<int>(kBack); }

    // The shown page's item whose text (or a scroller's caption) is `text`, or -1.
    int ItemOf(const std::string& text) const {
        std::vector<title_menu_test::Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t a = 0; a < items[i].args.size() && a < 3; ++a)
                if (is_string(items[i].args[a]) && std::string(items[i].args[a].Text()) == text) return (int)i;
        return -1;
    }
    // The selection walked onto the item with the pad's d-pad or the arrows.
    void SelectItem(const std::string& text) {
        int item = ItemOf(text);
        ASSERT_GE(item, 0) << text;
        for (int guard = 0; guard < 20 && Selected() != item; ++guard) Tap(Selected() < item ? Down() : Up());
        ASSERT_EQ(Selected(), item) << text;
    }
    void ChooseItem(const std::string& text) {
        SelectItem(text);
        if (!HasFatalFailure()) Tap(Accept());
    }
    void OpenThePage() {
        Tap(Pause(), 2);
        ASSERT_EQ(Count(o::obj_menu), 1) << "the pause input opens the editor's page";
        ASSERT_TRUE(Shows(v::mr_leveledit));
    }
    // "Save", then the save page's own "Save": back on the editor's page.
    void SaveFromThePage() {
        ChooseItem("Save");
        ASSERT_TRUE(Shows(v::mr_savelevel));
        int button = -1;
        std::vector<title_menu_test::Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == "button") button = (int)i;
        ASSERT_GE(button, 0);
        for (int guard = 0; guard < 20 && Selected() != button; ++guard) Tap(Selected() < button ? Down() : Up());
        ASSERT_EQ(Selected(), button);
        Tap(Accept(), 2);
        ASSERT_TRUE(Shows(v::mr_leveledit)) << "saved and back on the editor's page";
    }

    // The level as it stands: both platforms there, nothing in the hand, no test drive.
    void ExpectUntouched(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Count(o::obj_platform_startpos), 1);
        EXPECT_EQ(Count(o::obj_platform_finish), 1) << "the finish is not deleted or picked up";
        EXPECT_EQ(Ed(v::partchosen), Value(0)) << "nothing came into the hand";
        EXPECT_EQ(Ed(v::testing), Value(0));
    }

    int pad = -1;
    bool usePad = false;
    Pointer pointer{game};
};

TEST_F(PageClose, TheClosingPressLeavesEveryPartAndExitWritesThem) {
    for (bool byPad : {true, false}) {
        SCOPED_TRACE(byPad ? "by the pad" : "by the keys");
        usePad = byPad;
        if (byPad && Pad() < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
        for (bool saved : {false, true}) {
            for (bool byContinue : {false, true}) {
                SCOPED_TRACE(std::string(saved ? "after a save" : "after opening") +
                             (byContinue ? ", \"Continue\"" : ", the way back"));
                pointer.At(kFinishX, kFinishY);
                game.Step(2);
                ASSERT_EQ(game.Get(Finish(), v::image_blend), Value(kHover)) << "the pointer on the finish";
                OpenThePage();
                if (saved) SaveFromThePage();
                if (HasFatalFailure()) return;
                if (byContinue) SelectItem("Continue");
                if (HasFatalFailure()) return;
                const int close = byContinue ? Accept() : Back();
                // Held on past the page as a player holds a button: let go only a second later.
                Set(close, true);
                game.Step(1);
                game.Step(2);
                EXPECT_EQ(Count(o::obj_menu), 0) << "the page closes";
                ExpectUntouched("in the steps the page closes");
                game.Step(30);
                ExpectUntouched("held on");
                Set(close, false);
                game.Step(3);
                ExpectUntouched("let go");
                game.Step(4);
            }
        }
    }
    // Pressed anew, the editor takes the keys again: the pad's B deletes the finish under the
    // pointer, and Return picks it up.
    pointer.At(kFinishX, kFinishY);
    game.Step(2);
    usePad = pad >= 0;
    if (usePad) {
        Tap(Back(), 2);
        EXPECT_EQ(Count(o::obj_platform_finish), 0) << "B pressed again deletes";
    } else {
        Tap(kAccept, 2);
        EXPECT_EQ(Count(o::obj_platform_finish), 0) << "Return pressed again picks the finish up";
        EXPECT_EQ(Ed(v::partchosen), Value(1));
    }
}

// A save, the page closed by the way back, then "Exit Editor": the level is written with its start
// and its finish, ready to race.
TEST_F(PageClose, ExitEditorWritesThePartsAfterThePageWasClosedOverThem) {
    for (bool byPad : {true, false}) {
        SCOPED_TRACE(byPad ? "by the pad" : "by the keys");
        if (byPad) {
            usePad = true;
            if (Pad() < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
        }
        usePad = byPad;
        pointer.At(kFinishX, kFinishY);
        game.Step(2);
        OpenThePage();
        SaveFromThePage();
        if (HasFatalFailure()) return;
        Tap(Back(), 4);
        ASSERT_EQ(Count(o::obj_menu), 0);
        OpenThePage();
        if (HasFatalFailure()) return;
        ChooseItem("Exit Editor");
        for (int k = 0; k < 30 && !(game.Global(g::room) == Value(1) && Count(o::obj_menu) == 1); ++k) game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(1)) << "the title menu";
        std::string level = SaveFile("my_levels/Save.dat");
        EXPECT_NE(level.find("\"obj_platform_startpos\""), std::string::npos) << level;
        EXPECT_NE(level.find("\"obj_platform_finish\""), std::string::npos) << level;
        EXPECT_NE(level.find("\"startok\":1"), std::string::npos) << level;
        if (!byPad) break;
        // Back into the editor for the keys' turn.
        TearDown();
        SetUp();
        if (HasFatalFailure()) return;
    }
}

// The zoom key or the pad's zoom button going down with the press that closes the page is the
// page's too: the zoom switch stays as it was while it is held on and after it is let go; pressed
// anew, it switches.
TEST_F(PageClose, AZoomPressedWithTheClosingPressZoomsNothing) {
    auto zoom = [&] { return usePad ? static_cast<int>(SDL_CONTROLLER_BUTTON_RIGHTSTICK) : Value(global[g::kb_key_zoom]).Int(); };
    for (bool byPad : {true, false}) {
        SCOPED_TRACE(byPad ? "by the pad" : "by the keys");
        usePad = byPad;
        if (byPad && Pad() < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
        const Value before = game.Get(o::obj_camera, v::zm);
        OpenThePage();
        if (HasFatalFailure()) return;
        Set(Back(), true);
        Set(zoom(), true);
        game.Step(1);
        game.Step(2);
        ASSERT_EQ(Count(o::obj_menu), 0) << "the page closes";
        game.Step(30);
        EXPECT_EQ(game.Get(o::obj_camera, v::zm), before) << "held on";
        Set(zoom(), false);
        Set(Back(), false);
        game.Step(20);
        EXPECT_EQ(game.Get(o::obj_camera, v::zm), before) << "let go";
        Tap(zoom(), 20);
        EXPECT_NE(game.Get(o::obj_camera, v::zm), before) << "pressed anew, the zoom switches";
        Tap(zoom(), 20);
    }
}

// A left click on the page's "Continue" closes the page, and is the page's: a box button lying
// under the pointer, asked in the step the page closed and while the button is held on, is not
// clicked; let go and clicked again, it is.
TEST_F(PageClose, TheClickThatClosesThePageIsNoClickOnABoxButtonUnderIt) {
    OpenThePage();
    if (HasFatalFailure()) return;
    double x = -1, y = -1;
    {
        CallRecorder texts({"draw_text"});
        game.Step(1);
        for (const RecordedCall& c : texts.calls)
            if (c.args.size() > 2 && is_string(c.args[2]) && std::string(c.args[2].Text()) == "CONTINUE") {
                x = c.Arg(0);
                y = c.Arg(1) + 12;
            }
    }
    ASSERT_GE(x, 0) << "the page draws \"Continue\"";
    auto boxButtonClicked = [&] {
        Frame frame("test", nullptr, nullptr);
        return s::scr_draw_mbtn(x, y - 15, "Save") == Value(1);
    };
    pointer.At(x, y);
    ASSERT_EQ(Count(o::obj_menu), 1);
    game.MouseDown(kMouseLeft);
    game.Step(1);
    ASSERT_EQ(Count(o::obj_menu), 0) << "the click on \"Continue\" closes the page";
    EXPECT_FALSE(boxButtonClicked()) << "in the step the page closed";
    game.Step(10);
    EXPECT_FALSE(boxButtonClicked()) << "held on";
    game.MouseUp(kMouseLeft);
    game.Step(2);
    game.MouseDown(kMouseLeft);
    game.Step(1);
    EXPECT_TRUE(boxButtonClicked()) << "clicked again";
    game.MouseUp(kMouseLeft);
    game.Step(2);
}

// The right button (the mouse's pick-up) going down with the Escape that closes the page, the
// pointer on the finish: it picks nothing up while held on or as it is let go; clicked again, it
// picks the finish up.
TEST_F(PageClose, ARightClickWithTheClosingPressPicksNothingUp) {
    pointer.At(kFinishX, kFinishY);
    game.Step(2);
    OpenThePage();
    if (HasFatalFailure()) return;
    game.KeyDown(kBack);
    game.MouseDown(kMouseRight);
    game.Step(1);
    game.Step(2);
    ASSERT_EQ(Count(o::obj_menu), 0) << "the page closes";
    ExpectUntouched("in the steps the page closes");
    game.Step(30);
    ExpectUntouched("held on");
    game.MouseUp(kMouseRight);
    game.KeyUp(kBack);
    game.Step(3);
    ExpectUntouched("let go");
    game.MouseDown(kMouseRight);
    game.Step(1);
    game.MouseUp(kMouseRight);
    game.Step(2);
    EXPECT_EQ(Count(o::obj_platform_finish), 0) << "the right button clicked again picks the finish up";
    EXPECT_EQ(Ed(v::partchosen), Value(1));
}

}  // namespace page_close
}  // namespace editor_test
