// The Steam layer without Steam: what start-up and shut-down print, and every steam_* builtin
// registered in its place answering its "not up" value without reading its arguments.
#include <gtest/gtest.h>

#include <string>

#include "core/console.h"
#include "core/game_data.h"
#include "extension_test_support.h"
#include "net/steam.h"
#include "script/builtins.h"
#include "script_code/code_fixture.h"

namespace {

// The kinds of answer a builtin may give while the layer is down. A plain -1 or 0 is a real, while
// the 64-bit -1 must come back as an int64, so the two kinds of -1 are not interchangeable. The
// switch in the table test has no default: a new enumerator needs its own case there, or its rows
// would pass without their result being looked at.
enum NotUp { kMinusOne, kMinusOne64, kZero, kEmpty, kUndefined };

// One expected registration. argc does two jobs: it is compared with the registered count, and it
// sets how many dummy arguments the test passes.
struct SteamBuiltin {
    const char* name;
    int argc;
    NotUp answer;
};

// In registration order.
const SteamBuiltin kSteamBuiltins[] = {
        {"steam_activate_overlay", 1, kMinusOne},
        {"steam_is_overlay_enabled", 0, kMinusOne},
        {"steam_is_overlay_activated", 0, kMinusOne},
        {"steam_get_persona_name", 0, kEmpty},
        {"steam_initialised", 0, kZero},
        {"steam_is_cloud_enabled_for_app", 0, kMinusOne},
        {"steam_is_cloud_enabled_for_account", 0, kMinusOne},
        {"steam_file_persisted", 1, kMinusOne},
        {"steam_get_quota_total", 0, kMinusOne},
        {"steam_get_quota_free", 0, kMinusOne},
        {"steam_file_write", 3, kMinusOne},
        {"steam_file_write_file", 2, kMinusOne},
        {"steam_file_read", 1, kEmpty},
        {"steam_file_delete", 1, kMinusOne},
        {"steam_file_exists", 1, kMinusOne},
        {"steam_file_size", 1, kMinusOne},
        {"steam_file_share", 1, kMinusOne},
        {"steam_publish_workshop_file", 4, kMinusOne},
        {"steam_is_screenshot_requested", 0, kMinusOne},
        {"steam_send_screenshot", 3, kMinusOne},
        {"steam_is_user_logged_on", 0, kMinusOne},
        {"steam_get_user_steam_id", 0, kMinusOne64},
        {"steam_current_game_language", 1, kEmpty},
        {"steam_available_languages", 1, kEmpty},
        {"steam_activate_overlay_browser", 1, kZero},
        {"steam_activate_overlay_user", 2, kZero},
        {"steam_activate_overlay_store", 1, kZero},
        {"steam_get_user_persona_name", 1, kZero},
        {"steam_set_achievement", 1, kMinusOne},
        {"steam_get_achievement", 1, kMinusOne},
        {"steam_clear_achievement", 1, kMinusOne},
        {"steam_set_stat_int", 2, kMinusOne},
        {"steam_set_stat_float", 2, kMinusOne},
        {"steam_set_stat_avg_rate", 3, kMinusOne},
        {"steam_get_stat_int", 1, kMinusOne},
        {"steam_get_stat_float", 1, kMinusOne},
        {"steam_get_stat_avg_rate", 1, kMinusOne},
        {"steam_reset_all_stats", 0, kUndefined},
        {"steam_reset_all_stats_achievements", 0, kUndefined},
        {"steam_stats_ready", 0, kMinusOne},
        {"steam_create_leaderboard", 3, kMinusOne},
        {"steam_upload_score", 2, kMinusOne},
        {"steam_download_scores_around_user", 3, kMinusOne},
        {"steam_download_scores", 3, kMinusOne},
        {"steam_download_friends_scores", 1, kMinusOne},
        {"steam_upload_score_buffer", 3, kMinusOne},
        {"steam_upload_score_ext", 3, kMinusOne},
        {"steam_upload_score_buffer_ext", 4, kMinusOne},
        {"steam_get_app_id", 0, kMinusOne},
        {"steam_get_user_account_id", 0, kMinusOne},
        {"steam_ugc_download", 2, kMinusOne},
        {"steam_ugc_create_item", 2, kMinusOne},
        {"steam_ugc_start_item_update", 2, kUndefined},
        {"steam_ugc_set_item_title", 2, kMinusOne},
        {"steam_ugc_set_item_description", 2, kMinusOne},
        {"steam_ugc_set_item_visibility", 2, kMinusOne},
        {"steam_ugc_set_item_tags", 2, kMinusOne},
        {"steam_ugc_set_item_content", 2, kMinusOne},
        {"steam_ugc_set_item_preview", 2, kMinusOne},
        {"steam_ugc_submit_item_update", 2, kMinusOne},
        {"steam_ugc_get_item_update_progress", 2, kMinusOne},
        {"steam_ugc_subscribe_item", 1, kMinusOne},
        {"steam_ugc_unsubscribe_item", 1, kMinusOne},
        {"steam_ugc_num_subscribed_items", 0, kMinusOne},
        {"steam_ugc_get_subscribed_items", 1, kMinusOne},
        {"steam_ugc_get_item_install_info", 2, kMinusOne},
        {"steam_ugc_get_item_update_info", 2, kMinusOne},
        {"steam_ugc_request_item_details", 2, kMinusOne},
        {"steam_ugc_create_query_user", 4, kMinusOne64},
        {"steam_ugc_create_query_user_ex", 7, kMinusOne64},
        {"steam_ugc_create_query_all", 3, kMinusOne64},
        {"steam_ugc_create_query_all_ex", 5, kMinusOne64},
        {"steam_ugc_query_set_cloud_filename_filter", 2, kMinusOne},
        {"steam_ugc_query_set_match_any_tag", 2, kMinusOne},
        {"steam_ugc_query_set_search_text", 2, kMinusOne},
        {"steam_ugc_query_set_ranked_by_trend_days", 2, kMinusOne},
        {"steam_ugc_query_add_required_tag", 2, kMinusOne},
        {"steam_ugc_query_add_excluded_tag", 2, kMinusOne},
        {"steam_ugc_query_set_return_long_description", 2, kMinusOne},
        {"steam_ugc_query_set_return_total_only", 2, kMinusOne},
        {"steam_ugc_query_set_allow_cached_response", 2, kMinusOne},
        {"steam_ugc_send_query", 1, kMinusOne},
        {"steam_lobby_list_request", 0, kMinusOne},
};

// Starts the layer afresh for a game with this Steam id, with the debug console copied to a file.
std::string RegisterWithSteamId(const TempDir& dir, int32_t steamId) {
    const std::string log = dir.File("debug.log");
    // The console file is set before registration, since that is when the start-up lines are
    // printed and they have to land in this log.
    Console_SetDebugOutputFile(log.c_str());
    // The id must be in the header before InitTSLFunctions, because registering the builtins also
    // starts the layer, and an id of 0 makes that start silent.
    g_Header.steamId = steamId;
    // Forgets an earlier start attempt. Without it a second registration in the same process would
    // print "Steam already initialised" in place of the start-up lines.
    Steam_ResetLayer();
    InitTSLFunctions();
    return log;
}

// Puts back the global state the tests change. As a destructor it also runs when an ASSERT leaves
// the test early. The id is cleared before the layer is reset, so the next test begins with no id
// and no start attempt behind it.
struct ConsoleReset {
    ~ConsoleReset() {
        Console_Reset();
        g_Header.steamId = 0;
        Steam_ResetLayer();
    }
};

}  // namespace

