// The language selection screen on the packed game, in its room: its set-up from the language
// settings file, the drop-down list opened and moved through with the pointer, keys, wheel and
// pad, a pick recorded and applied with its fonts, and the main menu's language rows.
#include <SDL2/SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "assets/font.h"
#include "graphics/device_texture.h"
#include "graphics/frame.h"
#include "graphics/image_codecs.h"
#include "data/save_area.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "harness/gl_probe.h"
#include "harness/golden_image.h"

using namespace tsl;

namespace {

const char* const kSettings = "settings/general/locsettings.ini";
const int kScreenRoom = 11;
const double kX = 800, kY = 300, kW = 320, kH = 64;   // the room's screen and sprite 433
const double kGreen = 32768, kWhite = 16777215;

std::string Read(const std::string& name) {
    std::ifstream in(std::string(LoadSave_SaveRoot()) + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(LoadSave_WriteFile(name.c_str(), bytes.data(), (int64_t)bytes.size()));
}

std::string Text(const Value& v) { return is_string(v) ? v.Text() : "<not a text>"; }

class LanguageScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start()) << game.Error();
        game.Step(2);   // past the language check
        // The screen's sounds are counted: their groups must be in before the first one plays.
        ASSERT_TRUE(game.WaitForAudioGroups()) << "the game's audio groups did not load";
        {
            Frame frame("test", nullptr, nullptr);
            s::init_controls();
            global[g::masterpad] = 0;
            global[g::masterpad_set] = 0;
            global[g::leveledit] = 0;
            b::room_goto(kScreenRoom);
        }
        game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(kScreenRoom));
        screen = game.Get(o::obj_localization, v::id);
        roomSpeed = static_cast<int>(game.Global(g::room_speed).Real());
        Point(0, 0);
    }
    Value Get(VarId var) { return game.Get(screen, var); }
    Value Row(VarId var, int i) { return Get(var).Peek(i); }
    // The pointer placed in GUI pixels; it publishes the place in its next begin step.
    void Point(double x, double y) {
        Frame frame("test", nullptr, nullptr);
        o::obj_menu_mouse[v::x] = x;
        o::obj_menu_mouse[v::y] = y;
    }
    void Click() {
        game.MouseDown(1);
        game.Step(1);
        game.MouseUp(1);
    }
    // The list opened with a click on the main button in the step the pointer arrives (the click
    // gate is open then), its rows at rest, the pointer away.
    void Open() {
        Point(kX + 100, kY + 20);
        Click();
        ASSERT_EQ(Get(v::submen), Value(1));
        Point(0, 0);
        game.Step(46);
        // Opened under the pointer the highlight is on the last row; start from the first.
        Frame frame("test", nullptr, nullptr);
        at(screen)[v::dropdownselected] = 0;
    }
    bool Playing(int sound) {
        Frame frame("test", nullptr, nullptr);
        return static_cast<bool>(b::audio_is_playing(sound));
    }
    // A new screen over the settings file given ("" for none), as the room's start makes it.
    void Remake(const std::string& settings) {
        Frame frame("test", nullptr, nullptr);
        TSL_WITH(o::obj_localization) { b::instance_destroy(); }
        std::remove((std::string(LoadSave_SaveRoot()) + kSettings).c_str());
        if (!settings.empty()) Write(kSettings, settings);
        screen = b::instance_create_layer(kX, kY, "instances", o::obj_localization);
    }
    GameHarness game;
    Value screen;
    int roomSpeed = 0;
};

TEST_F(LanguageScreen, TheRoomsScreenStartsClosedOnTheEnglishFile) {
    EXPECT_EQ(Get(v::submen), Value(-1));
    EXPECT_EQ(Get(v::bar), Value(-4));
    EXPECT_EQ(Get(v::selected), Value(0));
    EXPECT_EQ(Get(v::languagecount), Value(14));
    EXPECT_EQ(Get(v::duration), Value(45));
    EXPECT_EQ(Get(v::canselect), Value(1));
    EXPECT_EQ(Get(v::canscroll), Value(1));
    EXPECT_EQ(Get(v::active), Value(0));
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(Row(v::yy, i), Value(kY)) << i;
        EXPECT_EQ(Row(v::time, i), Value(0)) << i;
        EXPECT_EQ(Row(v::mcol, i), Value(kWhite)) << i;
    }
    EXPECT_EQ(Text(Row(v::language, 13)), "Turkish");
    EXPECT_EQ(Text(game.Global(g::locfile)), "localization/English.ini");

    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(b::instance_number(o::obj_menu_mouse), Value(1)) << "the pointer of the first room serves";
    Value back = Value(game.Get(screen, v::back));
    ASSERT_TRUE(b::instance_exists(back));
    EXPECT_EQ(b::instance_find(o::obj_back_input, 0), back);
    EXPECT_EQ(at(back)[v::creator], screen);
    EXPECT_EQ(at(back)[v::x], b::display_get_gui_width() / 2);
    EXPECT_EQ(at(back)[v::y], b::display_get_gui_height() - 100);
}

