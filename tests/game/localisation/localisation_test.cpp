// Localisation on the packed game: the language check of the first room, the choice a recorded
// pick gives, the text lookup over language files, key-cap labels, the loading screen and the
// remote-call library's start.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "assets/font.h"
#include "core/run.h"
#include "data/save_area.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "script/instance.h"

using namespace tsl;

namespace {

// The name is relative to the save root: Read puts LoadSave_SaveRoot() in front of it, while Write
// hands it to LoadSave_WriteFile as it stands, so both must resolve to the same file.
const char* const kSettings = "settings/general/locsettings.ini";
// The order matters to a reader of the numbers below: a language's index here is the lang_id the
// tests expect, such as Brazilian 3, French 5 and Turkish 14.
const char* const kLanguages[15] = {"English", "Dutch",      "Arabic",  "Brazilian", "Chinese",
                                    "French",  "German",     "Japanese", "Korean",   "Polish",
                                    "Portuguese", "Russian", "Spanish", "Swedish",  "Turkish"};

// Binary mode keeps the \r\n endings that the settings checks search for. A file that cannot be
// opened reads as an empty string, so a search for expected text in it fails, but a check that
// something is absent passes.
std::string Read(const std::string& name) {
    std::ifstream in(std::string(LoadSave_SaveRoot()) + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A failed ASSERT_TRUE leaves only this helper; the calling test carries on with the failure
// recorded.
void Write(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(LoadSave_WriteFile(name.c_str(), bytes.data(), (int64_t)bytes.size()));
}

// A value of another type becomes a marker text, so a comparison fails with a readable message and
// no conversion is tried.
std::string Text(const Value& v) { return is_string(v) ? v.Text() : "<not a text>"; }

class Localisation : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.Start()) << game.Error(); }
    // The start-up choice run again, as the language check runs it, over the settings given.
    void Check(const std::string& settings) {
        // The settings have to be in place before loc_check reads them.
        Write(kSettings, settings);
        Frame frame("test", nullptr, nullptr);
        // loc_init leaves no language file open, so a case starts without the one chosen by the
        // case before it.
        s::loc_init();
        s::loc_check();
    }
    GameHarness game;
};

// Plain TEST and a local harness, because the capture of stdout has to begin before Start, which
// the fixture would already have called in SetUp.
TEST(LocalisationStart, TheFirstRoomChecksTheLanguageOnceAndGoesOn) {
    GameHarness game;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(game.Start()) << game.Error();
    EXPECT_EQ(game.Global(g::room), Value(0));
    game.Step(1);
    EXPECT_EQ(game.Global(g::room), Value(1)) << "one frame after the check";
    game.Step(2);
    std::string out = testing::internal::GetCapturedStdout();
    size_t first = out.find("loc checked\n");
    EXPECT_NE(first, std::string::npos) << out;
    // Searching from one past the first hit finds any second copy, wherever it stands in the
    // output.
    EXPECT_EQ(out.find("loc checked", first + 1), std::string::npos) << "written once";
    // One search string holds all five lines, so they must come in this order with nothing printed
    // between them.
    EXPECT_NE(out.find("ini_read\nlangselected: 0\nEnglish\nlocalization/English.ini\n0\n"), std::string::npos) << out;

    EXPECT_EQ(Text(game.Global(g::lang)), "English");
    EXPECT_EQ(Text(game.Global(g::locfile)), "localization/English.ini");
    EXPECT_EQ(game.Global(g::langselected), Value(0));
    EXPECT_EQ(game.Global(g::start_loc), Value(1));
    EXPECT_EQ(game.Global(g::lang_id), Value(0));
    EXPECT_FALSE(is_undefined(game.Global(g::loc_ini_file))) << "the English file is open";
    {
        // The HUD's race line joins its label and the time with nothing between: the label keeps
        // them apart ("250 - time: 12.50").
        Frame frame("test", nullptr, nullptr);
        // The default given is "time" without colon or space, so the answer "time: " also shows
        // that the text came from the file.
        EXPECT_EQ(Text(s::loc("guiraceinfo", "0", "time")), "time: ");
    }

    std::string settings = Read(kSettings);
    // Each language with its standard file (the runtime's INI writer puts a new key first).
    EXPECT_EQ(settings.find("[langfiles]\r\n"), 0u) << settings;
    for (const char* name : kLanguages) {
        // The leading line break ties the name to the start of a line; the first key has one too,
        // from the end of the section header.
        std::string line = std::string("\n") + name + "=\"localization/" + name + ".ini\"\r\n";
        EXPECT_NE(settings.find(line), std::string::npos) << name;
    }
    // Falling back to English is not written down as a pick: neither a section nor a key of that
    // name appears.
    EXPECT_EQ(settings.find("langselected"), std::string::npos) << settings;

    // The game's end closes the language file: its lists and maps go with it.
    const Value doc = game.Global(g::loc_ini_file);
    const Value sections = doc[3];
    {
        Frame frame("test", nullptr, nullptr);
        ASSERT_TRUE(b::ds_exists(sections, k::ds_type_list));
        // Event 3 of ev_other is the game end event. Running it by hand lets the checks look at
        // the structures while the game is still up, before Finish.
        TSL_WITH(o::obj_control) { b::event_perform(k::ev_other, 3); }
        EXPECT_TRUE(is_undefined(game.Global(g::loc_ini_file)));
        EXPECT_FALSE(b::ds_exists(sections, k::ds_type_list));
        EXPECT_FALSE(b::ds_exists(doc[4], k::ds_type_map));
    }
    game.Finish();
}

