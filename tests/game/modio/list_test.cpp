// The level list as the catalogue's buttons and the list page ask for it: each request's query,
// logged in or out, the counter and the paging buttons by the reply's numbers, and a failed
// request that brings the asking page back with the list it showed.
#include <algorithm>
#include <atomic>

#include "screens_fixture.h"

namespace modio_screens_test {
namespace {

std::vector<Level> Levels(int n, double first = 1) {
    std::vector<Level> levels;
    for (int i = 0; i < n; ++i) {
        Level l;
        l.id = first + i;
        l.name = "level" + std::to_string(i + 1);
        levels.push_back(l);
    }
    return levels;
}

class List : public ModScreens {
protected:
    // The title menu's "get levels", which opens the catalogue without an account.
    void ToCatalogue() {
        Choose("button:get levels");
        ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
        game.Step(1);
    }
    // The query of the last list request.
    std::string LastQuery() const {
        auto seen = service.RequestsTo(kMods);
        return seen.empty() ? "<none>" : seen.back().query;
    }
    bool Has(const std::string& line) const {
        std::vector<std::string> lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(List, TheCatalogueButtonsAskForTheirFirstPage) {
    service.Json("GET", kMods, 200, ListReply(Levels(3), 0, 3, 3));
    Start();
    ToCatalogue();
    EXPECT_EQ(game.Get(o::obj_logo, v::visible), Value(0));

    service.Hold(kMods);
    Choose("button:popular");
    ASSERT_TRUE(WaitForRequests(1));
    game.Step(2);
    EXPECT_TRUE(Shows(si::__lf_scr_modio_get_all_mods_wait));
    EXPECT_EQ(Lines(), std::vector<std::string>({"label:LOADING..."})) << "no way out but the reply";
    Press(kBack);
    EXPECT_TRUE(Shows(si::__lf_scr_modio_get_all_mods_wait));
    service.Release(kMods);
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    auto seen = service.RequestsTo(kMods);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].query, "api_key=" + kKey + "&_sort=-popularitytoday&_offset=0&_limit=12");
    EXPECT_FALSE(seen[0].HasHeader("Authorization"));
    EXPECT_EQ(Lines(), std::vector<std::string>({"at 50,50", "label:LEVEL 1-3 / 3", "level:level1", "level:level2",
                                                 "level:level3", "back"}));
    EXPECT_EQ(Var(v::ml_count), Value(3));

    Press(kBack);
    ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
    Choose("button:newest");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    EXPECT_EQ(LastQuery(), "api_key=" + kKey + "&_sort=-date_updated&_offset=0&_limit=12");

    Press(kBack);
    {
        Frame frame("test", nullptr, nullptr);
        global[g::dl_level_id] = Value::Array(12, 7);
    }
    Choose("button:installed");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    EXPECT_EQ(LastQuery(), "api_key=" + kKey + "&id-in=12%2C7&_offset=0&_limit=12");

    // Back through the catalogue to the title scene.
    Press(kBack);
    ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
    Press(kBack);
    EXPECT_TRUE(Shows(si::mdef_main));
    EXPECT_EQ(game.Get(o::obj_logo, v::visible), Value(1));
}

TEST_F(List, ALoggedInPlayerListsWithTheTokenAlone) {
    service.Json("GET", "/me", 200, "{}");
    service.Json("GET", kMods, 200, ListReply(Levels(1), 0, 1, 1));
    Start(std::string("tok-9"));
    Choose("button:get levels");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_catalogue));
    EXPECT_EQ(game.Global(g::g_modio_is_logged_in), Value(true));
    Choose("button:popular");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    auto seen = service.RequestsTo(kMods);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Header("Authorization"), "Bearer tok-9");
    EXPECT_EQ(seen[0].query, "_sort=-popularitytoday&_offset=0&_limit=12");
}

