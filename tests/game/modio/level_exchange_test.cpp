// The level exchange end to end, with keys and the pointer only, as a player walks it from the
// title menu and back: the login by e-mail code from the catalogue, the popular list and a
// level's install (a level made through the editor's pages), the party's level select offering it
// under "Downloads", a party match on it from the set-up room through its round cycle, its results
// and a restart of the level raced to the finish, its removal from the installed list, and a
// second start that finds the stored login.
#include <algorithm>

#include "saved_level.h"
#include "screens_fixture.h"

namespace modio_screens_test {
namespace {

constexpr int kExchangeLobbyRoom = 6;
constexpr int kExchangeLevelRoom = kSavedLevelRoom;
constexpr int kExchangeRight = 39;
const std::string kExchangeEmailField =
    "field:Please enter your email address to receive a verification code from Scrivlet Mods.";

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Dump(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + " | ";
    return out;
}

class LevelExchange : public ModScreens {
protected:
    // The popular list's three levels; the second, 12345, with its thumbnail and its archive.
    std::string Popular() const {
        Level first, third;
        first.id = 11;
        first.name = "arches";
        third.id = 13;
        third.name = "cliffs";
        return "{\"data\":[" + first.Json() + "," + Docks() + "," + third.Json() +
               "],\"result_offset\":0,\"result_count\":3,\"result_total\":3}";
    }
    std::string Docks() const {
        return "{\"id\":12345,\"name\":\"docks\",\"summary\":\"a long way down\",\"stats\":{\"mod_id\":12345},"
               "\"submitted_by\":{\"username\":\"ann\"},\"tags\":[],\"profile_url\":\"" + service.Url("/m/12345") +
               "\",\"logo\":{\"thumb_640x360\":\"" + service.Url("/thumbs/12345.png") +
               "\"},\"modfile\":{\"filesize\":2048,\"date_added\":1700000000,\"filehash\":{\"md5\":\"aa11\"},"
               "\"download\":{\"binary_url\":\"" + service.Url("/files/12345.zip") + "\"}}}";
    }
    Value Thumb(double id) const {
        Frame frame("test", nullptr, nullptr);
        return s::qs_map_find_value(global[g::modio_thumbs_map], id);
    }
    // The gameplay preset "quick" in the save area, as the rules pages save one: two rounds,
    // twenty seconds a race and fifteen to build.
    void SaveQuickRules() {
        Frame frame("test", nullptr, nullptr);
        Value map = s::qs_map_create();
        s::qs_map_add(map, "name", "quick");
        const std::pair<const char*, double> rules[] = {
            {"rounds", 2},    {"btime", 15},    {"rtime", 20},   {"pts", 100},     {"deathstart", -1},
            {"spointer", -1}, {"cpointer", -1}, {"autoinv", -1}, {"showinv", -1},  {"keepinv", -1},
            {"maxbtime", 45}, {"spdrun", -1},   {"skiptut", -1}, {"showadvisor", -1},
        };
        for (const auto& [key, value] : rules) s::qs_map_add(map, key, value);
        s::scr_save_map_json(map, "settings/quick.dat");
        s::qs_map_destroy(map);
    }
};

TEST_F(LevelExchange, FromTheLoginToARaceOnTheLevelAndBack) {
    const SavedLevel& docks = SavedLevelArchive("docks");
    service.Json("POST", "/oauth/emailrequest", 200, "{\"code\":200,\"message\":\"Look in your inbox\"}");
    service.Json("POST", "/oauth/emailexchange", 200, "{\"code\":200,\"access_token\":\"tok-1\"}");
    service.Json("GET", "/me", 200, "{\"id\":5,\"username\":\"player\"}");
    service.Answer("GET", kMods, [this](const SeenHttpRequest& request) {
        const std::string body = request.query.find("id-in=12345") != std::string::npos
                                     ? "{\"data\":[" + Docks() + "],\"result_offset\":0,\"result_count\":1,\"result_total\":1}"
                                     : Popular();
        return HttpReplyBytes(200, body, {{"Content-Type", "application/json"}});
    });
    service.Reply("GET", "/thumbs/12345.png", HttpReplyBytes(200, Png(640, 360), {{"Content-Type", "image/png"}}));
    service.Reply("GET", "/files/12345.zip", HttpReplyBytes(200, docks.archive, {{"Content-Type", "application/zip"}}));
    TempDir debug;
    startArgs = {"-debugoutput", debug.File("first.txt")};
    Start();

    // 1. The catalogue with "log in"; the e-mail, the code page under the service's message, the
    //    code; the confirmation, and "log out" after "ok".
    Choose("button:get levels");
    ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
    EXPECT_TRUE(Has(Lines(), "button:log in"));
    Choose("button:log in");
    Fill(kExchangeEmailField, "player@example.com");
    ASSERT_TRUE(WaitForPage(si::__lf_scr_modio_ensure_login_enter_code));
    EXPECT_EQ(Lines(), std::vector<std::string>(
                           {"label:PLEASE ENTER THE CODE THAT WAS SENT TO YOUR EMAIL.", "field:Look in your inbox", "back"}));
    Fill("field:Look in your inbox", "8F3K2");
    ASSERT_TRUE(WaitForPage(si::__lf_mdef_modio_catalogue_logged_in_logged_in_ok));
    EXPECT_EQ(Lines(), std::vector<std::string>({"label:SUCCESSFULLY LOGGED IN!", "button:ok", "back"}));
    Choose("button:ok");
    ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
    EXPECT_TRUE(Has(Lines(), "button:log out"));
    EXPECT_FALSE(Has(Lines(), "button:log in"));

    // 2. "popular" with the token and the first page's query; three tiles, the second with its
    //    thumbnail; its page, "Install".
    Choose("button:popular");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    auto listed = service.RequestsTo(kMods);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].Header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(listed[0].query, "_sort=-popularitytoday&_offset=0&_limit=12");
    std::vector<std::string> tiles;
    for (const std::string& line : Lines())
        if (line.rfind("level:", 0) == 0) tiles.push_back(line);
    EXPECT_EQ(tiles, std::vector<std::string>({"level:arches", "level:docks", "level:cliffs"}));
    // The pointer over the second row (rows 60 apart under the counter) makes it the active tile,
    // whose thumbnail comes; a click opens its page.
    const double secondRow = 110 + 60 + 20;
    PointAt(55, secondRow);
    ASSERT_TRUE(StepUntil([&] { return Thumb(12345) != Value(-1) && !is_undefined(Thumb(12345)); }));
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_TRUE(static_cast<bool>(b::sprite_exists(Thumb(12345)))) << "the second tile shows its thumbnail";
    }
    game.MouseDown(1);
    game.Step(1);
    game.MouseUp(1);
    game.Step(2);
    ASSERT_EQ(SubPage(), si::mdef_modio_item_menu);
    EXPECT_EQ(Var(v::ml_index), Value(1));
    EXPECT_EQ(Lines(), std::vector<std::string>({"button:Install", "button:Open mod webpage", "back"}));
    // An arrow key gives the menu back to the keys.
    Press(kDown);
    EXPECT_EQ(game.Global(g::mouseactive), Value(0));
    Choose("button:Install");
    // The level put in closes the wait page: back on the list.
    ASSERT_TRUE(StepUntil([&] { return game.Global(g::dl_level_count) == Value(1); }));
    EXPECT_EQ(SubPage(), -1);
    EXPECT_EQ(SaveFile("modio/mods/12345/data/level.dat"), docks.level);
    Press(kBack);
    ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
    Press(kBack);
    ASSERT_TRUE(Shows(si::mdef_main));

