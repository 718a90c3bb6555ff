// The login check and the e-mail code login against the fake service: the check's states with and
// without a stored token, the e-mail and code pages as a player fills them, the trouble page and
// the ways back, and a token the runtime cannot send.
#include <sys/stat.h>

#include <algorithm>

#include "game/levels/level_room.h"
#include "script/code.h"
#include "script/instance.h"
#include "screens_fixture.h"

namespace modio_screens_test {
namespace {

const std::string kToken = "stored-token-7";
const std::string kEmailField =
    "field:Please enter your email address to receive a verification code from Scrivlet Mods.";

// A whole level map without parts, as the index of downloaded levels takes one (JSON text).
std::string LevelText(const std::string& name) {
    std::string text = "{";
    for (const char* key : levels_test::kListKeys) text += std::string("\"") + key + "\":[],";
    return text + "\"levelname\":\"" + name + "\",\"room\":\"rm_editor_medium\"}";
}

class Login : public ModScreens {
protected:
    // The client's token, undefined when it holds none.
    Value ClientToken() const { return game.Global(g::g_modio_core_user_token); }
    Value LoggedIn() const { return game.Global(g::g_modio_is_logged_in); }
};

// One table over the check's states, a game for each row.
struct CheckRow {
    const char* what;
    bool logged;       // logged in already
    bool file;         // a token stored
    bool optional;
    int status;        // the service's answer to /v1/me; 0 when it is asked nothing
    Value result;      // the completion's result; undefined when it is not called
    bool inside;       // called inside the check
    int page;          // the page after the reply
    bool fileAfter;
    bool loggedAfter;
    bool tokenKept;    // the client still holds the stored token
};

const int kMain = si::mdef_main, kTrouble = si::__lf_scr_modio_ensure_login_trouble,
          kVerifying = si::__lf_scr_modio_ensure_login_verifying_token,
          kEmail = si::__lf_scr_modio_ensure_login_enter_email;

const CheckRow kCheckRows[] = {
    {"OptionalWithoutAFile", false, false, true, 0, Value(-1), true, kMain, false, false, false},
    {"LoggedInAlready", true, true, false, 0, Value(0), true, kMain, true, true, false},
    {"NotOptionalWithoutAFile", false, false, false, 0, Value(), false, kEmail, false, false, false},
    {"AStoredTokenAccepted", false, true, true, 200, Value(0), false, kMain, true, true, true},
    {"OptionalRefused", false, true, true, 401, Value(-1), false, kVerifying, false, false, false},
    {"OptionalServiceDown", false, true, true, 500, Value(-1), false, kVerifying, true, false, false},
    {"NotOptionalServiceDown", false, true, false, 500, Value(), false, kTrouble, true, false, true},
    {"NotOptionalRefused", false, true, false, 401, Value(), false, kTrouble, false, false, true},
};

void PrintTo(const CheckRow& r, std::ostream* os) { *os << r.what; }

class Check : public Login, public ::testing::WithParamInterface<CheckRow> {};

TEST_P(Check, AnswersByTokenFileAndReply) {
    const CheckRow& r = GetParam();
    if (r.status)
        service.Json("GET", "/me", r.status,
                     r.status == 200 ? "{\"id\":5}" : "{\"error\":{\"code\":" + std::to_string(r.status) + "}}");
    Start(r.file ? std::optional<std::string>(kToken) : std::nullopt);
    if (HasFatalFailure()) return;
    if (r.logged) {
        Frame frame("test", nullptr, nullptr);
        global[g::g_modio_is_logged_in] = true;
    }
    if (r.status) service.Hold("/me");
    EnsureLogin(r.optional, "the data");
    if (r.status) {
        ASSERT_TRUE(WaitForRequests(1));
        game.Step(2);
        EXPECT_TRUE(Shows(kVerifying)) << "the check shows its waiting page until the reply";
        EXPECT_EQ(Lines(), std::vector<std::string>({"label:VERIFYING YOUR USER TOKEN..."}));
        EXPECT_EQ(LoggedIn(), Value(false));
        EXPECT_EQ(ClientToken(), Value(kToken.c_str())) << "the stored token is sent";
        EXPECT_TRUE(Completions().empty());
        service.Release("/me");
        ASSERT_TRUE(StepUntil([&] { return !Shows(kVerifying) || !Completions().empty(); }));
        game.Step(2);
        auto seen = service.RequestsTo("/me");
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "GET");
        EXPECT_EQ(seen[0].Header("Authorization"), "Bearer " + kToken);
        EXPECT_EQ(seen[0].query, "");
    } else {
        game.Step(2);
        EXPECT_TRUE(service.Requests().empty()) << "nothing is asked";
    }
    if (is_undefined(r.result)) {
        EXPECT_TRUE(Completions().empty());
    } else {
        ASSERT_EQ(Completions().size(), 1u);
        EXPECT_EQ(Completions()[0].result, r.result);
        EXPECT_EQ(Completions()[0].data, Value("the data"));
        EXPECT_EQ(Completions()[0].inside, r.inside);
    }
    EXPECT_TRUE(Shows(r.page)) << "page " << Page();
    EXPECT_EQ(SaveExists("modio.token"), r.fileAfter);
    if (r.fileAfter) {
        EXPECT_EQ(SaveFile("modio.token"), kToken);
    }
    EXPECT_EQ(LoggedIn(), Value(r.loggedAfter));
    if (r.tokenKept) EXPECT_EQ(ClientToken(), Value(kToken.c_str()));
    else if (!r.logged) {
        EXPECT_TRUE(is_undefined(ClientToken()));
    }
    if (r.page == kTrouble) {
        const std::string text = "HTTP " + std::to_string(r.status);
        EXPECT_EQ(game.Global(g::g_modio_ensure_login_prompt), Value(text.c_str()));
        EXPECT_EQ(Lines(), std::vector<std::string>({"text:" + text, "button:ok", "back"}));
    }
    if (r.status == 200) {
        // The next check needs no request.
        Completions().clear();
        const size_t asked = service.Requests().size();
        EnsureLogin(false);
        ASSERT_EQ(Completions().size(), 1u);
        EXPECT_EQ(Completions()[0].result, Value(0));
        EXPECT_TRUE(Completions()[0].inside);
        game.Step(3);
        EXPECT_EQ(service.Requests().size(), asked);
    }
}

INSTANTIATE_TEST_SUITE_P(States, Check, ::testing::ValuesIn(kCheckRows),
                         [](const ::testing::TestParamInfo<CheckRow>& info) { return std::string(info.param.what); });

// The main menu's "get levels" with no account, then the catalogue's "log in" through the e-mail
// code login as a player fills it; a level installed meanwhile is listed when the login returns.
TEST_F(Login, AnEmailCodeLoginFromTheCatalogueStoresTheTokenAndReturns) {
    service.Json("POST", "/oauth/emailrequest", 200, "{\"code\":200,\"message\":\"Look in your inbox\"}");
    service.Json("POST", "/oauth/emailexchange", 200, "{\"code\":200,\"access_token\":\"tok-1\"}");
    service.Json("GET", kMods, 200, ListReply({}, 0, 0, 0));
    Start();
    Choose("button:get levels");
    ASSERT_TRUE(Shows(si::mdef_modio_catalogue)) << "an optional check without a token opens the catalogue";
    EXPECT_TRUE(service.Requests().empty());
    EXPECT_EQ(game.Global(g::dl_level_count), Value(0));
    Choose("button:log in");
    ASSERT_TRUE(Shows(si::__lf_scr_modio_ensure_login_enter_email));
    EXPECT_EQ(Lines(), std::vector<std::string>({kEmailField, "back"}));

    // Confirmed empty, or as it opens (empty, the sample address only shown), the field sends
    // nothing.
    Fill(kEmailField, "");
    game.Step(3);
    EXPECT_TRUE(Shows(si::__lf_scr_modio_ensure_login_enter_email));
    Choose(0);
    EXPECT_EQ(game.Global(g::keyboard_string), Value(""));
    Press(kAccept);
    game.Step(3);
    EXPECT_TRUE(Shows(si::__lf_scr_modio_ensure_login_enter_email));
    EXPECT_TRUE(service.Requests().empty());

    service.Hold("/oauth/emailrequest");
    Fill(kEmailField, "player@example.com");
    ASSERT_TRUE(WaitForRequests(1));
    game.Step(2);
    EXPECT_TRUE(Shows(si::__lf_scr_modio_ensure_login_enter_email_looking_up_email));
    EXPECT_EQ(Lines(), std::vector<std::string>({"label:LOOKING UP..."}));
    service.Release("/oauth/emailrequest");
    ASSERT_TRUE(WaitForPage(si::__lf_scr_modio_ensure_login_enter_code));
    auto asked = service.RequestsTo("/oauth/emailrequest");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].body, "email=PLAYER%40EXAMPLE.COM&api_key=" + kKey);
    EXPECT_EQ(Var(v::email), Value("PLAYER@EXAMPLE.COM"));
    EXPECT_EQ(Lines(), std::vector<std::string>(
                           {"label:PLEASE ENTER THE CODE THAT WAS SENT TO YOUR EMAIL.", "field:Look in your inbox", "back"}));

    Fill("field:Look in your inbox", "");
    game.Step(3);
    EXPECT_TRUE(Shows(si::__lf_scr_modio_ensure_login_enter_code)) << "an empty code sends nothing";
    EXPECT_TRUE(service.RequestsTo("/oauth/emailexchange").empty());

    // A level installed after the catalogue indexed them.
    WriteSave("modio/mods/12/config.json", "{\"id\":12}");
    WriteSave("modio/mods/12/data/level.dat", LevelText("docks"));
    service.Hold("/oauth/emailexchange");
    Fill("field:Look in your inbox", "8F3K2");
    ASSERT_TRUE(WaitForRequests(2));
    game.Step(2);
    EXPECT_TRUE(Shows(si::__lf_scr_modio_ensure_login_enter_code_checking_code));
    EXPECT_EQ(Lines(), std::vector<std::string>({"label:VERIFYING..."}));
    service.Release("/oauth/emailexchange");
    ASSERT_TRUE(WaitForPage(si::__lf_mdef_modio_catalogue_logged_in_logged_in_ok));
    auto exchanged = service.RequestsTo("/oauth/emailexchange");
    ASSERT_EQ(exchanged.size(), 1u);
    EXPECT_EQ(exchanged[0].body, "security_code=8F3K2&api_key=" + kKey);
    EXPECT_EQ(SaveFile("modio.token"), "tok-1");
    struct stat token{};
    ASSERT_EQ(stat(SavePath("modio.token").c_str(), &token), 0);
    EXPECT_EQ(token.st_mode & 0777, 0600u) << "the token is the player's alone";
    EXPECT_EQ(game.Global(g::g_modio_core_user_token), Value("tok-1"));
    EXPECT_EQ(game.Global(g::g_modio_is_logged_in), Value(true));
    EXPECT_EQ(game.Global(g::dl_level_count), Value(1)) << "the login indexed the new level";
    EXPECT_EQ(Lines(), std::vector<std::string>({"label:SUCCESSFULLY LOGGED IN!", "button:ok", "back"}));

    Choose("button:ok");
    ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
    std::vector<std::string> catalogue = Lines();
    EXPECT_NE(std::find(catalogue.begin(), catalogue.end(), "button:log out"), catalogue.end());
    EXPECT_EQ(std::find(catalogue.begin(), catalogue.end(), "button:log in"), catalogue.end());

    // Listing now sends the token, not the key.
    Choose("button:popular");
    ASSERT_TRUE(WaitForPage(si::mdef_modio_browse));
    auto listed = service.RequestsTo(kMods);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].Header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(listed[0].query, "_sort=-popularitytoday&_offset=0&_limit=12");
}