TEST_F(Localisation, ARecordedPickChoosesTheLanguage) {
    struct Case {
        const char* name;
        const char* picked;
        const char* lang;
        const char* locfile;
        double id, selected, startLoc;
    };
    // A pick counts when selected is 1 and a language is named; otherwise the result is English
    // with langselected 0 and start_loc 1. A counted name outside the table, such as Elvish, stays
    // in lang while the file and number fall back to English and 0.
    const Case cases[] = {
        {"French", "selected=\"1.000000\"\r\nlang=\"French\"\r\n", "French", "localization/French.ini", 5, 1, 0},
        {"Brazilian", "selected=\"1.000000\"\r\nlang=\"Brazilian\"\r\n", "Brazilian", "localization/Brazilian.ini", 3, 1, 0},
        {"unknown name", "selected=\"1\"\r\nlang=\"Elvish\"\r\n", "Elvish", "localization/English.ini", 0, 1, 0},
        {"selected 2", "selected=\"2\"\r\nlang=\"French\"\r\n", "English", "localization/English.ini", 0, 0, 1},
        {"no language", "selected=\"1\"\r\n", "English", "localization/English.ini", 0, 0, 1},
    };
    for (const Case& c : cases) {
        // No langfiles section is given, yet French must still get localization/French.ini: the
        // check supplies the standard paths itself.
        Check(std::string("[langselected]\r\n") + c.picked);
        EXPECT_EQ(Text(game.Global(g::lang)), c.lang) << c.name;
        EXPECT_EQ(Text(game.Global(g::locfile)), c.locfile) << c.name;
        EXPECT_EQ(game.Global(g::lang_id), Value(c.id)) << c.name;
        EXPECT_EQ(game.Global(g::langselected), Value(c.selected)) << c.name;
        EXPECT_EQ(game.Global(g::start_loc), Value(c.startLoc)) << c.name;
        // This holds for the refused picks too, such as selected 2.
        EXPECT_NE(Read(kSettings).find("[langselected]"), std::string::npos) << "the pick stays recorded";
    }
}