    // 3. The party road: the party page on the "quick" rules (two rounds) with the level chosen
    //    under "Downloads"; the keyboard joins in the set-up room, takes a car and drives onto the
    //    start platform, which takes the party to the level's room. The intro runs by itself; the
    //    drive key is held through "GO!!" over checkpoint 1, where the car stands until the time
    //    is up; two build rounds, each after the vote, and the races after them sat out. Nobody
    //    finished, so the results offer "retry level", which restarts the level as it was
    //    installed; its race is driven to the finish.
    SaveQuickRules();
    editor_test::party_road::PartyRoad road(game);
    road.EnterParty();
    ASSERT_TRUE(game.Global(g::room) == Value(kExchangeLobbyRoom));
    road.ChooseRules("quick");
    road.ChooseLevel("Downloads", "docks");
    if (HasFatalFailure()) return;
    EXPECT_EQ(game.Global(g::gameroom), Value(kExchangeLevelRoom));
    road.DriveOntoStart(kExchangeLevelRoom);
    if (HasFatalFailure()) return;
    const auto course = editor_test::party_road::PlacedOf(editor_test::party_road::CourseOf(kSavedLevelSize));
    EXPECT_EQ(editor_test::party_road::PlacedParts(), course) << "the installed level's parts";
    road.RunIntro();
    if (HasFatalFailure()) return;
    road.RaceToFirstCheckpoint();
    if (HasFatalFailure()) return;
    // The two rounds' races after the build rounds, sat out.
    for (int round = 1; round <= 2; ++round) {
        road.VoteToBuild();
        if (HasFatalFailure()) return;
        road.AwaitTimeUp();
        if (HasFatalFailure()) return;
    }
    road.AwaitResults("retry level");
    if (HasFatalFailure()) return;
    road.ChooseItem("retry level");
    ASSERT_TRUE(road.StepUntil([&] { return road.Control(v::levelintro) == Value(1); }, 60)) << "the level restarted";
    EXPECT_EQ(game.Global(g::room), Value(kExchangeLevelRoom));
    EXPECT_EQ(game.Global(g::loading_custom_level), Value(0));
    EXPECT_EQ(editor_test::party_road::PlacedParts(), course) << "the installed level again";
    road.passed.clear();
    road.RunIntro();
    if (HasFatalFailure()) return;
    road.RaceToFinish();
    if (HasFatalFailure()) return;
    EXPECT_EQ(road.passed, (std::vector<int>{1, 2})) << "both checkpoints on the way";
    road.AwaitResults("continue");
    if (HasFatalFailure()) return;
    road.ChooseItem("Main menu");
    for (int i = 0; i < 60 && !(game.Global(g::room) == Value(1) && Command_InstanceNumber(o::obj_menu.index) == 1); ++i)
        game.Step(1);
    ASSERT_EQ(game.Global(g::room), Value(1));
    game.Step(40);
    ASSERT_TRUE(Shows(si::mdef_main));

