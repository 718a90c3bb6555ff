// The map taken by a car: the next multiplayer level unlocked and recorded in both progress maps and
// files, and the paper plane that flies up under its caption.
#include <cmath>
#include <string>
#include <vector>

#include "collectibles_room.h"
#include "assets/font.h"
#include "game/gui/draw_spy.h"

namespace tutorials_test {
namespace {

constexpr double kYellowCaption = 249 + 195 * 256 + 30 * 65536;   // colour[1]

class MapTaken : public CollectiblesRoom {
protected:
    // The caption's fill: the text drawn at (960, 200) in the caption's colour.
    static std::vector<std::string> Captions(const gui_test::DrawSpy& spy) {
        std::vector<std::string> texts;
        for (const gui_test::DrawCall& c : spy.calls) {
            if (c.name != "draw_text" && c.name != "draw_text_transformed_color") continue;
            if (c.Arg(0) != 960 || c.Arg(1) != 200 || c.colour != (uint32_t)kYellowCaption) continue;
            texts.push_back(c.Text(2));
        }
        return texts;
    }
};

// mp_level_locked 6 to 7, the map's key 1 in both maps, "mplevel" 7, save.dat then sp_save.dat
// written, no achievement asked for without Steam; a step later the plane from (640, 1330) rising
// towards -250, 20 pixels right a step, -172.3 at its 60th move and gone at its 61st step, under
// "NEXT LEVEL" over "UNLOCKED!!" at (960, 200) in the caption yellow, which a language changed
// meanwhile leaves as it was.
TEST_F(MapTaken, UnlocksALevelAndFliesThePlane) {
    global[g::mp_level_locked] = 6;
    Value map = Place(o::obj_map, 1500);
    const Value key = at(map)[v::key];
    EXPECT_EQ(key, Value("rm_emptyobj_map15001128"));
    EXPECT_EQ(at(map)[v::found], Value(0));
    Car(0, 1500);
    {
        CallRecorder calls({"file_text_open_write", "audio_play_sound", "steam_get_achievement"});
        Frames(1);
        EXPECT_EQ(at(map)[v::found], Value(1));
        EXPECT_EQ(global[g::mp_level_locked], Value(7));
        EXPECT_EQ(s::qs_map_find_value(global[g::gamestate], key), Value(1));
        EXPECT_EQ(s::qs_map_find_value(global[g::gamestate_sp], key), Value(1));
        EXPECT_EQ(s::qs_map_find_value(global[g::gamestate], "mplevel"), Value(7));
        EXPECT_EQ(Written(calls.Of("file_text_open_write")), (std::vector<std::string>{kMetaFile, kCampaignFile}));
        EXPECT_EQ(SavedValue(kMetaFile, key), Value(1));
        EXPECT_EQ(SavedValue(kMetaFile, "mplevel"), Value(7));
        EXPECT_EQ(SavedValue(kCampaignFile, key), Value(1));
        EXPECT_EQ(Plays(calls, 179), 1);
        EXPECT_EQ(Count(o::obj_paperplane), 0) << "the plane comes from the map's alarm";
        Frames(1);
        EXPECT_TRUE(calls.Of("steam_get_achievement").empty());
    }
    EXPECT_FALSE(Exists(map)) << "gone in the step after it was taken";
    ASSERT_EQ(Count(o::obj_paperplane), 1);
    Value plane = b::instance_find(o::obj_paperplane, 0);
    EXPECT_EQ(at(plane)[v::start], Value(1330));
    EXPECT_EQ(at(plane)[v::dest], Value(-250));

    // A language whose caption differs, applied while the plane shows.
    files.Write("localization/Test.ini", "[menu]\nnext level unlocked = \"weiter#frei\"\n");
    global[g::locfile] = "localization/Test.ini";
    s::loc_reload();
    ASSERT_EQ(s::loc("menu", "next level unlocked", "next level#unlocked!!"), Value("weiter#frei"));

    // The frame that made it was its first move.
    for (int move = 1; move <= 60; ++move) {
        const double expected = 1330 - 1580 * std::pow((move - 1) / 60.0, 3);
        ASSERT_TRUE(Exists(plane)) << "move " << move;
        EXPECT_NEAR(Value(at(plane)[v::y]).Real(), expected, 0.001) << "move " << move;
        EXPECT_EQ(at(plane)[v::x], Value(640 + 20 * move)) << "move " << move;
        if (move == 60) {
            EXPECT_NEAR(expected, -172.3, 0.05);
            break;
        }
        if (move == 1 || move == 30) {
            gui_test::DrawSpy spy;
            Frames(1);
            EXPECT_EQ(Captions(spy), (std::vector<std::string>{"NEXT LEVEL\r\nUNLOCKED!!"})) << "move " << move + 1;
        } else {
            Frames(1);
        }
    }
    Frames(1);
    EXPECT_FALSE(Exists(plane)) << "gone at its 61st step";
    s::loc_init();
}

// The caption is drawn in the largest size as a ring of copies of the bold font under the regular
// fill, in the font of the animation's phase, which turns every eight frames: each glyph of the
// caption (its letters, the "!" and the space) is rasterised once in each of the six fonts, in the
// first frame that font draws it, and the frames of the phases' second turn rasterise none.
TEST_F(MapTaken, ThePlanesCaptionIsRasterisedOnceAGlyph) {
    constexpr int64_t kGlyphs = 13, kFonts = 6;
    global[g::mp_level_locked] = 6;
    Place(o::obj_map, 1500);
    Car(0, 1500);
    Frames(1);
    ASSERT_EQ(Count(o::obj_paperplane), 0) << "the plane comes in the next frame";
    std::vector<int64_t> perFrame;
    int64_t total = 0;
    do {
        const int64_t before = Font_RasterisedGlyphCount();
        Frames(1);
        perFrame.push_back(Font_RasterisedGlyphCount() - before);
        total += perFrame.back();
    } while (Count(o::obj_paperplane) > 0 && perFrame.size() < 70);
    ASSERT_EQ(perFrame.size(), 61u) << "the plane's 60 frames and the one it goes in";
    EXPECT_GT(total, 0);
    EXPECT_LE(total, kGlyphs * kFonts);
    for (size_t f = 0; f < perFrame.size(); ++f) {
        EXPECT_LE(perFrame[f], 2 * kGlyphs) << "frame " << f;
        if (f >= 24) {
            EXPECT_EQ(perFrame[f], 0) << "frame " << f << ", in the phases' second turn";
        }
    }
}

}  // namespace
}  // namespace tutorials_test
