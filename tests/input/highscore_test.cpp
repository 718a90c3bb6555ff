// The high-score table: insertion order, its builtins, "hiscore.dat" read and written, and
// draw_highscore's rows.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "data/save_area.h"
#include "graphics/batch.h"
#include "graphics/null/recording_device.h"
#include "input/highscore.h"
#include "input_test_support.h"

using namespace input_test;

namespace {

// A file that cannot be opened gives an empty vector, just as a file of no bytes does, so callers
// can't tell the two apart.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Low byte first: 168 becomes {168, 0, 0, 0} and 257 becomes {1, 1, 0, 0}.
std::vector<uint8_t> Le32(uint32_t v) { return {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)}; }

struct HighScoreGame : testing::Test {
    GameHarness h{std::vector<CodeScriptEntry>{}};
    void Start() {
        ASSERT_TRUE(h.Start(Game({Object("o")}, {At(0, 0, 0)}))) << h.Error();
    }
    std::string File() { return std::string(LoadSave_SaveRoot()) + "hiscore.dat"; }
    // Places count from 1. Joining name and score in one string lets a single comparison check
    // both and their order, as in "best 70".
    std::vector<std::string> Table() {
        std::vector<std::string> out;
        for (int p = 1; p <= 10; ++p)
            out.push_back(Text("highscore_name", {p}) + " " + std::to_string((int)Real("highscore_value", {p})));
        return out;
    }
};

TEST_F(HighScoreGame, AFreshTableIsTenNobodies) {
    Start();
    EXPECT_EQ(Table(), std::vector<std::string>(10, "<nobody> 0"));
    // Places 0 and 11 lie just outside 1..10. The name there is empty rather than the nobody text.
    EXPECT_EQ(Text("highscore_name", {0}), "");
    EXPECT_EQ(Real("highscore_value", {11}), 0);
}

TEST_F(HighScoreGame, EqualScoresGoBelowThoseThatHaveThem) {
    Start();
    Call("highscore_add", {"first", 50});
    Call("highscore_add", {"best", 70});
    Call("highscore_add", {"second", 50});
    std::vector<std::string> t = Table();
    EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 4),
              (std::vector<std::string>{"best 70", "first 50", "second 50", "<nobody> 0"}));
    // The scores rise from 100 to 109, so each filler goes in at place 1 and pushes the rest down.
    // After ten of them the three earlier names have dropped out and place 10 holds 100.
    for (int i = 0; i < 10; ++i) Call("highscore_add", {"filler", 100 + i});
    std::vector<std::string> full = Table();
    // 100 equals the score in place 10, and an equal score goes below, which would be place 11.
    Call("highscore_add", {"late", 100});
    EXPECT_EQ(Table(), full) << "a score not above any place changes nothing";
    EXPECT_EQ(Real("highscore_value", {1}), 109);
    EXPECT_EQ(Text("highscore_name", {10}), "filler");
    // highscore_add_current takes its score from the builtin variable: 500 beats the 109 at the
    // top.
    SetVar(BV_score, tsl::Value(500));
    Call("highscore_add_current");
    EXPECT_EQ(Text("highscore_name", {1}), "DEFAULT");
    // The first string becomes the name that highscore_clear puts in the places, so the clear has
    // to come after it.
    Call("highscore_set_strings", {"Top", "-", "Esc"});
    Call("highscore_clear");
    EXPECT_EQ(Table(), std::vector<std::string>(10, "- 0"));
}

TEST_F(HighScoreGame, TheTableIsWrittenAtShutDownWhenChangedAndReadAtStart) {
    Start();
    // The path is taken while the game runs and used again after the later runs, which must
    // therefore share one save root.
    std::string file = File();
    h.Finish();
    EXPECT_TRUE(FileBytes(file).empty()) << "an unchanged table is not written";
    Start();
    Call("highscore_add", {"Ada", 10});
    Call("highscore_add", {"Bob", 10});
    h.Finish();
    std::vector<uint8_t> bytes = FileBytes(file);
    // "HISC", the length, then Ada's entry: length 3, the name, one 0xF0, the score.
    std::vector<uint8_t> head = {'H', 'I', 'S', 'C'};
    // The length word counts the whole file, its own four bytes and the tag included.
    std::vector<uint8_t> length = Le32((uint32_t)bytes.size());
    head.insert(head.end(), length.begin(), length.end());
    for (uint8_t b : std::vector<uint8_t>{3, 0, 0, 0, 'A', 'd', 'a', 0xF0, 10, 0, 0, 0}) head.push_back(b);
    // The range compared below would run past the end of a shorter file.
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + (long)head.size()), head);
    // This start has only the file to take the entries from. Ada and Bob tie at 10, so their
    // places also show that reading keeps the written order.
    Start();
    EXPECT_EQ(Text("highscore_name", {1}), "Ada");
    EXPECT_EQ(Text("highscore_name", {2}), "Bob");
}