// A stored login the service no longer takes (401 on every list): the failure says that LOG OUT
// mends it; logged out, a 401 (the game's key refused) has nothing to log out of and says no more.
TEST_F(List, ARefusedLoginSaysThatLogOutMendsIt) {
    service.Json("GET", "/me", 200, "{}");
    service.Json("GET", kMods, 401, "{\"error\":{\"code\":401,\"message\":\"Unauthenticated.\"}}");
    Start(std::string("tok-9"));
    Choose("button:get levels");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_catalogue));
    ASSERT_EQ(game.Global(g::g_modio_is_logged_in), Value(true));
    game.AnswerDialog(true);
    Choose("button:popular");
    ASSERT_TRUE(StepUntil([&] { return !Messages().empty(); }));
    game.Step(2);
    EXPECT_EQ(Messages().back(), "Couldn't get the mods: Unauthenticated.\n"
                                 "The mod service no longer takes your login: LOG OUT, then LOG IN again.");
    ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
    EXPECT_TRUE(Has("button:log out"));

    Choose("button:log out");
    Choose("button:yes");
    ASSERT_EQ(game.Global(g::g_modio_is_logged_in), Value(false));
    ToCatalogue();
    game.AnswerDialog(true);
    Choose("button:popular");
    ASSERT_TRUE(StepUntil([&] { return Messages().size() >= 2; }));
    game.Step(2);
    EXPECT_EQ(Messages().back(), "Couldn't get the mods: Unauthenticated.");
}

TEST_F(List, TheSearchSendsWhatTheFieldShowedAtMostFiftyCharacters) {
    service.Json("GET", kMods, 200, ListReply(Levels(1), 0, 1, 1));
    Start();
    ToCatalogue();
    Choose("button:search");
    ASSERT_TRUE(Shows(si::__lf_mdef_modio_catalogue_search));
    game.Step(1);
    EXPECT_EQ(Lines(), std::vector<std::string>({"label:SEARCH", "field:Mod name", "back"}));
    EXPECT_EQ(Args(1)[2], Value(50));
    Press(kBack);
    ASSERT_TRUE(Shows(si::mdef_modio_catalogue));

    // The field opens empty, its example only shown; confirmed so, nothing is looked for but
    // everything, and the example is never sent.
    Choose("button:search");
    game.Step(1);
    Choose("field:Mod name");
    EXPECT_EQ(game.Global(g::keyboard_string), Value(""));
    Press(kAccept);
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    EXPECT_EQ(LastQuery(), "api_key=" + kKey + "&_q=&_offset=0&_limit=12");

    // Typed over the example, the typed text alone goes.
    Press(kBack);
    Choose("button:search");
    game.Step(1);
    Choose("field:Mod name");
    game.Type("ramp");
    game.Step(1);
    Press(kAccept);
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    EXPECT_EQ(LastQuery(), "api_key=" + kKey + "&_q=RAMP&_offset=0&_limit=12");

    Press(kBack);
    Choose("button:search");
    game.Step(1);
    const std::string sixty = "abcdefghij0123456789abcdefghij0123456789abcdefghijQRSTUVWXYZ";
    ASSERT_EQ(sixty.size(), 60u);
    Fill("field:Mod name", sixty);
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    EXPECT_EQ(LastQuery(), "api_key=" + kKey + "&_q=ABCDEFGHIJ0123456789ABCDEFGHIJ0123456789ABCDEFGHIJ&_offset=0&_limit=12");
    Press(kBack);
    EXPECT_TRUE(Shows(si::mdef_modio_catalogue)) << "the list's back leads to the catalogue";
}

// The counter and the paging buttons follow the reply's numbers; the pages' requests keep the
// first request's sort and move by the page size, never below 0.
TEST_F(List, ThePagesFollowTheReplysNumbers) {
    std::atomic<int> twelves{0};
    service.Answer("GET", kMods, [&](const SeenHttpRequest& r) {
        std::string body;
        if (r.query.find("-date_updated") != std::string::npos) body = ListReply({}, 0, 0, 0);
        else if (r.query.find("_offset=0&") != std::string::npos) body = ListReply(Levels(3), 0, 3, 40);
        else if (r.query.find("_offset=12&") != std::string::npos)
            body = ++twelves == 1 ? ListReply(Levels(12, 25), 24, 12, 40) : ListReply(Levels(3, 6), 5, 3, 40);
        else body = "{\"error\":{\"message\":\"no such page\"}}";
        return HttpReplyBytes(200, body, {{"Content-Type", "application/json"}});
    });
    Start();
    ToCatalogue();
    Choose("button:popular");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    EXPECT_EQ(Lines(), std::vector<std::string>({"at 50,50", "label:LEVEL 1-3 / 40", "level:level1", "level:level2",
                                                 "level:level3", "button:Next page", "back"}));
    EXPECT_EQ(Args(5)[1], Value(2)) << "the page buttons' style";
    EXPECT_EQ(Args(1)[1], Value(0)) << "the counter is left-aligned";
    EXPECT_EQ(game.Global(g::_scr_modio_get_all_mods_prev), Value(0));
    EXPECT_EQ(game.Global(g::_scr_modio_get_all_mods_next), Value(1));

    Choose("button:Next page");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    EXPECT_EQ(LastQuery(), "api_key=" + kKey + "&_sort=-popularitytoday&_offset=12&_limit=12");
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[1], "label:LEVEL 25-36 / 40");
    EXPECT_EQ(lines[2], "button:Previous page");
    EXPECT_EQ(lines[3], "level:level1");
    EXPECT_EQ(lines[14], "level:level12");
    EXPECT_EQ(lines[15], "button:Next page") << "36 of 40: a next page";
    EXPECT_EQ(lines[16], "back");

    Choose("button:Previous page");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    EXPECT_EQ(LastQuery(), "api_key=" + kKey + "&_sort=-popularitytoday&_offset=12&_limit=12") << "24 − 12";
    EXPECT_EQ(Lines()[1], "label:LEVEL 6-8 / 40");
    Choose("button:Previous page");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    EXPECT_EQ(LastQuery(), "api_key=" + kKey + "&_sort=-popularitytoday&_offset=0&_limit=12") << "never below 0";

    Press(kBack);
    Choose("button:newest");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    EXPECT_EQ(Lines(), std::vector<std::string>({"at 50,50", "label:NO LEVELS FOUND", "back"}));
    EXPECT_EQ(Var(v::ml_count), Value(0));
    EXPECT_EQ(Value(Var(v::ml_json)).Length(), 0);
}