TEST_F(LanguageScreen, TheSetUpChoosesTheFileFromARecordedPick) {
    struct Case {
        const char* settings;
        const char* locfile;
        int langselected;
        const char* lang;   // what the global holds afterwards
    };
    const Case cases[] = {
        {"", "localization/English.ini", 0, "before"},
        {"[langselected]\r\nselected=\"1\"\r\nlang=\"German\"\r\n", "localization/German.ini", 1, "German"},
        {"[langselected]\r\nselected=\"1\"\r\n", "localization/English.ini", 0, "empty"},
        {"[langselected]\r\nselected=\"1\"\r\nlang=\"empty\"\r\n", "localization/English.ini", 0, "empty"},
        {"[langselected]\r\nselected=\"1\"\r\nlang=\"Klingon\"\r\n", "localization/English.ini", 1, "Klingon"},
        {"[langselected]\r\nselected=\"1\"\r\nlang=\"Brazilian\"\r\n", "localization/Brazilian.ini", 1, "Brazilian"},
        {"[langselected]\r\nselected=\"2\"\r\nlang=\"German\"\r\n", "localization/English.ini", 0, "before"},
        {"[langselected]\r\nselected=\"0\"\r\nlang=\"German\"\r\n", "localization/English.ini", 0, "before"},
    };
    for (const Case& c : cases) {
        {
            Frame frame("test", nullptr, nullptr);
            global[g::lang] = "before";
            global[g::locfile] = "localization/Turkish.ini";
        }
        Remake(c.settings);
        EXPECT_EQ(Text(game.Global(g::locfile)), c.locfile) << c.settings;
        EXPECT_EQ(game.Global(g::langselected), Value(c.langselected)) << c.settings;
        EXPECT_EQ(Text(game.Global(g::lang)), c.lang) << c.settings;
        EXPECT_EQ(Get(v::selected), Value(0)) << c.settings;
        // The table is written every time; the choice is left as the file had it.
        std::string file = Read(kSettings);
        EXPECT_NE(file.find("Brazilian=\"localization/Brazilian.ini\"\r\n"), std::string::npos) << file;
        EXPECT_NE(file.find("Turkish=\"localization/Turkish.ini\"\r\n"), std::string::npos) << file;
        if (!*c.settings) {
            EXPECT_EQ(file.find("langselected"), std::string::npos) << file;
        }
        if (std::string(c.settings).find("selected=\"1\"") != std::string::npos) {
            EXPECT_NE(file.find("selected=\"1\""), std::string::npos) << file;
        }
    }
    EXPECT_EQ(game.Global(g::lang_id), Value(0)) << "the English file was reloaded last";
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(b::instance_number(o::obj_menu_mouse), Value(1)) << "no second pointer";
    EXPECT_EQ(b::instance_number(o::obj_localization), Value(1));
}