TEST(HighScoreFile, EntriesAreLaidOutAndCheckedOnReading) {
    // The sizes below depend on this text: "<nobody>" has 8 bytes and needs no padding, so an
    // empty place takes 4 + 8 + 0 + 4 = 16.
    HighScore_SetNobodyText("<nobody>");
    HighScore_Clear();
    HighScore_Insert("Alice", 7);   // a 5-byte name: 4 + 5 + 3 + 4 = 16 bytes
    int64_t size = 0;
    uint8_t* bytes = HighScore_Write(&size);
    std::vector<uint8_t> file(bytes, bytes + size);
    // The buffer from HighScore_Write belongs to the caller, who releases it with free.
    free(bytes);
    EXPECT_EQ(size, 8 + 16 + 9 * 16);
    std::vector<uint8_t> alice = {5, 0, 0, 0, 'A', 'l', 'i', 'c', 'e', 0xF0, 0xF0, 0xF0, 7, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 8, file.begin() + 24), alice);

    HighScore_Clear();
    std::vector<uint8_t> longer = file;
    // The size is 168, so the low byte alone can claim 169, one byte more than is passed in. The
    // table was cleared before, so Alice would show up in place 1 if a refused file were still
    // read.
    longer[4] = (uint8_t)(size + 1);
    EXPECT_FALSE(HighScore_Read(longer.data(), (int64_t)longer.size())) << "a length word beyond the file";
    EXPECT_STREQ(HighScore_GetName(1), "<nobody>");
    std::vector<uint8_t> wrongTag = file;
    wrongTag[0] = 'X';
    EXPECT_FALSE(HighScore_Read(wrongTag.data(), (int64_t)wrongTag.size()));
    // A name length above 256 ends the reading: that place and the later ones keep their values.
    std::vector<uint8_t> bad = file;
    // Offset 24 is 8 + 16, the name length of the second entry. Its bytes 8, 0, 0, 0 become 1, 1,
    // 0, 0, which is 257, the first length over the limit. Alice comes before it and is still
    // read.
    bad[24] = 0x01;
    bad[25] = 0x01;
    ASSERT_TRUE(HighScore_Read(bad.data(), (int64_t)bad.size()));
    EXPECT_STREQ(HighScore_GetName(1), "Alice");
    EXPECT_STREQ(HighScore_GetName(2), "<nobody>");
    // A file that ends early keeps the entries it holds whole.
    for (int cut : {20, 24}) {
        HighScore_Clear();
        std::vector<uint8_t> part(file.begin(), file.begin() + cut);
        // The length word is set to the cut size, or the header check would refuse the file before
        // any entry was looked at. Alice fills bytes 8 to 23: a cut at 20 splits her entry and a
        // cut at 24 ends right after it.
        part[4] = (uint8_t)cut;
        part[5] = part[6] = part[7] = 0;
        ASSERT_TRUE(HighScore_Read(part.data(), cut)) << cut;
        EXPECT_STREQ(HighScore_GetName(1), cut == 24 ? "Alice" : "<nobody>") << cut;
    }
}

TEST(HighScoreFile, ANameLongerThanTheFileAllowsIsCutNotLost) {
    HighScore_Clear();
    // Reading stops at a name length above 256, so writing all 300 characters would lose this
    // entry and those after it. The name is cut to 256 on the way through the file.
    HighScore_Insert(std::string(300, 'n').c_str(), 9);
    HighScore_Insert("", 5);
    int64_t size = 0;
    uint8_t* bytes = HighScore_Write(&size);
    HighScore_Clear();
    ASSERT_TRUE(HighScore_Read(bytes, size));
    free(bytes);
    EXPECT_EQ(std::string(HighScore_GetName(1)), std::string(256, 'n'));
    EXPECT_EQ(HighScore_GetValue(2), 5) << "an empty name keeps its score";
    EXPECT_EQ(HighScore_GetValue(3), 0);
}

TEST_F(HighScoreGame, DrawnRowsAreATenthOfTheHeightApartWithScoresEndingAtX2) {
    Start();
    h.Step(1);
    // With an empty nobody text the names draw nothing, and each row is a lone "0". The check on
    // the left edge below relies on that.
    Call("highscore_set_strings", {"", "", ""});
    Call("highscore_clear");
    RecordingDevice* device = RecordingDevice_Get();
    ASSERT_NE(device, nullptr);
    // Draws still waiting in the batch from the step are sent out first, so they don't land in the
    // recording.
    GR_Batch_Flush();
    device->ClearRecords();
    device->SetRecording(true);
    // The box is 105 high, and its tenth is taken as a whole number: rows are 10 apart, not 10.5.
    Call("draw_highscore", {0, 0, 100, 105});
    // The batch holds draws back, so it must be flushed while recording is still on.
    GR_Batch_Flush();
    device->SetRecording(false);
    std::set<float> tops;
    float right = -1, left = 1e9f;
    for (const RecordedDraw& d : device->draws) {
        // The stride tells which vertex layout a draw has; the cast below holds only for this one.
        if (d.stride != sizeof(VertexTextured)) continue;
        const VertexTextured* v = (const VertexTextured*)device->DrawVertices(d);
        // Six vertices make one quad of two triangles. Vertices 0, 1, 2 and 4 are enough to find
        // its edges.
        for (uint32_t i = 0; i < d.vertexCount; i += 6) {
            float top = std::min({v[i].y, v[i + 1].y, v[i + 2].y, v[i + 4].y});
            // The set merges equal tops and sorts them, so its size is the number of rows and it
            // is walked from the top row down.
            tops.insert(top);
            right = std::max({right, v[i].x, v[i + 1].x, v[i + 2].x, v[i + 4].x});
            left = std::min({left, v[i].x, v[i + 1].x, v[i + 2].x, v[i + 4].x});
        }
    }
    ASSERT_EQ(tops.size(), 10u) << "ten rows of one score each";
    float first = *tops.begin();
    int row = 0;
    // Measuring from the first top leaves out the glyph's own offset within its row.
    for (float t : tops) EXPECT_FLOAT_EQ(t - first, 10.0f * row++);
    // The glyph's quad may reach a pixel past its advance: the text ends at x2.
    EXPECT_NEAR(right, 100.0f, 1.5f);
    // One digit ending near 100 stays right of 80; text starting at x1 would not.
    EXPECT_GT(left, 80.0f);
}

}  // namespace
