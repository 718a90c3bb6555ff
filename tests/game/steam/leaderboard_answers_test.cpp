// Steam's answers to the leaderboard requests, as the network controller hands them on: an upload
// answer fetches the window around the player or reports the failure, a download answer rebuilds
// the entry rows, and answers that do not fit change no more than the Parts allow and leave no
// map, list or buffer behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game_code.h"
#include "harness/call_builtin.h"
#include "harness/call_recorder.h"
#include "harness/game_harness.h"

namespace steam_test {
namespace {

using namespace tsl;

constexpr double kSubmit = 5, kUpdate = 9;

// The detail bytes as the summary uploads them: the remote-call form of [1, 3, 2] (33 bytes),
// padded to whole words as Steam keeps them.
std::vector<uint8_t> DetailBytes(std::vector<double> elements, int padding) {
    std::vector<uint8_t> bytes = {14, 0, (uint8_t)elements.size(), 0, 0, 0};
    bytes.reserve(bytes.size() + 9 * elements.size() + (size_t)padding);
    for (double e : elements) {
        bytes.push_back(11);
        uint8_t raw[8];
        memcpy(raw, &e, 8);
        bytes.insert(bytes.end(), raw, raw + 8);
    }
    bytes.insert(bytes.end(), padding, 0);
    return bytes;
}

// A value in the remote-call form, as the writer of another build might have uploaded it.
std::vector<uint8_t> Encoded(const Value& value) {
    Value buffer = b::buffer_create(64, k::buffer_grow, 1);
    s::rpc_impl_write(buffer, value);
    std::vector<uint8_t> bytes;
    const int n = Value(b::buffer_tell(buffer)).Int();
    for (int i = 0; i < n; ++i) bytes.push_back((uint8_t)Value(b::buffer_peek(buffer, i, k::buffer_u8)).Int());
    b::buffer_delete(buffer);
    return bytes;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
    Value buffer = b::buffer_create((double)bytes.size(), k::buffer_fixed, 1);
    for (uint8_t byte : bytes) b::buffer_write(buffer, k::buffer_u8, byte);
    std::string text = Value(harness::CallBuiltin("buffer_base64_encode", buffer, 0, (double)bytes.size())).Text();
    b::buffer_delete(buffer);
    return text;
}

std::string Entry(const std::string& name, const std::string& rank, const std::string& score,
                  const std::string& data = "") {
    std::string text = "{\"name\": " + name + ", \"rank\": " + rank + ", \"score\": " + score;
    if (!data.empty()) text += ", \"data\": \"" + data + "\"";
    return text + "}";
}

// The indexes the next map, list and buffer would get: the same before and after an answer that
// leaves nothing behind.
std::vector<double> Counts() {
    Value map = b::ds_map_create(), list = b::ds_list_create(), buffer = b::buffer_create(1, k::buffer_fixed, 1);
    b::ds_map_destroy(map);
    b::ds_list_destroy(list);
    b::buffer_delete(buffer);
    return {map.Real(), list.Real(), buffer.Real()};
}

// A row summed up as text: name, rank, score, the details flag and, with details, the record and
// the two time texts.
std::string RowText(const Value& row) {
    std::string text = std::string(Value(row.Peek(0)).Text() ? Value(row.Peek(0)).Text() : "?") + " " +
                       std::to_string((int64_t)Value(row.Peek(1)).Real()) + " " +
                       std::to_string((int64_t)Value(row.Peek(2)).Real()) + " flag " +
                       std::to_string((int)Value(row.Peek(6)).Real());
    Value record = Value(row.Peek(5));
    if (is_array(record)) {
        for (int i = 0; i < record.Length(); ++i) text += " " + std::to_string((int)Value(record.Peek(i)).Real());
        text += std::string(" ") + Value(row.Peek(3)).Text() + " " + Value(row.Peek(4)).Text();
    } else {
        for (int i : {3, 4, 5}) text += Value(row.Peek(i)) == Value(0) ? " 0" : " ?";
    }
    return text;
}

std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    Value table = global[g::highscores_array];
    for (int i = 0; i < table.Length(); ++i) rows.push_back(RowText(Value(table.Peek(i))));
    return rows;
}

class LeaderboardAnswers : public ::testing::Test {
protected:
    void SetUp() override {
        game.Seed(83);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        frame = std::make_unique<Frame>("test", nullptr, nullptr);
        global[g::highscores_submit_req] = kSubmit;
        global[g::highscores_update_req] = kUpdate;
    }
    void TearDown() override { frame.reset(); }