TEST_F(LanguageScreen, PickingARowRecordsAndAppliesTheLanguage) {
    // The main button's box is strict: its left edge is not on it.
    Point(kX, kY + 20);
    game.Step(1);
    EXPECT_EQ(Get(v::mselected), Value(0));
    EXPECT_EQ(Get(v::menubutcol), Value(kWhite));
    Point(kX + 1, kY + 20);
    game.Step(1);
    EXPECT_EQ(Get(v::mselected), Value(1));
    EXPECT_EQ(Get(v::menubutcol), Value(kGreen));
    EXPECT_TRUE(Playing(171)) << "the hover tick";
    EXPECT_EQ(Get(v::canselect), Value(0)) << "resting on the button closes the click gate";
    {
        Frame frame("test", nullptr, nullptr);
        b::audio_stop_sound(171);
    }
    Click();
    EXPECT_FALSE(Playing(171)) << "one tick on entering, not one a step";
    EXPECT_EQ(Get(v::submen), Value(-1)) << "a click while the gate is closed";
    // Alarm 2 reopens the gate a sixth of a second after it closed, for one step's click test.
    game.Step(roomSpeed / 6 - 2);
    Click();
    EXPECT_EQ(Get(v::submen), Value(1));
    EXPECT_EQ(Get(v::active), Value(1));
    EXPECT_TRUE(Playing(165));
    Value bar = Get(v::bar);
    {
        Frame frame("test", nullptr, nullptr);
        ASSERT_TRUE(b::instance_exists(bar));
        EXPECT_EQ(at(bar)[v::x], Value(kX + kW + 12));
        EXPECT_EQ(at(bar)[v::y], Value(kY + kH));
        EXPECT_EQ(at(bar)[v::percentage], Value(0));
    }

    // The rows spring out for 45 steps and then rest in their slots below the button.
    // The rows start inside the button, so each row's box holds the pointer: the last one wins.
    EXPECT_EQ(Get(v::dropdownselected), Value(13));

    // The rows spring out for 45 steps and then rest in their slots, the window scrolled so that
    // the highlighted row is its fifth.
    Point(0, 0);
    game.Step(44);
    EXPECT_NEAR(Row(v::yy, 0).Real(), kY + kH, 1.0) << "near the end of the movement";
    game.Step(1);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(Row(v::yy, i), Value(kY + kH * (i - 8))) << i;

    // The pointer on the line between the second and third slots, on the rows' left edge: the
    // later row of the two is highlighted, which scrolls the window, until row 2 rests there.
    Point(kX, kY + 3 * kH);
    game.Step(1);
    EXPECT_EQ(Get(v::dropdownselected), Value(11));
    // The hover tick is short and the mixer plays it in real time while the steps are not: it is
    // read in the frames the highlight has reached row 2, not twelve frames on, which a loaded
    // machine can take longer than the tick to run.
    bool tickOnRow2 = false;
    for (int i = 0; i < 12; ++i) {
        game.Step(1);
        if (Get(v::dropdownselected) == Value(2) && Playing(171)) tickOnRow2 = true;
    }
    EXPECT_EQ(Get(v::dropdownselected), Value(2));
    for (int i = 0; i < 14; ++i) EXPECT_EQ(Row(v::yy, i), Value(kY + kH * (i + 1))) << i;
    EXPECT_EQ(Row(v::mcol, 2), Value(kGreen));
    EXPECT_EQ(Row(v::mcol, 3), Value(kWhite));
    EXPECT_TRUE(tickOnRow2);

    Click();
    EXPECT_EQ(Get(v::selected), Value(2));
    EXPECT_EQ(Get(v::chosen), Value(1));
    EXPECT_EQ(Get(v::submen), Value(-1));
    EXPECT_EQ(Get(v::closing), Value(1));
    EXPECT_EQ(game.Global(g::langselected), Value(1));
    EXPECT_EQ(Text(game.Global(g::lang)), "Arabic");
    EXPECT_EQ(Text(game.Global(g::locfile)), "localization/English.ini") << "recorded in the next step";

    // The next frame: the alarms remove the bar and load the fonts, then the step records the pick.
    game.Step(1);
    EXPECT_EQ(Get(v::chosen), Value(0));
    EXPECT_EQ(Get(v::bar), Value(-4));
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_FALSE(b::instance_exists(bar));
        CFontTZ* font = Font_Get(Value(global[g::fnt]).Peek(0).Int());
        ASSERT_NE(font, nullptr);
        EXPECT_NE(std::string(font->GetFontName()).find("fonts/arabtype.ttf"), std::string::npos);
    }
    EXPECT_EQ(Text(game.Global(g::locfile)), "localization/Arabic.ini");
    EXPECT_EQ(game.Global(g::lang_id), Value(2)) << "the reloaded file's table number";
    std::string file = Read(kSettings);
    EXPECT_NE(file.find("[langselected]\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("lang=\"Arabic\"\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("selected=\"1.000000\"\r\n"), std::string::npos) << file;

    // The rows fold back into the button and the list ends closed; the button names the pick.
    Point(0, 0);
    game.Step(45);
    EXPECT_EQ(Get(v::closing), Value(1));
    game.Step(1);
    EXPECT_EQ(Get(v::closing), Value(0));
    for (int i = 0; i < 14; ++i) EXPECT_NEAR(Row(v::yy, i).Real(), kY, 1.0) << i << ": back in the button";
    game.Step(1);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(Row(v::time, i), Value(0)) << i;
    EXPECT_EQ(Get(v::menubutcol), Value(kWhite));

    // A new screen starts from the recorded pick.
    Remake(Read(kSettings));
    EXPECT_EQ(Text(game.Global(g::locfile)), "localization/Arabic.ini");
    EXPECT_EQ(game.Global(g::langselected), Value(1));
}