TEST_F(Localisation, ALanguageWhoseFileIsMissingShowsTheEnglishDefaults) {
    // The langfiles entry gives Elvish a path of its own, so the fallback to the English file seen
    // for an unknown name does not apply here.
    Check("[langselected]\r\nselected=\"1\"\r\nlang=\"Elvish\"\r\n[langfiles]\r\nElvish=\"localization/Elvish.ini\"\r\n");
    EXPECT_EQ(Text(game.Global(g::locfile)), "localization/Elvish.ini");
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(Text(s::loc("menu", "Save", "Save")), "Save");
    EXPECT_EQ(Text(s::draw_chr(13)), "ENTER");
    EXPECT_EQ(Text(s::loc("input_update", "mousescroll", "scroll")), "scroll");
}

TEST_F(Localisation, TheLookupReadsTheOpenLanguageFile) {
    // The text mixes spaces around the equals sign, bare values and a quoted empty one; "Save =
    // Sichern" must read as "Sichern" without the space.
    Write("localization/Test.ini", "[menu]\nSave = Sichern\nEmpty=\"\"\n[input]\nkeyup = Hoch\n");
    Frame frame("test", nullptr, nullptr);
    s::loc_init();
    global[g::loc_debug] = 1;
    EXPECT_EQ(Text(s::loc("menu", "Save", "Save")), "Save") << "no file open: the default, debug or not";
    global[g::loc_debug] = 0;
    // A number that neither the start nor a default would give, so that an untouched lang_id can
    // be told from one reset to 0.
    global[g::lang_id] = 7;
    global[g::locfile] = "localization/Test.ini";
    // Setting locfile alone changes nothing for the lookup; loc_reload opens the file it names.
    s::loc_reload();
    EXPECT_EQ(game.Global(g::lang_id), Value(7)) << "a path of no language keeps the number";
    EXPECT_EQ(Text(s::loc("menu", "Save", "Save")), "Sichern");
    // The default differs from the stored empty text, so a wrong fallback would show as "x".
    EXPECT_EQ(Text(s::loc("menu", "Empty", "x")), "") << "an empty text is a text";
    EXPECT_EQ(Text(s::loc("Menu", "Save", "Save")), "Save") << "names match exactly";
    EXPECT_EQ(Text(s::loc("menu", "save", "save")), "save");
    EXPECT_EQ(Text(s::draw_chr(38)), "Hoch");
    global[g::loc_debug] = 1;
    // With a file open, debug mode answers with the section and key in place of the text. The next
    // check uses this to show which entry draw_chr asks for.
    EXPECT_EQ(Text(s::loc("menu", "Save", "Save")), "[menu]Save");
    EXPECT_EQ(Text(s::draw_chr(38)), "[input]keyup");
    EXPECT_EQ(Text(s::draw_chr(65)), "A") << "a code without a row never asks the file";
    global[g::loc_debug] = 0;

    struct Path {
        const char* file;
        double id;
    };
    // Paths are matched without regard to case, unlike the section and key names above. English
    // comes last so that its 0 must replace the 14 before it.
    const Path paths[] = {{"localization/Brazilian.ini", 3}, {"localization/Turkish.ini", 14},
                          {"localization/turkish.ini", 14}, {"localization/English.ini", 0}};
    for (const Path& p : paths) {
        global[g::locfile] = p.file;
        s::loc_reload();
        EXPECT_EQ(game.Global(g::lang_id), Value(p.id)) << p.file;
    }
    s::loc_init();
    EXPECT_TRUE(is_undefined(game.Global(g::loc_ini_file)));
    EXPECT_EQ(Text(s::draw_chr(38)), "Up");
}

