// The collectibles' shared rules, one case a line: who takes them and when, how a record read back
// counts, the star outside the campaign and withdrawn on a later visit, its flicker, the pick-up
// sounds, and the map's hint over a hovering helicopter.
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "collectibles_room.h"
#include "game/gui/draw_spy.h"

namespace tutorials_test {
namespace {

// Every case below runs in one game that is set up once, so whatever a case changes is still there
// for the next unless Clear puts it back. Clear leaves the key count and the star totals alone,
// which is why cases either set those themselves or compare with a value read beforehand.
class CollectibleRules : public CollectiblesRoom {
protected:
    // Whatever a case left: players and their wheels, collectibles, pop-ups, explosions, records;
    // the party rules in a race, and no call sent.
    void Clear() {
        // Both record maps are swapped for empty ones, the old map freed before its handle is
        // overwritten. Cases share positions: the star at 1000 gets a campaign record in one case,
        // and the next expects to find that record undefined.
        for (GlobalId map : {g::gamestate, g::gamestate_sp}) {
            s::qs_map_destroy(global[map]);
            global[map] = s::qs_map_create();
        }
        // The false skips each instance's destroy event, so clearing the room sets off none of the
        // effects that event might have.
        for (ObjectId left : {o::obj_player, o::obj_wheel_parent, o::obj_starface, o::obj_map, o::obj_key,
                              o::obj_pigeon, o::obj_love, o::obj_starjuice, o::obj_keyring, o::obj_paperplane,
                              o::obj_lightexplosion})
            TSL_WITH(left) { b::instance_destroy(Value(target::self[v::id]), false); }
        // -4 is GameMaker's noone: the slots must not go on naming the players destroyed just
        // above.
        for (int p = 0; p < 4; ++p) global[g::player][p] = -4;
        global[g::playercount] = 0;
        global[g::gamemode] = "farfaraway";
        Race();
        // Emptied last, so that a call sent during the reset itself is not counted for the coming
        // case.
        sends->calls.clear();
    }
    // Counts the calls of one script since the last Clear, not since the last frame, so a case
    // that checks twice sees a running total.
    int Sent(int body) const { return (int)sends->Of(body).size(); }
    // Call it before placing a star: a star looks at its record when it is created, so a later
    // switch of mode would miss that.
    static void Campaign() { global[g::gamemode] = "sp_campaign"; }
    // Builds the name a collectible is recorded under: room, object name, x and y, run together
    // with no separator. A key at x 1000 gives "rm_emptyobj_key1000" followed by its y. Both
    // coordinates have to be the ones it was placed at, or the lookup finds another record or
    // none.
    static Value KeyOf(ObjectId object, double x, double y = kOnTheFloor) {
        return Value("rm_empty") + b::object_get_name(object.index) + b::string(x) + b::string(y);
    }
    // The texts "A map?" drawn in a frame, at the points they were drawn.
    static std::vector<std::pair<double, double>> Hints(const gui_test::DrawSpy& spy) {
        // This list hides the at() accessor used elsewhere in the fixture, so instance variables
        // can't be read that way inside this function.
        std::vector<std::pair<double, double>> at;
        for (const gui_test::DrawCall& c : spy.calls)
            if ((c.name == "draw_text" || c.name == "draw_text_transformed_color") && c.Text(2) == "A map?")
                at.push_back({c.Arg(0), c.Arg(1)});
        return at;
    }
};

// An ASSERT that fails inside a case returns from that case's lambda alone; the remaining cases
// still run, and the trace names the one that failed.
TEST_F(CollectibleRules, OneCaseALine) {
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a driver on foot and a helicopter take nothing",
         [&] {
             Place(o::obj_starface, 1000);
             Place(o::obj_key, 2000);
             Join(0, 1000, kOnTheFloor, 0);
             Join(1, 2000, kOnTheFloor, 2);
             Frames(3);
             EXPECT_EQ(Sent(si::__lf_obj_starface_step_1) + Sent(si::__lf_obj_key_step_), 0);
             EXPECT_EQ(Count(o::obj_key), 1);
         }},
        {"with the controller in neither phase nothing is taken",
         [&] {
             // The build flag is taken to be down already, so clearing race leaves neither phase
             // on. The car stands on the star throughout, and raising build is the one change
             // before the last frame.
             o::obj_control[v::race] = 0;
             Value star = Place(o::obj_starface, 1000);
             Car(0, 1000);
             Frames(2);
             EXPECT_EQ(Sent(si::__lf_obj_starface_step_1), 0);
             EXPECT_EQ(at(star)[v::found], Value(0));
             o::obj_control[v::build] = 1;
             Frames(1);
             EXPECT_EQ(Sent(si::__lf_obj_starface_step_1), 1) << "the build phase's player 0 takes it";
         }},
        {"a key recorded 0 counts as new",
         [&] {
             // The record has to be in the map before the key is placed, because found is already
             // checked right after creation, with no frame run.
             s::qs_map_replace(global[g::gamestate], KeyOf(o::obj_key, 1000), 0);
             Value keys = global[g::keycount];
             Value key = Place(o::obj_key, 1000);
             EXPECT_EQ(at(key)[v::found], Value(0));
             CallRecorder opens({"file_text_open_write"});
             Car(0, 1000);
             Frames(1);
             EXPECT_EQ(global[g::keycount], keys + 1);
             EXPECT_EQ(SavedValue(kMetaFile, KeyOf(o::obj_key, 1000)), Value(1));
             EXPECT_EQ(SavedValue(kMetaFile, "keys"), keys + 1);
             // Exactly one write: the key's record and the new key count reach the file in the
             // same save.
             EXPECT_EQ(Written(opens.Of("file_text_open_write")), (std::vector<std::string>{kMetaFile}));
         }},
        {"a key recorded as a text counts as new; one recorded 1 goes at its first step",
         [&] {
             s::qs_map_replace(global[g::gamestate], KeyOf(o::obj_key, 1000), "1");
             s::qs_map_replace(global[g::gamestate], KeyOf(o::obj_key, 2000), 1);
             Value fresh = Place(o::obj_key, 1000), taken = Place(o::obj_key, 2000);
             EXPECT_EQ(at(fresh)[v::found], Value(0));
             EXPECT_EQ(at(taken)[v::found], Value(1));
             // No car is in the room for this frame, so the recorded key goes by its own step and
             // not by being taken.
             Frames(1);
             EXPECT_TRUE(Exists(fresh));
             EXPECT_FALSE(Exists(taken));
             Car(0, 1000);
             Frames(1);
             // Taking the key replaces the text "1" with the number 1, which the next visit would
             // count as taken.
             EXPECT_EQ(s::qs_map_find_value(global[g::gamestate], KeyOf(o::obj_key, 1000)), Value(1));
         }},
        {"a star recorded as a text counts as new and is not withdrawn",
         [&] {
             Campaign();
             s::qs_map_replace(global[g::gamestate_sp], KeyOf(o::obj_starface, 1000), "1");
             global[g::totalstars] = 4;
             CallRecorder opens({"file_text_open_write"});
             Value star = Place(o::obj_starface, 1000);
             EXPECT_EQ(at(star)[v::found], Value(0));
             EXPECT_EQ(global[g::totalstars], Value(4));
             EXPECT_TRUE(opens.calls.empty());
             Car(0, 1000);
             Frames(1);
             EXPECT_EQ(global[g::totalstars], Value(5));
             EXPECT_EQ(SavedValue(kCampaignFile, KeyOf(o::obj_starface, 1000)), Value(1));
             EXPECT_EQ(SavedValue(kCampaignFile, "stars"), Value(5));
         }},
        {"a star outside the campaign counts for the attempt and writes no map or file",
         [&] {
             Value stars = global[g::stars][0], total = global[g::totalstars];
             // The earlier cases' pick-up sound may still be playing.
             auto silent = [](const std::vector<Value>&) { return Value(0); };
             // The game does not restart a pick-up sound that is still playing, so
             // audio_is_playing is made to answer 0; otherwise the count of plays would depend on
             // the cases before.
             CallRecorder calls({"file_text_open_write", "audio_play_sound", "audio_is_playing"},
                                {{"audio_is_playing", silent}});
             Value star = Place(o::obj_starface, 1000);
             Car(0, 1000);
             Frames(1);
             EXPECT_EQ(at(star)[v::found], Value(1));
             EXPECT_EQ(Value(global[g::stars][0]), stars + 1);
             EXPECT_EQ(global[g::totalstars], total);
             EXPECT_TRUE(is_undefined(s::qs_map_find_value(global[g::gamestate_sp], KeyOf(o::obj_starface, 1000))));
             EXPECT_TRUE(calls.Of("file_text_open_write").empty());
             EXPECT_EQ(Plays(calls, 180), 1);
             EXPECT_EQ(Count(o::obj_starjuice), 1);
             Frames(1);
             EXPECT_TRUE(Exists(star)) << "a taken star stays";
             EXPECT_FALSE(static_cast<bool>(at(star)[v::visible]));
         }},
        {"two stars taken before lower the total by 2 and save twice before the first step",
         [&] {
             Campaign();
             for (double x : {1000.0, 2000.0}) s::qs_map_replace(global[g::gamestate_sp], KeyOf(o::obj_starface, x), 1);
             global[g::totalstars] = 5;
             CallRecorder opens({"file_text_open_write"});
             // Each creation does the whole withdrawal on its own: the total goes 5, 4, 3, the
             // record turns from 1 to 0 and the campaign file is written, hence the same name
             // twice in the list. Found stays 0, so both stars can be taken again.
             Value first = Place(o::obj_starface, 1000), second = Place(o::obj_starface, 2000);
             EXPECT_EQ(global[g::totalstars], Value(3));
             EXPECT_EQ(Written(opens.Of("file_text_open_write")), (std::vector<std::string>{kCampaignFile, kCampaignFile}));
             for (double x : {1000.0, 2000.0}) {
                 EXPECT_EQ(s::qs_map_find_value(global[g::gamestate_sp], KeyOf(o::obj_starface, x)), Value(0));
                 EXPECT_EQ(SavedValue(kCampaignFile, KeyOf(o::obj_starface, x)), Value(0));
             }
             EXPECT_EQ(SavedValue(kCampaignFile, "stars"), Value(3));
             EXPECT_EQ(at(first)[v::found], Value(0));
             EXPECT_EQ(at(second)[v::found], Value(0));
         }},
        {"the star's blue is 60 to 160 and its alpha 0.7 to 1.0, drawn anew each frame",
         [&] {
             Value star = Place(o::obj_starface, 1000);
             std::set<int> blues;
             std::set<int> tenths;
             for (int frame = 0; frame < 60; ++frame) {
                 // A new spy each frame, so the count below covers that frame's draws alone.
                 gui_test::DrawSpy spy;
                 Frames(1);
                 int drawn = 0;
                 for (const gui_test::DrawCall& c : spy.Of("draw_sprite_ext")) {
                     // Other sprites go through the same call; the star's draw is picked out by
                     // its position.
                     if (c.Arg(2) != 1000 || c.Arg(3) != kOnTheFloor) continue;
                     ++drawn;
                     // GameMaker colours hold red in the low byte, then green, then blue. With
                     // blue at 60 the value is 240 + 212 * 256 + 60 * 65536 = 3986672, and
                     // shifting it right by 16 gives 60 back.
                     const int colour = (int)c.Arg(7);
                     EXPECT_EQ(colour & 0xFF, 240);
                     EXPECT_EQ((colour >> 8) & 0xFF, 212);
                     const int blue = colour >> 16;
                     EXPECT_GE(blue, 60);
                     EXPECT_LE(blue, 160);
                     blues.insert(blue);
                     const double alpha = c.Arg(8);
                     // Alpha moves in whole tenths: 0.8 passes, 0.85 would not.
                     EXPECT_NEAR(alpha * 10, std::round(alpha * 10), 1e-9);
                     EXPECT_GE(alpha, 0.7 - 1e-9);
                     EXPECT_LE(alpha, 1.0 + 1e-9);
                     tenths.insert((int)std::round(alpha * 10));
                 }
                 EXPECT_EQ(drawn, 1) << "frame " << frame;
             }
             EXPECT_GT(blues.size(), 20u);
             // All four tenths have to turn up within the 60 frames, which checks that the range
             // is used to both ends and not just kept to.
             EXPECT_EQ(tenths, (std::set<int>{7, 8, 9, 10}));
             EXPECT_TRUE(Exists(star));
         }},
        {"a pick-up sound still playing is not started again; the pigeon's always is",
         [&] {
             auto playing = [](const std::vector<Value>&) { return Value(1); };
             CallRecorder calls({"audio_play_sound", "audio_is_playing"}, {{"audio_is_playing", playing}});
             Place(o::obj_starface, 500);
             Place(o::obj_key, 1000);
             Place(o::obj_map, 1500);
             Place(o::obj_pigeon, 2000);
             // The cars land at 500, 1000, 1500 and 2000, so players 0 to 3 stand on the star, the
             // key, the map and the pigeon in that order.
             for (int p = 0; p < 4; ++p) Car(p, 500 + 500 * p);
             Frames(1);
             // Checked first, because silence proves nothing unless all four were really taken.
             EXPECT_EQ(Sent(si::__lf_obj_starface_step_1) + Sent(si::__lf_obj_key_step_) + Sent(si::__lf_obj_map_step_) +
                           Sent(si::__lf_obj_pigeon_step_1),
                       4);
             EXPECT_EQ(Plays(calls, 180) + Plays(calls, 178) + Plays(calls, 179), 0);
             EXPECT_EQ(Plays(calls, 270), 1);
         }},
        {"the map's hint stands 96 pixels over a hovering helicopter, not a car's nor one in the shop",
         [&] {
             Value map = Place(o::obj_map, 1500);
             Value heli = Join(0, 1500, kOnTheFloor, 2);
             Frames(1);
             Value camera = global[g::view_camera][0];
             const double ratio = Value(global[g::ratio]).Real();
             {
                 gui_test::DrawSpy spy;
                 Frames(1);
                 // Room to GUI: take off the camera's corner, then divide by the ratio. With the
                 // view at x 1000 and a ratio of 2, a helicopter at 1500 is expected at 250. The
                 // positions are read after the frame, since the helicopter and the camera may
                 // move during it.
                 const double gx = (Value(at(heli)[v::x]).Real() - Value(b::camera_get_view_x(camera)).Real()) / ratio;
                 const double gy = (Value(at(heli)[v::y]).Real() - 96 - Value(b::camera_get_view_y(camera)).Real()) / ratio;
                 std::vector<std::pair<double, double>> hints = Hints(spy);
                 ASSERT_FALSE(hints.empty());
                 bool over = false;
                 // The hint may be drawn several times in a frame; one draw at the right point is
                 // enough.
                 for (const auto& [x, y] : hints) over = over || (std::abs(x - gx) < 1e-3 && std::abs(y - gy) < 1e-3);
                 EXPECT_TRUE(over) << "at (" << gx << ", " << gy << ")";
             }
             at(heli)[v::shop] = 1;
             {
                 gui_test::DrawSpy spy;
                 Frames(1);
                 EXPECT_TRUE(Hints(spy).empty()) << "in the shop";
             }
             // The helicopter has to go before the car's half of the case, or its own hint state
             // would mix with the car's. The old map goes too, so a new one is placed.
             Clear();
             map = Place(o::obj_map, 1500);
             Car(0, 1500);
             gui_test::DrawSpy spy;
             Frames(1);
             EXPECT_EQ(at(map)[v::found], Value(1)) << "the car takes it";
             EXPECT_TRUE(Hints(spy).empty()) << "over a car";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing before each case, not after, also covers the first one and still works when the
        // previous case stopped early.
        Clear();
        c.run();
    }
}

}  // namespace
}  // namespace tutorials_test