    // 4. The installed list asks for the installed level alone; its page says it is current, and
    //    "Remove", answered yes, takes it off the list at once and out of the party's level select.
    Choose("button:get levels");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_catalogue));
    Choose("button:installed");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    auto installed = service.RequestsTo(kMods);
    ASSERT_EQ(installed.size(), 2u);
    EXPECT_NE(installed[1].query.find("id-in=12345"), std::string::npos) << installed[1].query;
    Choose("level:docks");
    game.Step(1);
    ASSERT_EQ(SubPage(), si::mdef_modio_item_menu);
    EXPECT_EQ(Lines(), std::vector<std::string>({"label:(UP TO DATE)", "button:Remove", "button:Open mod webpage", "back"}));
    Choose("button:Remove");
    Choose("button:Yes, remove it");
    ASSERT_EQ(SubPage(), -1) << "back on the list";
    EXPECT_EQ(Lines(), std::vector<std::string>({"at 50,50", "label:NO LEVELS INSTALLED", "back"}));
    EXPECT_EQ(game.Global(g::dl_level_count), Value(0));
    EXPECT_FALSE(SaveExists("modio/mods/12345"));
    Press(kBack);
    ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
    Press(kBack);
    ASSERT_TRUE(Shows(si::mdef_main));
    Choose("button:multiplayer");
    Choose("button:party game");
    game.Step(2);
    ASSERT_EQ(game.Global(g::room), Value(kExchangeLobbyRoom));
    Choose("button:COLLOSSEUM");
    // Without levels of their own the page has no group to choose: the level scroller alone.
    std::vector<std::string> offered = Lines();
    Select(1);
    for (int k = 0; k < 3; ++k) {
        Press(kExchangeRight);
        offered.push_back(Lines()[1]);
    }
    const std::string scroller = "script " + std::to_string(si::mc_scroller) + ":";
    EXPECT_FALSE(Has(offered, scroller + "Downloads")) << Dump(offered);
    EXPECT_FALSE(Has(offered, scroller + "docks")) << Dump(offered);
    Choose("button:Done");
    Press(kBack);
    ASSERT_TRUE(game.StepToRoom(1, 30));
    game.Step(3);
    ASSERT_TRUE(Shows(si::mdef_main));
    EXPECT_EQ(game.Unannounced(), "");
    EXPECT_TRUE(Messages().empty());
    recorder.reset();
    game.Finish();

    // 5. A second start on the same save area: the stored login is checked with its bearer, and
    //    the catalogue offers "log out".
    startArgs = {"-debugoutput", debug.File("second.txt")};
    const size_t checked = service.RequestsTo("/me").size();
    Start();
    Choose("button:get levels");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_catalogue));
    auto me = service.RequestsTo("/me");
    ASSERT_EQ(me.size(), checked + 1);
    EXPECT_EQ(me.back().method, "GET");
    EXPECT_EQ(me.back().Header("Authorization"), "Bearer tok-1");
    EXPECT_TRUE(Has(Lines(), "button:log out")) << Dump(Lines());
    EXPECT_EQ(game.Unannounced(), "");
    recorder.reset();
    game.Finish();

    for (const char* file : {"first.txt", "second.txt"}) {
        const std::string said = ReadWhole(debug.File(file));
        EXPECT_FALSE(said.empty()) << file;
        EXPECT_EQ(said.find("tok-1"), std::string::npos) << file;
        EXPECT_EQ(said.find(kKey), std::string::npos) << file;
    }
}

}  // namespace
}  // namespace modio_screens_test