// A direct check that is not optional, as the level upload makes one: the completion gets 1.
TEST_F(Login, ACodeLoginCompletesWithOneAndTheNextCheckWithZero) {
    service.Json("POST", "/oauth/emailrequest", 200, "{\"message\":\"sent\"}");
    service.Json("POST", "/oauth/emailexchange", 200, "{\"access_token\":\"tok-1\"}");
    Start();
    EnsureLogin(false, "up");
    ASSERT_TRUE(Shows(si::__lf_scr_modio_ensure_login_enter_email));
    game.Step(1);
    Fill(kEmailField, "a@b.c");
    ASSERT_TRUE(WaitForPage(si::__lf_scr_modio_ensure_login_enter_code));
    Fill("field:sent", "x");
    ASSERT_TRUE(StepUntil([&] { return !Completions().empty(); }));
    EXPECT_TRUE(Shows(si::mdef_main)) << "the page recorded when the check began";
    ASSERT_EQ(Completions().size(), 1u);
    EXPECT_EQ(Completions()[0].result, Value(1));
    EXPECT_EQ(Completions()[0].data, Value("up"));
    EXPECT_EQ(SaveFile("modio.token"), "tok-1");
    Completions().clear();
    EnsureLogin(false);
    ASSERT_EQ(Completions().size(), 1u);
    EXPECT_EQ(Completions()[0].result, Value(0));
}