TEST(Steam, StartUpPrintsNothingWithoutASteamIdAndTheFailureOnceWithOne) {
    ConsoleReset reset;
    TempDir dir;
    const std::string log = RegisterWithSteamId(dir, 0);
    // The first letter is left off so that both "Steam" and "steam" would be found.
    EXPECT_EQ(ReadText(log).find("team"), std::string::npos) << ReadText(log);

    // A second directory gives the second start its own log, so what is searched below cannot come
    // from the start without an id.
    TempDir other;
    const std::string withId = RegisterWithSteamId(other, 480);
    // The four lines are searched for as one string, which also proves their order and that
    // nothing is printed between them.
    const std::string failure =
        "Steam_Init\n"
        "ERROR: Failed to load steam_api.dll error 126\n"
        "Failed LoadSteamLib() call: Error loading steam_api.dll\n"
        "SteamInit failed: Error loading steam_api.dll\n";
    std::string text = ReadText(withId);
    const size_t at = text.find(failure);
    // This must stop the test: npos + 1 wraps to 0, and the search for a second copy below would
    // then begin at the start of the text.
    ASSERT_NE(at, std::string::npos) << text;
    // A failed start is final: registering again only says so.
    InitTSLFunctions();
    text = ReadText(withId);
    // Starting one past the first match skips that copy, so a hit here would mean the failure was
    // printed twice.
    EXPECT_EQ(text.find(failure, at + 1), std::string::npos);
    EXPECT_NE(text.find("Steam already initialised\n"), std::string::npos);
    // The "already initialised" line records that a start was tried; the layer itself still counts
    // as down.
    EXPECT_FALSE(Steam_IsInitialised());
    // No steam_appid.txt is written for the id.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Platform_GetExecutablePath()).parent_path() /
                                         "steam_appid.txt"));

    // Updating a layer that is down has to return quietly, and shutting it down has to leave a
    // line in the log.
    Steam_Update();
    Steam_Shutdown();
    EXPECT_NE(ReadText(withId).find("Not shutting down steam as it is not initialised\n"), std::string::npos);
}