TEST_F(LanguageScreen, ScrollStepsMoveTheHighlightAndWrap) {
    // Before the list was ever opened scroll input changes nothing.
    game.KeyTap(40);
    game.Step(1);
    EXPECT_EQ(Get(v::dropdownselected), Value(0));
    Open();
    const int gate = roomSpeed / 6;

    game.KeyTap(40);
    game.Step(1);
    EXPECT_EQ(Get(v::dropdownselected), Value(1)) << "the down key moves to the next row";
    EXPECT_EQ(Get(v::canscroll), Value(0));
    game.KeyTap(40);
    game.Step(1);
    EXPECT_EQ(Get(v::dropdownselected), Value(1)) << "ignored while the scroll gate is closed";
    game.Step(gate);
    game.Wheel(-1);
    game.Step(1);
    EXPECT_EQ(Get(v::dropdownselected), Value(2)) << "the wheel turned down";
    game.Step(gate);
    game.Wheel(1);
    game.Step(1);
    EXPECT_EQ(Get(v::dropdownselected), Value(1)) << "the wheel turned up";
    game.Step(gate);

    // The wrap: past the last row no row is highlighted, then the first.
    struct Case {
        double from;
        int key;
        double to;
    };
    const Case cases[] = {{13, 40, 14}, {14, 40, 0}, {0, 38, 14}, {6, 38, 5}};
    for (const Case& c : cases) {
        {
            Frame frame("test", nullptr, nullptr);
            at(screen)[v::dropdownselected] = c.from;
        }
        game.KeyTap(c.key);
        game.Step(1);
        EXPECT_EQ(Get(v::dropdownselected), Value(c.to)) << c.from << " by key " << c.key;
        game.Step(gate);
    }
    {
        Frame frame("test", nullptr, nullptr);
        at(screen)[v::dropdownselected] = 14;
    }
    game.Step(1);
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(at(Get(v::bar))[v::percentage], Value(100)) << "no row highlighted: the bar at its end";
    }
    // Down and up in one step cancel out, also at the wrap.
    for (double from : {14.0, 3.0}) {
        {
            Frame frame("test", nullptr, nullptr);
            at(screen)[v::dropdownselected] = from;
        }
        game.KeyDown(40);
        game.KeyDown(38);
        game.Step(1);
        game.KeyUp(40);
        game.KeyUp(38);
        EXPECT_EQ(Get(v::dropdownselected), Value(from));
        game.Step(gate);
    }

    // From row 4 on the highlighted row is the window's last: rows before it move up.
    {
        Frame frame("test", nullptr, nullptr);
        at(screen)[v::dropdownselected] = 6;
    }
    game.Step(1);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(Row(v::yy, i), Value(kY + kH * (i - 1))) << i;
    EXPECT_EQ(Row(v::mcol, 6), Value(kGreen));
}

TEST_F(LanguageScreen, TheMasterPadScrollsWhileItsStickIsHeld) {
    int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    Open();
    {
        Frame frame("test", nullptr, nullptr);
        ASSERT_EQ(b::gamepad_is_connected(0), Value(1)) << "the attached pad must connect";
        global[g::masterpad] = 0;
        global[g::masterpad_set] = 1;
    }
    const int gate = roomSpeed / 6;
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    game.Step(1);
    EXPECT_EQ(Get(v::dropdownselected), Value(1));
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    // Until the gate's alarm is off again (the step after it fired).
    game.Step(gate + 2);
    // A held stick steps again once the gate has kept the input out for a sixth of a second; from
    // then on once in gate + 1 steps, since the alarm that reopens the gate is armed anew only
    // in the step after it fired.
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    game.Step(1);
    EXPECT_EQ(Get(v::dropdownselected), Value(2));
    game.Step(gate - 1);
    EXPECT_EQ(Get(v::dropdownselected), Value(2));
    game.Step(1);
    EXPECT_EQ(Get(v::dropdownselected), Value(3));
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    game.Step(gate);
    EXPECT_EQ(Get(v::dropdownselected), Value(3));
    game.Step(1);
    EXPECT_EQ(Get(v::dropdownselected), Value(2)) << "pushed up";
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    game.Step(gate);

    // The pad's accept button picks the highlighted row.
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    game.Step(1);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(Get(v::selected), Value(2));
    EXPECT_EQ(Get(v::chosen), Value(1));
}