// Each failed step shows the trouble page with the client's text; "ok" starts again from the
// address; each page's back goes where the login began, but the code page's to the main menu.
TEST_F(Login, ARefusedCodeLeadsToTheTroublePageAndItsWaysOut) {
    service.Json("POST", "/oauth/emailrequest", 200, "{\"message\":\"sent\"}");
    service.Json("POST", "/oauth/emailexchange", 401,
                 "{\"error\":{\"code\":401,\"message\":\"The security code is wrong.\"}}");
    Start();
    Choose("button:get levels");
    ASSERT_TRUE(Shows(si::mdef_modio_catalogue));
    EXPECT_EQ(game.Get(o::obj_logo, v::visible), Value(0));
    Choose("button:log in");
    const std::string field = kEmailField;

    // Back from the e-mail page: the catalogue, where the login began.
    Press(kBack);
    EXPECT_TRUE(Shows(si::mdef_modio_catalogue));
    Choose("button:log in");
    Fill(field, "a@b.c");
    ASSERT_TRUE(WaitForPage(si::__lf_scr_modio_ensure_login_enter_code));
    Fill("field:sent", "WRONG");
    ASSERT_TRUE(WaitForPage(si::__lf_scr_modio_ensure_login_trouble));
    EXPECT_EQ(Lines(), std::vector<std::string>({"text:THE SECURITY CODE IS WRONG.", "button:ok", "back"}));
    EXPECT_FALSE(SaveExists("modio.token"));
    EXPECT_EQ(game.Global(g::g_modio_is_logged_in), Value(false));
    {
        // The "ok" button stands at the middle of the GUI, 300 above its foot.
        std::vector<Value> ok = Args(1);
        Frame frame("test", nullptr, nullptr);
        ASSERT_GE(ok.size(), 3u);
        EXPECT_EQ(ok[1], b::display_get_gui_width() / 2);
        EXPECT_EQ(ok[2], b::display_get_gui_height() - 300);
    }
    Choose("button:ok");
    ASSERT_TRUE(Shows(si::__lf_scr_modio_ensure_login_enter_email)) << "ok starts again from the address";

    // Back from the trouble page: the catalogue.
    Fill(field, "a@b.c");
    ASSERT_TRUE(WaitForPage(si::__lf_scr_modio_ensure_login_enter_code));
    Fill("field:sent", "WRONG");
    ASSERT_TRUE(WaitForPage(si::__lf_scr_modio_ensure_login_trouble));
    Press(kBack);
    EXPECT_TRUE(Shows(si::mdef_modio_catalogue));

    // Back from the code page: the main menu, with the title scene the catalogue hid.
    Choose("button:log in");
    Fill(field, "a@b.c");
    ASSERT_TRUE(WaitForPage(si::__lf_scr_modio_ensure_login_enter_code));
    Press(kBack);
    EXPECT_TRUE(Shows(si::mdef_main));
    EXPECT_EQ(game.Get(o::obj_logo, v::visible), Value(1));
    EXPECT_TRUE(Completions().empty());
}