// A list without levels says so, and the installed levels' list says that none is installed,
// rather than counting "LEVEL 1-0 / 0".
TEST_F(List, AnEmptyListSaysItHoldsNoLevels) {
    service.Json("GET", kMods, 200, ListReply({}, 0, 0, 0));
    Start();
    ToCatalogue();
    struct Case {
        const char* button;
        std::vector<double> installed;   // the ids the downloaded levels' index holds
        const char* heading;
    } cases[] = {
        {"button:installed", {}, "label:NO LEVELS INSTALLED"},
        {"button:installed", {12}, "label:NO LEVELS INSTALLED"},
        {"button:popular", {12}, "label:NO LEVELS FOUND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.installed.size()) + " installed");
        {
            Frame frame("test", nullptr, nullptr);
            Value ids = Value::Array();
            for (double id : c.installed) ids[ids.Length()] = id;
            global[g::dl_level_id] = ids;
        }
        Choose(c.button);
        ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
        EXPECT_EQ(Lines(), std::vector<std::string>({"at 50,50", c.heading, "back"}));
        Press(kBack);
        ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
    }
}

// A failed request shows the client's text in a message box and brings back the page that asked,
// with its list and the page state as they were.
TEST_F(List, AFailedRequestBringsTheAskingPageBack) {
    std::atomic<bool> down{false};
    service.Answer("GET", kMods, [&](const SeenHttpRequest&) {
        return down ? HttpReplyBytes(500, "{}") : HttpReplyBytes(200, ListReply(Levels(3), 0, 3, 40));
    });
    Start();
    ToCatalogue();
    Choose("button:popular");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    Value shown = Var(v::mr_current);
    Value first = Var(v::ml_json)[0];
    down = true;
    game.AnswerDialog(true);
    Choose("button:Next page");
    ASSERT_TRUE(StepUntil([&] { return !Messages().empty(); }));
    game.Step(2);
    EXPECT_EQ(Messages(), std::vector<std::string>({"Couldn't get the mods: HTTP 500"}));
    EXPECT_TRUE(Same(Var(v::mr_current), shown)) << "the very page that asked";
    EXPECT_EQ(Var(v::ml_count), Value(3));
    EXPECT_TRUE(Same(Var(v::ml_json)[0], first)) << "the list is kept";
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_TRUE(static_cast<bool>(s::qs_exists(first, 1)));
    }
    EXPECT_EQ(game.Global(g::_scr_modio_get_all_mods_offset), Value(0));
    EXPECT_EQ(game.Global(g::_scr_modio_get_all_mods_count), Value(3));
    EXPECT_EQ(game.Global(g::_scr_modio_get_all_mods_total), Value(40));
    EXPECT_EQ(Lines()[1], "label:LEVEL 1-3 / 40");

    // From the catalogue, the catalogue comes back.
    Press(kBack);
    ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
    game.AnswerDialog(true);
    Choose("button:popular");
    ASSERT_TRUE(StepUntil([&] { return Messages().size() >= 2; }));
    game.Step(2);
    EXPECT_TRUE(Shows(si::mdef_modio_catalogue));
    EXPECT_EQ(Var(v::ml_count), Value(3));
}

}  // namespace
}  // namespace modio_screens_test