TEST_F(LanguageScreen, APickLoadsTheFontsOfItsScript) {
    struct Case {
        double selected;
        const char* file;   // nullptr: the data file's fonts
        int fnt, fnts;
    };
    const Case cases[] = {
        {2, "fonts/arabtype.ttf", 32, 24},          {3, "fonts/NotoSansCJKsc-Regular.ttf", 22, 16},
        {6, "fonts/NotoSansCJKsc-Regular.ttf", 22, 16}, {7, "fonts/NotoSansCJKsc-Regular.ttf", 22, 16},
        {8, "fonts/NotoSans-Medium.ttf", 22, 16},   {10, "fonts/NotoSans-Medium.ttf", 22, 16},
        {13, "fonts/NotoSans-Medium.ttf", 22, 16},  {9, nullptr, 0, 0},
        {4, nullptr, 0, 0},                         {0, nullptr, 0, 0},
    };
    auto fontOf = [](GlobalId table, int i) {
        CFontTZ* font = Font_Get(Value(global[table]).Peek(i).Int());
        if (!font || !font->GetFontName()) return std::string("<none>");
        std::string name = font->GetFontName();
        size_t at = name.rfind("fonts/");
        if (at != std::string::npos) name = name.substr(at);
        return name + "@" + std::to_string((int)font->GetSize()) + (font->GetBold() ? " bold" : "") +
               (font->glyphCount > 0 ? "" : " (no glyphs)");
    };
    Value fntm, fntxxl, fntmBold, fntxlBold, fntxxlBold;
    {
        Frame frame("test", nullptr, nullptr);
        fntm = global[g::fntm];
        fntxxl = global[g::fntxxl];
        fntmBold = global[g::fntm_bold];
        fntxlBold = global[g::fntxl_bold];
        fntxxlBold = global[g::fntxxl_bold];
    }
    for (const Case& c : cases) {
        int before = Font_Number();
        {
            Frame frame("test", nullptr, nullptr);
            at(screen)[v::selected] = c.selected;
            at(screen)[v::alarm][4] = 1;
        }
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        if (!c.file) {
            EXPECT_EQ(Font_Number(), before) << c.selected << ": nothing loaded";
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(Value(global[g::fnt][i]), Value(2 * i)) << c.selected;
                EXPECT_EQ(Value(global[g::fnts][i]), Value(6 + 2 * i)) << c.selected;
                EXPECT_EQ(Value(global[g::fntl][i]), Value(12 + 2 * i)) << c.selected;
                EXPECT_EQ(Value(global[g::fntxl][i]), Value(20 + 2 * i)) << c.selected;
            }
            continue;
        }
        EXPECT_EQ(Font_Number(), before + 12) << c.selected;
        std::string file = c.file;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(fontOf(g::fnt, i), file + "@" + std::to_string(c.fnt)) << c.selected;
            EXPECT_EQ(fontOf(g::fnts, i), file + "@" + std::to_string(c.fnts)) << c.selected;
            EXPECT_EQ(fontOf(g::fntl, i), file + "@48") << c.selected;
            EXPECT_EQ(fontOf(g::fntxl, i), file + "@80") << c.selected;
        }
        EXPECT_NE(Value(global[g::fnt][0]), Value(global[g::fnt][1])) << "one font_add per entry";
    }
    Frame frame("test", nullptr, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Value(global[g::fntm][i]), Value(fntm[i])) << "the medium table is left alone";
        EXPECT_EQ(Value(global[g::fntxxl][i]), Value(fntxxl[i]));
        EXPECT_EQ(Value(global[g::fntm_bold][i]), Value(fntmBold[i]));
        EXPECT_EQ(Value(global[g::fntxl_bold][i]), Value(fntxlBold[i]));
        EXPECT_EQ(Value(global[g::fntxxl_bold][i]), Value(fntxxlBold[i]));
    }
}