// A stored token that holds a line end is used as it stands: the runtime sends no header line
// that would break, so the service refuses the request and the file goes.
TEST_F(Login, ATokenWithALineEndGoesWithoutTheHeaderAndIsRefused) {
    service.Answer("GET", "/me", [](const SeenHttpRequest& r) {
        return r.HasHeader("Authorization") ? HttpReplyBytes(200, "{}") : HttpReplyBytes(401, "{}");
    });
    Start(std::string("abc\n"));
    EnsureLogin(true);
    EXPECT_EQ(game.Global(g::g_modio_core_user_token), Value("abc\n"));
    ASSERT_TRUE(StepUntil([&] { return !Completions().empty(); }));
    auto seen = service.RequestsTo("/me");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].HasHeader("Authorization"));
    EXPECT_EQ(Completions()[0].result, Value(-1));
    EXPECT_FALSE(SaveExists("modio.token"));
}

// Two menu objects when the token check's reply comes: each gets the recorded page and the
// completion runs once for each.
TEST_F(Login, TwoMenuObjectsEachTakeTheReply) {
    service.Json("GET", "/me", 200, "{}");
    Start(kToken);
    {
        // A new menu object replaces the old one in its create event; a copy made without it stays.
        Frame frame("test", nullptr, nullptr);
        CallBuiltin("instance_copy", {Value(false)}, Host());
    }
    game.Step(1);
    ASSERT_EQ(Command_InstanceNumber(o::obj_menu.index), 2);
    EnsureLogin(true);
    ASSERT_TRUE(StepUntil([&] { return Completions().size() >= 2; }));
    game.Step(1);
    ASSERT_EQ(Completions().size(), 2u);
    EXPECT_NE(Completions()[0].host, Completions()[1].host);
    for (int h = 0; h < 2; ++h) EXPECT_TRUE(Shows(si::mdef_main, h)) << "host " << h;
    EXPECT_EQ(service.RequestsTo("/me").size(), 1u);
}

}  // namespace
}  // namespace modio_screens_test