// Looks up every row by name, checks its registration, calls it through the script call path and
// compares the kind and value of the answer.
TEST(Steam, EveryBuiltinAnswersItsNotUpValue) {
    ConsoleReset reset;
    TempDir dir;
    // A non-zero id makes the layer try to start and fail, so the answers below are those after a
    // failed start.
    RegisterWithSteamId(dir, 480);
    // One capture spans the whole loop, so an error raised by one row would also fail the
    // emptiness check of the rows after it.
    ErrorCapture errors;
    int previous = -1;
    for (const SteamBuiltin& b : kSteamBuiltins) {
        const int id = Code_FindFunctionId(b.name);
        ASSERT_GE(id, 0) << b.name;
        const RFunction* f = Function_Get(id);
        EXPECT_FALSE(f->standIn) << b.name;
        EXPECT_EQ(f->argc, b.argc) << b.name;
        // The first row is compared with itself because there is nothing before it. After that the
        // ids must run without a gap: if one row has id 500, the next must have 501.
        EXPECT_EQ(id, previous < 0 ? id : previous + 1) << b.name << " is out of its place";
        previous = id;

        // Called with the wrong kinds of argument: none is read, so none is reported.
        std::vector<Value> args;
        // steam_activate_overlay gets a real number because it does read its argument even when
        // the layer is down. The std::string makes this a comparison of text, not of pointers.
        for (int i = 0; i < b.argc; ++i) args.push_back(b.name == std::string("steam_activate_overlay") ? Value(3) : Value("x"));
        std::vector<RValue*> argv;
        // The pointers are taken once args is full, since a later push_back could move the values
        // and leave them dangling.
        for (Value& v : args) argv.push_back(&v.v);
        Value result;
        Code_CallBuiltin(nullptr, nullptr, result.v, (int)argv.size(), id, argv.data());
        EXPECT_TRUE(errors.All().empty()) << b.name << ": " << errors.First();
        switch (b.answer) {
        case kMinusOne:
        case kZero:
            // The kind is asserted before the value is read, so a wrong kind ends the test here
            // instead of being read as a number.
            ASSERT_EQ(result.Kind(), (uint32_t)VALUE_REAL) << b.name;
            EXPECT_EQ(result.Real(), b.answer == kZero ? 0 : -1) << b.name;
            break;
        case kMinusOne64:
            ASSERT_EQ(result.Kind(), (uint32_t)VALUE_INT64) << b.name;
            EXPECT_EQ(result.v.v64, -1) << b.name;
            break;
        case kEmpty:
            ASSERT_EQ(result.Kind(), (uint32_t)VALUE_STRING) << b.name;
            EXPECT_EQ(result.Text(), "") << b.name;
            break;
        case kUndefined:
            EXPECT_TRUE(result.IsUndefined()) << b.name;
            break;
        }
    }
    // steam_ugc_send_query is row 81 counting from 0. The fixed number catches a builtin that is
    // removed together with its row, which the loop above would not notice.
    EXPECT_EQ(Code_FindFunctionId("steam_ugc_send_query") - Code_FindFunctionId("steam_activate_overlay"), 81);

    // steam_activate_overlay reads its index before it asks for the layer.
    Value result = CallByName("steam_activate_overlay", {"x"});
    // The capture was still empty after the loop, so the one error is from this call, where "x"
    // stands in the place of a number. The assert also guards First() below.
    ASSERT_EQ(errors.All().size(), 1u);
    EXPECT_NE(errors.First().find("steam_activate_overlay"), std::string::npos) << errors.First();
}