    // Hands an answer map to the script as the network controller's Steam event does.
    static void Answer(std::initializer_list<std::pair<const char*, Value>> fields) {
        Value map = b::ds_map_create();
        for (const auto& f : fields) b::ds_map_set(map, f.first, f.second);
        s::scr_highscores_async(map);
        b::ds_map_destroy(map);
    }
    static void Download(const std::string& entries) {
        Answer({{"event_type", "leaderboard_download"}, {"id", kUpdate}, {"entries", Value(entries.c_str())}});
    }
    // What the drawing scripts make of the rows must raise nothing.
    static void Draw() {
        s::scr_highscores_draw(160, 300);
        s::scr_draw_leaderboard(960, 400);
        s::scr_draw_leaderboard_sum(100, 200);
    }

    GameHarness game;
    std::unique_ptr<Frame> frame;
};

TEST_F(LeaderboardAnswers, AnUploadAnswerFetchesTheWindowOrReportsTheFailure) {
    CallRecorder calls({"show_debug_message", "show_message", "steam_create_leaderboard"},
                       {{"show_message", [](const std::vector<Value>&) { return Value(0); }}});
    struct Case {
        const char* what;
        double id, success;
        const char* board;   // the board the fetch asks for, or null for none
        bool message;
    };
    const Case cases[] = {
        {"success", kSubmit, 1, "lb7", false},
        {"failure", kSubmit, 0, nullptr, true},
        {"an older request's success", kSubmit - 1, 1, nullptr, false},
        {"an older request's failure", kSubmit - 1, 0, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.Clear();
        Answer({{"event_type", "leaderboard_upload"}, {"post_id", c.id}, {"success", c.success}, {"lb_name", "lb7"}});
        const std::vector<RecordedCall> boards = calls.Of("steam_create_leaderboard");
        if (c.board) {
            ASSERT_EQ(boards.size(), 1u);
            EXPECT_EQ(boards[0].args[0], Value(c.board));
            ASSERT_EQ(calls.Of("show_debug_message").size(), 1u);
            EXPECT_EQ(calls.Of("show_debug_message")[0].args[0], Value("Failed to init leaderboard"));
        } else {
            EXPECT_TRUE(boards.empty());
        }
        ASSERT_EQ(calls.Of("show_message").size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(calls.Of("show_message")[0].args[0], Value("Failed to submit the score"));
        }
    }
    EXPECT_EQ(Value(global[g::highscores_update_req]), Value(kUpdate)) << "the fetch did not start";
}

// Where the board answers, the fetch after a successful upload is the default window around the
// player on the answer's board, and its request becomes the one whose answer counts.
TEST_F(LeaderboardAnswers, TheFetchAfterAnUploadIsTheWindowAroundThePlayer) {
    CallRecorder calls({"steam_create_leaderboard", "steam_download_scores_around_user"},
                       {{"steam_create_leaderboard", [](const std::vector<Value>&) { return Value(1); }},
                        {"steam_download_scores_around_user", [](const std::vector<Value>&) { return Value(31); }}});
    Answer({{"event_type", "leaderboard_upload"}, {"post_id", kSubmit}, {"success", 1}, {"lb_name", "lb7"}});
    ASSERT_EQ(calls.Of("steam_download_scores_around_user").size(), 1u);
    const RecordedCall fetch = calls.Of("steam_download_scores_around_user")[0];
    EXPECT_EQ(fetch.args[0], Value("lb7"));
    EXPECT_EQ(fetch.Arg(1), -7);
    EXPECT_EQ(fetch.Arg(2), 7);
    EXPECT_EQ(Value(global[g::highscores_update_req]), Value(31));
}

TEST_F(LeaderboardAnswers, ADownloadBuildsARowForEachEntry) {
    const std::string details = Base64(DetailBytes({1, 3, 2}, 3));
    ASSERT_EQ(details.size(), 48u) << "36 bytes";
    const std::vector<double> before = Counts();
    Download("{\"entries\": [" + Entry("\"ann\"", "1", "83450", details) + ", " + Entry("\"bob\"", "2", "90000") +
             "]}");
    const std::string time = Value(s::string_of_time(83.45)).Text();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ann 1 83450 flag 1 1 3 2 " + time + " " + time,
                                                "bob 2 90000 flag 0 0 0 0"}));
    EXPECT_EQ(Counts(), before);
    Draw();

    // An answer to an older request changes nothing.
    Answer({{"event_type", "leaderboard_download"}, {"id", kUpdate - 1}, {"entries", "{\"entries\": []}"}});
    EXPECT_EQ(Rows().size(), 2u);
}

