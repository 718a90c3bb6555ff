// The campaign leaderboards: requests without Steam, the requests and the detail record they send
// when the Steam layer answers, and the drawing of the downloaded rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game_code.h"
#include "harness/call_recorder.h"
#include "harness/game_harness.h"

namespace steam_test {
namespace {

using namespace tsl;

// GameMaker colours keep red in the low byte, green times 256 and blue times 65536, so this is red
// 0, green 174, blue 240, or 15773184 as one number. The rank line test compares it with the first
// colour set.
const double kShopColour = 0 + 174 * 256 + 240 * 65536;

// Gives each test its own started game, standing on the title menu. The tests then call the
// leaderboard scripts directly and watch the built-ins through a CallRecorder.
class Leaderboards : public ::testing::Test {
protected:
    // A failed ASSERT here also keeps the test body from running, so no test works on a game that
    // did not start.
    void SetUp() override {
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
    }
    // Returns the first argument of every recorded show_debug_message, in the order of the calls.
    // The recorder has to be built with that name in its list, and Clear decides which request the
    // lines belong to.
    static std::vector<std::string> Lines(const CallRecorder& calls) {
        std::vector<std::string> lines;
        for (const RecordedCall& c : calls.Of("show_debug_message")) lines.push_back(c.args[0].Text());
        return lines;
    }
    GameHarness game;
};

// An entry row as a download leaves it.
Value EntryRow(const char* name, double rank, double score, bool details, double level = 0, double stars = 0) {
    // All seven slots start at 0, so a row without details keeps 0 in slots 3 to 6. Scores are in
    // milliseconds: 9120 becomes string_of_time(9.12) in slots 3 and 4.
    Value row = b::array_create(7, 0);
    row[0] = name;
    row[1] = rank;
    row[2] = score;
    if (details) {
        row[3] = s::string_of_time(score / 1000);
        row[4] = s::string_of_time(score / 1000);
        // The same three-element shape that the submit test uploads: 1, the level, the stars.
        row[5] = Value::Array(1, level, stars);
        row[6] = 1;
    }
    return row;
}

TEST_F(Leaderboards, WithoutSteamEachRequestStopsAtItsFirstTest) {
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(Value(global[g::highscores_default_count]), Value(15)) << "the network controller's create resets them";
    EXPECT_EQ(Value(global[g::highscores_submit_req]), Value(-1));
    EXPECT_EQ(Value(global[g::highscores_update_req]), Value(-1));
    CallRecorder calls({"show_debug_message", "steam_upload_score_buffer", "steam_download_scores"});
    // The scripts answer 0 when a request does not start and 1 when it does. The one expected line
    // shows that the submit gives up at the leaderboard, before any upload.
    EXPECT_EQ(s::scr_highscores_submit("lb0", 7850, Value::Array(1, 0, 3)), Value(0));
    EXPECT_EQ(Lines(calls), std::vector<std::string>{"Failed to create leaderboard"});
    calls.Clear();
    // Kinds 0, 1 and 2 are the global, around-user and friends downloads. All three have to stop
    // at the same place, hence three equal lines.
    for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(s::scr_highscores_update("lb0", kind, 0), Value(0));
    EXPECT_EQ(Lines(calls), std::vector<std::string>(3, "Failed to init leaderboard"));
    EXPECT_TRUE(calls.Of("steam_upload_score_buffer").empty());
    EXPECT_TRUE(calls.Of("steam_download_scores").empty());
    // A request that failed must not leave an id behind, or a later answer could be taken for its
    // own. Both ids still hold their reset value.
    EXPECT_EQ(Value(global[g::highscores_submit_req]), Value(-1));
    EXPECT_EQ(Value(global[g::highscores_update_req]), Value(-1));
    EXPECT_EQ(Value(global[g::highscores_array]).Length(), 0);
}

// With a Steam layer that answers, the requests take their windows and ids, and the upload carries
// the detail record as the remote-call writer encodes it.
TEST_F(Leaderboards, RequestsAndTheDetailRecordWhenSteamAnswers) {
    Frame frame("test", nullptr, nullptr);
    std::vector<uint8_t> details;
    double answer = 21;
    CallRecorder calls(
        {"show_debug_message", "steam_create_leaderboard", "steam_download_scores",
         "steam_download_scores_around_user", "steam_download_friends_scores", "steam_upload_score_buffer"},
        {{"steam_create_leaderboard", [](const std::vector<Value>&) { return Value(1); }},
         {"steam_download_scores", [&](const std::vector<Value>&) { return Value(answer); }},
         {"steam_download_scores_around_user", [&](const std::vector<Value>&) { return Value(answer); }},
         {"steam_download_friends_scores", [&](const std::vector<Value>&) { return Value(answer); }},
         {"steam_upload_score_buffer", [&](const std::vector<Value>& a) {
              // The write position is the number of bytes written. The bytes are copied while the
              // upload call is still running, so the check does not depend on what becomes of the
              // buffer afterwards. Type 1 is an unsigned byte.
              int n = Value(b::buffer_tell(a[2])).Int();
              for (int i = 0; i < n; ++i) details.push_back((uint8_t)Value(b::buffer_peek(a[2], i, 1)).Int());
              return Value(answer);
          }}});

    struct Case {
        int kind, count;
        const char* builtin;
        double from, to;
    };
    // Around the user, the window is relative to the player's own rank and holds exactly count
    // rows: 15 gives -7 to 7, 1 gives 0 to 0. An even count has its extra row after the player, so
    // 10 gives -4 to 5. The start of 30 is passed in every case but shows only in the global
    // request.
    const Case cases[] = {
        {1, 15, "steam_download_scores_around_user", -7, 7},
        {1, 1, "steam_download_scores_around_user", 0, 0},
        {1, 10, "steam_download_scores_around_user", -4, 5},
        {0, 15, "steam_download_scores", 30, 15},
    };
    for (const Case& c : cases) {
        calls.Clear();
        // A new id for each case, 22 to 25, so the check of highscores_update_req cannot pass on
        // the id of the case before.
        answer += 1;
        EXPECT_EQ(s::scr_highscores_update("lb4", c.kind, 30, c.count), Value(1)) << c.count;
        ASSERT_EQ(calls.Of(c.builtin).size(), 1u) << c.count;
        const RecordedCall call = calls.Of(c.builtin)[0];
        EXPECT_EQ(call.args[0], Value("lb4"));
        EXPECT_EQ(call.Arg(1), c.from) << c.count;
        EXPECT_EQ(call.Arg(2), c.to) << c.count;
        EXPECT_EQ(Value(global[g::highscores_update_req]), Value(answer));
        const RecordedCall board = calls.Of("steam_create_leaderboard")[0];
        EXPECT_EQ(board.Arg(1), 1) << "ascending";
        EXPECT_EQ(board.Arg(2), 2) << "shown as seconds";
    }
    // The loop clears the recorder at the start of each case, so these lines come from the last
    // case alone, the global one.
    EXPECT_EQ(Lines(calls), std::vector<std::string>{"Fetched leaderboard info"}) << "the global fetch says so";

    // The default count is the default window; friends take the board alone.
    calls.Clear();
    // With start and count left out, the request runs from 0 to 15, the value of
    // highscores_default_count.
    EXPECT_EQ(s::scr_highscores_update("lb4", 0), Value(1));
    EXPECT_EQ(calls.Of("steam_download_scores")[0].Arg(1), 0);
    EXPECT_EQ(calls.Of("steam_download_scores")[0].Arg(2), 15);
    EXPECT_EQ(s::scr_highscores_update("lb4", 2), Value(1));
    EXPECT_EQ(calls.Of("steam_download_friends_scores").size(), 1u);

    // A request that does not start keeps the id of the one before.
    const double before = answer;
    // An id of -1 from the Steam layer means that the request did not start. The board is still
    // found, so the failure now comes one stage later than without Steam and has another message.
    answer = -1;
    calls.Clear();
    EXPECT_EQ(s::scr_highscores_update("lb4", 2), Value(0));
    EXPECT_EQ(Lines(calls), std::vector<std::string>{"Failed to start fetching"});
    EXPECT_EQ(Value(global[g::highscores_update_req]), Value(before));
    calls.Clear();
    EXPECT_EQ(s::scr_highscores_submit("lb4", 9120, Value::Array(1, 4, 2)), Value(0));
    EXPECT_EQ(Lines(calls), std::vector<std::string>{"Failed to start submission"});
    // No submit has succeeded yet in this test, so the id is still the reset value.
    EXPECT_EQ(Value(global[g::highscores_submit_req]), Value(-1));

    answer = 3;
    details.clear();
    calls.Clear();
    EXPECT_EQ(s::scr_highscores_submit("lb4", 9120, Value::Array(1, 4, 2)), Value(1));
    EXPECT_EQ(Value(global[g::highscores_submit_req]), Value(3));
    ASSERT_EQ(calls.Of("steam_upload_score_buffer").size(), 1u);
    EXPECT_EQ(calls.Of("steam_upload_score_buffer")[0].Arg(1), 9120);
    // Six leading bytes, then nine for each of the three elements: 6 + 3 * 9 = 33 bytes in all.
    // Comparing whole vectors checks the length as well.
    std::vector<uint8_t> expected = {14, 0, 3, 0, 0, 0};
    expected.reserve(expected.size() + 3 * 9);
    for (double element : {1.0, 4.0, 2.0}) {
        expected.push_back(11);
        uint8_t bytes[8];
        // Each element is the byte 11 followed by the eight bytes of its double as they lie in
        // memory.
        memcpy(bytes, &element, 8);
        expected.insert(expected.end(), bytes, bytes + 8);
    }
    EXPECT_EQ(details, expected);
}

// The two rank lines and the table, from an empty table and from downloaded rows.
TEST_F(Leaderboards, RankLinesAndTableDrawTheRows) {
    Frame frame("test", nullptr, nullptr);
    // The name is asked for, not written out, because the scripts pick the player's own row by it.
    const std::string persona = Value(b::steam_get_persona_name()).Text();
    CallRecorder calls({"draw_text", "draw_text_ext", "draw_set_colour", "draw_text_transformed_color"});
    // True if one of the three text calls drew exactly this text at exactly this point. The type
    // is tested before Text is read, since a drawn value need not be a string. The order of the
    // calls is not looked at.
    auto drewAt = [&](double x, double y, const std::string& text) {
        for (const char* name : {"draw_text", "draw_text_transformed_color", "draw_text_ext"})
            for (const RecordedCall& c : calls.Of(name))
                if (c.Arg(0) == x && c.Arg(1) == y && is_string(c.args[2]) && text == c.args[2].Text()) return true;
        return false;
    };

    s::scr_draw_leaderboard_sum(100, 200);
    EXPECT_TRUE(drewAt(100, 200, "world record: --"));
    EXPECT_TRUE(drewAt(100, 240, persona + " rank: -"));
    ASSERT_GE(calls.Of("draw_set_colour").size(), 2u);
    EXPECT_EQ(calls.Of("draw_set_colour").front().Arg(0), kShopColour);
    // 16777215 is white: the script must put the colour back, or whatever is drawn next would take
    // the shop colour.
    EXPECT_EQ(calls.Of("draw_set_colour").back().Arg(0), 16777215);
    calls.Clear();
    s::scr_highscores_draw(160, 300);
    EXPECT_TRUE(calls.Of("draw_text_ext").empty()) << "headers only";

    // A top row without details, then the player's own row.
    global[g::highscores_array] = Value::Array(EntryRow("ann", 1, 7850, false), EntryRow(persona.c_str(), 6, 9120, true, 4, 2));
    calls.Clear();
    s::scr_draw_leaderboard(960, 400);
    // Ann's row has no details, so its slot 3 is still 0, and that is what the line shows, not the
    // score of 7850. The second line is 50 below the first here, against 40 in
    // scr_draw_leaderboard_sum.
    EXPECT_TRUE(drewAt(960, 400, "world record: 0 (ann)"));
    EXPECT_TRUE(drewAt(960, 450, persona + " rank: 6"));
    calls.Clear();
    s::scr_highscores_draw(160, 300);
    Value h;
    {
        // string_height measures in the current font, so the table's font has to be set before the
        // row height is taken.
        b::draw_set_font(global[g::fnt][global[g::fntid]]);
        h = b::string_height("Q");
    }
    // The headers take the first line at 300, so row n starts n line heights below it.
    const double y1 = 300 + h.Real(), y2 = 300 + 2 * h.Real();
    EXPECT_TRUE(drewAt(210, y1, "1"));
    EXPECT_TRUE(drewAt(210, y2, "6"));
    ASSERT_EQ(calls.Of("draw_text_ext").size(), 1u) << "the row without details shows its rank only";
    // The fifth argument of draw_text_ext is the width at which the text wraps. Only names are
    // drawn with this call, which makes it a count of the rows with details.
    EXPECT_EQ(calls.Of("draw_text_ext")[0].Arg(4), 300);
    EXPECT_TRUE(drewAt(260, y2, persona));
    EXPECT_TRUE(drewAt(610, y2, "4"));
    // Columns are offsets from the table's x of 160: the rank at 50, the name at 100, the level at
    // 450, the times at 550 and 800, the stars at 700. Both times come from the same score of
    // 9120.
    EXPECT_TRUE(drewAt(710, y2, Value(s::string_of_time(9.12)).Text()));
    EXPECT_TRUE(drewAt(860, y2, "2"));
    EXPECT_TRUE(drewAt(960, y2, Value(s::string_of_time(9.12)).Text()));
}

}  // namespace
}  // namespace steam_test