TEST_F(Localisation, KeyCapLabels) {
    struct Case {
        double code;
        const char* label;
    };
    // A code with a row gives its name; one without gives the character of that number, so 110 is
    // "n" while 115 is "f4". Rows match within a small tolerance: 38.000001 is still "Up", but
    // 38.5 misses the row and becomes character 38, "&".
    const Case cases[] = {
        {38, "Up"},         {0, "undefined"}, {162, "CTRL"},   {17, "CTRL"},        {1, "LMB"},
        {3, "MMB"},         {65, "A"},        {57, "9"},       {110, "n"},          {111, "o"},
        {164, "\u00a4"},    {32779, "\u800b"}, {32769, "]"},   {32788, "^"},        {38.000001, "Up"},
        {38.5, "&"},        {115, "f4"},      {105, "9"},      {36, "HOME"},        {32778, "strt"},
    };
    Frame frame("test", nullptr, nullptr);
    for (const Case& c : cases) EXPECT_EQ(Text(s::draw_chr(c.code)), c.label) << c.code;
}

// The font a table entry names: its file (as given, ending the path it was added from), size,
// bold flag, and whether the file was found beside the program and gave glyphs.
std::string FontOf(const Value& table, int i) {
    CFontTZ* font = Font_Get(Value(table).Peek(i).Int());
    if (!font) return "<none>";
    std::string name = font->GetFontName() ? font->GetFontName() : "";
    // The last "fonts/" is taken, so a folder of that name higher up the path does no harm; a name
    // without it is kept whole.
    size_t at = name.rfind("fonts/");
    if (at != std::string::npos) name = name.substr(at);
    return name + "@" + std::to_string((int)font->GetSize()) + (font->GetBold() ? " bold" : "") +
           (font->glyphCount > 0 ? "" : " (no glyphs)");
}

TEST_F(Localisation, FontsPerLanguage) {
    // The English start: the data file's own fonts for the three smaller sizes, the phase files
    // for the medium size.
    for (int i = 0; i < 3; ++i) {
        // The data file's fonts sit at even indices, three to a table: 0, 2, 4, then 6, 8, 10,
        // then 12, 14, 16.
        EXPECT_EQ(Value(global[g::fnt][i]), Value(2 * i)) << i;
        EXPECT_EQ(Value(global[g::fnts][i]), Value(6 + 2 * i)) << i;
        EXPECT_EQ(Value(global[g::fntl][i]), Value(12 + 2 * i)) << i;
        std::string file = "fonts/fonto0" + std::to_string(i + 1);
        EXPECT_EQ(FontOf(global[g::fntm], i), file + ".otf@52 bold") << i;
        EXPECT_EQ(FontOf(global[g::fntm_bold], i), file + "-fatbold.otf@52 bold") << i;
        EXPECT_EQ(FontOf(global[g::fntxl], i), file + ".otf@145 bold") << i;
        EXPECT_EQ(FontOf(global[g::fntxxl_bold], i), file + "-fatbold.otf@160 bold") << i;
    }
    // The next start of the game adds the set again in place of the last one's: as many fonts live
    // as before, the same files in the tables, the data file's own fonts kept.
    auto live = [] {
        int n = 0;
        // Font_Number only bounds the indices; asking each one leaves out those whose font has
        // been removed.
        for (int i = 0; i < Font_Number(); ++i) n += Font_Exists(i) ? 1 : 0;
        return n;
    };
    const int liveBefore = live();
    const Value mediumBefore = global[g::fntm][0];
    Frame frame("test", nullptr, nullptr);
    s::loc_check_font();
    EXPECT_EQ(live(), liveBefore);
    // This also requires that the new medium font did not take over the old index.
    EXPECT_FALSE(Font_Exists(mediumBefore.Int())) << "the last start's medium font is gone";
    EXPECT_EQ(FontOf(global[g::fntm], 0), "fonts/fonto01.otf@52 bold");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Font_Exists(Value(global[g::fnt][i]).Int())) << i;
    // Read after the second loc_check_font, since that run replaced the fonts the first start had
    // made.
    Value boldBefore = global[g::fntm_bold][0];
    int fontsBefore = Font_Number();
    global[g::locfile] = "localization/Russian.ini";
    s::loc_check_font();
    // Six tables of three entries each get a new font: 6 * 3 = 18.
    EXPECT_EQ(Font_Number(), fontsBefore + 18);
    struct Table {
        GlobalId table;
        int size;
    };
    const Table tables[] = {{g::fnt, 18}, {g::fnts, 14}, {g::fntm, 30}, {g::fntl, 40}, {g::fntxl, 90}, {g::fntxxl, 110}};
    for (const Table& t : tables)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(FontOf(global[t.table], i), "fonts/NotoSans-Bold.ttf@" + std::to_string(t.size) + " bold") << t.size;
    EXPECT_NE(Value(global[g::fnt][0]), Value(0));
    EXPECT_EQ(Value(global[g::fntm_bold][0]), boldBefore) << "the bold tables are left alone";

    struct Case {
        const char* locfile;
        const char* fnt0;
    };
    // French after Arabic shows the data fonts being put back. The lower-case Russian path is not
    // recognised here, although loc_reload ignores case.
    const Case cases[] = {
        {"localization/Arabic.ini", "fonts/BalooBhaijaan-Regular.ttf@22 bold"},
        {"localization/French.ini", "<data font 0>"},
        {"localization/russian.ini", "<data font 0>"},
    };
    for (const Case& c : cases) {
        global[g::locfile] = c.locfile;
        s::loc_check_font();
        std::string fnt0 = Value(global[g::fnt][0]) == 0 ? "<data font 0>" : FontOf(global[g::fnt], 0);
        EXPECT_EQ(fnt0, c.fnt0) << c.locfile;
    }
    // The loop ended on another language, so Arabic is loaded again before its other tables are
    // read.
    global[g::locfile] = "localization/Arabic.ini";
    s::loc_check_font();
    EXPECT_EQ(FontOf(global[g::fnts], 0), "fonts/BalooBhaijaan-Regular.ttf@14") << "no bold for the small table";
    EXPECT_EQ(FontOf(global[g::fntm], 2), "fonts/BalooBhaijaan-Regular.ttf@30");
}