// Each answer after the same two rows of an earlier download.
TEST_F(LeaderboardAnswers, AnswersThatDoNotFitChangeOnlyWhatTheyMay) {
    const std::string earlier = "{\"entries\": [" + Entry("\"ann\"", "1", "83450") + ", " +
                                Entry("\"bob\"", "2", "90000") + "]}";
    const std::vector<std::string> kept = {"ann 1 83450 flag 0 0 0 0", "bob 2 90000 flag 0 0 0 0"};
    auto detailsCase = [](const std::vector<uint8_t>& bytes) {
        return "{\"entries\": [" + Entry("\"cid\"", "4", "5000", Base64(bytes)) + "]}";
    };
    Value map = b::ds_map_create();
    b::ds_map_set(map, "stars", 2);
    const std::vector<uint8_t> withMap = Encoded(Value::Array(1, s::rpc_map(map), 2));
    b::ds_map_destroy(map);
    std::string many = "{\"entries\": [";
    for (int i = 0; i < 1501; ++i) many += (i ? ", " : "") + Entry("\"p" + std::to_string(i) + "\"", std::to_string(i + 1), "1000");
    many += "]}";

    struct Case {
        const char* what;
        std::string entries;   // "" for an answer without "entries"
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"no entries", "", kept},
        {"an empty list", "{\"entries\": []}", {}},
        {"entries that are no list", "{\"entries\": 5}", {}},
        {"a list, not an object", "[1, [2], {\"entries\": []}]", {}},
        {"no JSON", "{\"entries\": [", {}},
        {"details of a number", detailsCase(Encoded(7)), {"cid 4 5000 flag 0 0 0 0"}},
        {"details of two numbers", detailsCase(Encoded(Value::Array(1, 2))), {"cid 4 5000 flag 0 0 0 0"}},
        {"details of four numbers", detailsCase(Encoded(Value::Array(1, 3, 2, 9))), {"cid 4 5000 flag 0 0 0 0"}},
        {"details led by a text", detailsCase(Encoded(Value::Array("a", 1, 2))), {"cid 4 5000 flag 0 0 0 0"}},
        {"details holding a map", detailsCase(withMap),
         {"cid 4 5000 flag 0 0 0 0"}},
        {"details that are no Base64", "{\"entries\": [" + Entry("\"cid\"", "4", "5000", "%%%") + "]}",
         {"cid 4 5000 flag 0 0 0 0"}},
        {"a text rank and a number name",
         "{\"entries\": [" + Entry("\"ann\"", "\"1\"", "83450") + ", " + Entry("3", "2", "90000") + ", " +
             Entry("\"cid\"", "3", "1e999") + ", 7, " + Entry("\"dan\"", "4", "95000") + "]}",
         {"dan 4 95000 flag 0 0 0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Download(earlier);
        ASSERT_EQ(Rows(), kept);
        const std::vector<double> before = Counts();
        if (c.entries.empty()) Answer({{"event_type", "leaderboard_download"}, {"id", kUpdate}});
        else Download(c.entries);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(Counts(), before) << "what the answer made is gone";
        Draw();
    }

    Download(many);
    std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 1500u);
    EXPECT_EQ(rows.back(), "p1499 1500 1000 flag 0 0 0 0");
}

}  // namespace
}  // namespace steam_test