TEST_F(LanguageScreen, TheMenusLanguageRows) {
    Write("localization/Test.ini", "[language]\nEnglish = Englisch\nGerman = Deutsch (DE)\n");
    Frame frame("test", nullptr, nullptr);
    struct Case {
        bool file;
        int langselected;
        const char* lang;
        double row;
    };
    const Case cases[] = {
        {false, 1, "Turkish", 13}, {true, 1, "Brazilian", 0}, {true, 0, "Turkish", 0}, {true, 1, "English", 0},
        {true, 1, "Dutch", 1},
    };
    for (const Case& c : cases) {
        s::loc_init();
        if (c.file) {
            global[g::locfile] = "localization/Test.ini";
            s::loc_reload();
        }
        global[g::langselected] = c.langselected;
        global[g::lang] = c.lang;
        TSL_WITH(o::obj_localization) { s::langmenu_init(); }
        Value names = at(screen)[v::langname];
        EXPECT_EQ(Value(at(screen)[v::selectedlanguage]), Value(c.row)) << c.lang;
        EXPECT_EQ(Text(names[0]), c.file ? "Englisch" : "English");
        EXPECT_EQ(Text(names[5]), c.file ? "Deutsch (DE)" : "Deutsch");
        EXPECT_EQ(Text(names[2]), "العربية") << "a missing key keeps its default";
        EXPECT_EQ(Text(names[7]), "한국인");
        EXPECT_EQ(Text(names[13]), "Türk");
        EXPECT_EQ(Text(Value(at(screen)[v::language])[9]), "Portuguese");
    }
}

}  // namespace

namespace {

// The screen drawn on the real device (Mesa's software driver in the test runs) with the list open
// and at rest on its first rows, against a reviewed image: the caption, five rows with the second
// highlighted, and the main button over them, in the data file's fonts. SCRIVLET_UPDATE_GOLDEN=1
// writes the image anew for review; a missing image fails.
TEST(LanguageScreenPicture, TheOpenListMatchesItsReviewedImage) {
    GameHarness game;
    game.UseWindow(true);
    if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
    ASSERT_TRUE(game.Start()) << game.Error();
    game.Step(2);
    {
        Frame frame("test", nullptr, nullptr);
        s::init_controls();
        // The title menu draws over what this test looks at, and its language page sets the menu
        // fonts to its preview font; the language's own set comes back.
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        s::loc_check_font();
        b::room_goto(kScreenRoom);
    }
    game.Step(1);
    ASSERT_EQ(game.Global(g::room), Value(kScreenRoom));
    {
        // The first start's language page left its preview font in the font tables.
        Frame frame("test", nullptr, nullptr);
        s::loc_check_font();
    }
    auto point = [](double x, double y) {
        Frame frame("test", nullptr, nullptr);
        o::obj_menu_mouse[v::x] = x;
        o::obj_menu_mouse[v::y] = y;
    };
    point(kX + 100, kY + 20);
    game.MouseDown(1);
    game.Step(1);
    game.MouseUp(1);
    ASSERT_EQ(game.Get(o::obj_localization, v::submen), Value(1));
    point(0, 0);
    game.Step(46);
    // Row 1 under the pointer (the window at rest on the first rows); the pointer itself is drawn
    // away from the screen.
    point(kX + 200, kY + 2 * kH + 10);
    game.Step(12);
    ASSERT_EQ(game.Get(o::obj_localization, v::dropdownselected), Value(1));
    point(0, 0);
    game.Step(1);

    // The part of the window the screen covers (the GUI is drawn scaled to the window).
    DeviceTexture* screen = GR_D3D_ScreenTexture();
    ASSERT_NE(screen, nullptr);
    const int left = 400, top = 160, width = 240, height = 320;
    ASSERT_GE(screen->width, left + width);
    ASSERT_GE(screen->height, top + height);
    int w = width, h = height;
    uint32_t* pixels = GR_ReadScreenPixels(left, top, &w, &h);
    ASSERT_NE(pixels, nullptr);
    std::vector<uint32_t> got(pixels, pixels + (size_t)width * height);
    free(pixels);

    // Glyph edges may differ by a step of the rasteriser's rounding, nothing more.
    golden::ExpectImage("localisation/language_screen.png", width, height, got, 2);
}

}  // namespace