TEST_F(Localisation, TheLoadingScreenLeavesOnceLoaded) {
    // The first frame moves the game from room 0 to room 1, so the instances are made after that
    // change.
    game.Step(2);
    struct Case {
        double loaded;
        bool stays;
    };
    // Any value clearly different from 0 ends the screen, -1 included; 0.000001 is near enough to
    // 0 to count as not loaded.
    const Case cases[] = {{0, true}, {0.000001, true}, {1, false}, {-1, false}};
    for (const Case& c : cases) {
        CInstance* made = Command_CreateInstance(0, 0, o::obj_loading.index);
        ASSERT_NE(made, nullptr);
        // The id is kept because the instance may be gone after the step, when the pointer should
        // no longer be followed.
        Value id = made->id;
        EXPECT_EQ(game.Get(id, v::loaded), Value(0));
        at(id)[v::loaded] = c.loaded;
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(static_cast<bool>(b::instance_exists(id)), c.stays) << c.loaded;
        // A screen that stayed is removed here so that the next case starts without it.
        if (c.stays) b::instance_destroy(id);
        game.Step(1);
    }
}

TEST_F(Localisation, TheRemoteCallLibraryStartsOffline) {
    EXPECT_EQ(game.Global(g::g_rpc_net_is_active), Value(0));
    // Offline, the game acts as its own server: the local and server uids are both 1, with no link
    // to a server. The party races in long_runs_test.cpp seat their player by this local uid.
    EXPECT_EQ(game.Global(g::g_rpc_net_is_server), Value(1));
    EXPECT_EQ(game.Global(g::g_rpc_net_local_uid), Value(1));
    EXPECT_EQ(game.Global(g::g_rpc_net_server_uid), Value(1));
    EXPECT_EQ(Text(game.Global(g::g_rpc_net_local_name)), "Someone");
    EXPECT_TRUE(is_undefined(game.Global(g::g_rpc_net_server_link)));
}

}  // namespace
