// The music of each room and phase on the packed game, with the mixer's fades on the frame clock:
// the match music's layers through the build and race phases, the end tune and the effect groups
// on a summary, the quit menu and replays, the rooms of the single tracks, and the effects at a
// room's end.
#include "sound_game.h"

#include <vector>

namespace settings_test {
namespace {

class RoomMusic : public SoundGame {
protected:
    // Started and in the match room, its sync group running; music at 0.6 × 0.7.
    void StartInMatch(uint32_t seed = 88) {
        Start({}, seed);
        ASSERT_NO_FATAL_FAILURE(EnterMatchRoom());
        game.Step(1);
        ASSERT_TRUE(b::audio_sync_group_is_playing(Control(v::sg)));
    }
    void Phase(bool build, bool race) {
        o::obj_control[v::build] = build ? 1 : 0;
        o::obj_control[v::race] = race ? 1 : 0;
    }
    // The other layer of the pair `chosen` is in.
    static int Other(const Value& chosen, const int (&pair)[2]) { return chosen == pair[0] ? pair[1] : pair[0]; }
    static void ExpectFade(int sound, double target, double ms, const char* what) {
        Gain g = GainOf(sound);
        EXPECT_NEAR(g.target, target, 1e-6) << what << " " << sound;
        EXPECT_EQ(g.ms, ms) << what << " " << sound;
    }
    // The game's random choices of layers and end tunes, in turn: at creation, at a build phase's
    // switch, at a race's switch and at the next build phase's.
    std::vector<double> Choices() {
        std::vector<double> out = {Control(v::rm).Real(), Control(v::bm).Real(), Control(v::endtune).Real()};
        Phase(true, false);
        game.Step(1);
        out.push_back(Control(v::bm).Real());
        game.Step(31);
        Phase(false, true);
        game.Step(1);
        out.push_back(Control(v::rm).Real());
        game.Step(31);
        Phase(true, false);
        game.Step(20);
        out.push_back(Control(v::bm).Real());
        return out;
    }
};

// Entered unmuted, the match room starts the group with every layer silent; the build phase then
// fades one build layer in over a second, and from the second's end the layer follows the volume.
TEST_F(RoomMusic, BuildPhaseFadesABuildLayerIn) {
    ASSERT_NO_FATAL_FAILURE(StartInMatch());
    for (int track : {364, 365, 366, 367}) EXPECT_EQ(GainOf(track).now, 0) << track;
    Phase(true, false);
    game.Step(1);
    Value bm = Control(v::bm);
    ExpectFade(bm.Int(), 0.42, 1000, "the build layer comes in");
    EXPECT_EQ(GainOf(Other(bm, kBuildLayers)).now, 0);
    for (int track : kRaceLayers) ExpectFade(track, 0, 500, "the race layers go");
    EXPECT_EQ(Control(v::fade), Value(1));
    game.Step(15);
    EXPECT_NEAR(GainOf(bm.Int()).now, 0.21, 0.02) << "half way";
    game.Step(16);
    EXPECT_EQ(Control(v::fade), Value(0));
    EXPECT_NEAR(GainOf(bm.Int()).now, 0.42, 1e-6);
    global[g::mastervol] = 0.5;
    game.Step(2);
    EXPECT_NEAR(GainOf(bm.Int()).now, 0.21, 1e-6) << "the volume at once";
    EXPECT_EQ(GainOf(bm.Int()).ms, 0);
    EXPECT_EQ(Control(v::bm), bm) << "the layer stays within its phase";
}

// From build to race: a race layer in over a second, both build layers out within half a second;
// back to build only once both build layers read 0.
TEST_F(RoomMusic, RaceAndBackToBuild) {
    ASSERT_NO_FATAL_FAILURE(StartInMatch());
    Phase(true, false);
    game.Step(32);
    Value bm = Control(v::bm);
    Phase(false, true);
    game.Step(1);
    Value rm = Control(v::rm);
    ExpectFade(rm.Int(), 0.42, 1000, "the race layer comes in");
    for (int track : kBuildLayers) ExpectFade(track, 0, 500, "the build layers go");
    game.Step(4);
    Phase(true, false);
    int steps = 0;
    while (!(GainOf(366).now == 0 && GainOf(367).now == 0) && steps < 20) {
        game.Step(1);
        ++steps;
        if (GainOf(366).now == 0 && GainOf(367).now == 0) break;
        for (int track : kBuildLayers) ExpectFade(track, 0, 500, "no switch while a build layer sounds");
    }
    EXPECT_LE(steps, 12) << "the build layers are silent 500 ms after the race began";
    game.Step(1);
    Value again = Control(v::bm);
    ExpectFade(again.Int(), 0.42, 1000, "the build layer comes back");
    for (int track : kRaceLayers) ExpectFade(track, 0, 500, "the race layers go");
    EXPECT_TRUE(bm == 366 || bm == 367);
}

// The level intro counts as the race phase, and each race switch reseeds the generator: the same
// seed gives the same layers and tunes.
TEST_F(RoomMusic, TheSameSeedPicksTheSameLayers) {
    ASSERT_NO_FATAL_FAILURE(StartInMatch(5));
    std::vector<double> first = Choices();
    delete frame;
    frame = nullptr;
    game.Finish();
    GameHarness again;
    again.Seed(5);
    ASSERT_TRUE(again.Start()) << again.Error();
    ASSERT_TRUE(again.StepToRoom(kTitleRoom, 30));
    frame = new Frame("test", nullptr, nullptr);
    b::room_goto(kPlayRoom);
    ASSERT_TRUE(again.StepToRoom(kPlayRoom, 5));
    TSL_WITH(o::obj_menu) { b::instance_destroy(); }
    global[g::gameend] = 1;
    o::obj_control[v::visible] = 0;
    for (VarId phase : {v::race, v::build, v::levelintro}) o::obj_control[phase] = 0;
    global[g::gameroom] = kPlayRoom;
    again.Step(1);
    std::vector<double> out = {Control(v::rm).Real(), Control(v::bm).Real(), Control(v::endtune).Real()};
    Phase(true, false);
    again.Step(1);
    out.push_back(Control(v::bm).Real());
    again.Step(31);
    // The intro, not the race, this time: the same switch.
    o::obj_control[v::build] = 0;
    o::obj_control[v::levelintro] = 1;
    again.Step(1);
    out.push_back(Control(v::rm).Real());
    again.Step(31);
    o::obj_control[v::levelintro] = 0;
    Phase(true, false);
    again.Step(20);
    out.push_back(Control(v::bm).Real());
    EXPECT_EQ(out, first);
    again.Finish();
}

// A summary stops the group and plays the new end tune; the effect groups drop to a sixth, the
// round-flow groups 4 and 10 keep the whole effects volume, at once.
TEST_F(RoomMusic, SummaryPlaysTheEndTune) {
    ASSERT_NO_FATAL_FAILURE(StartInMatch());
    global[g::mastervol] = 0.6;
    global[g::playercount] = 1;
    for (GlobalId array : {g::finishtime, g::stars, g::jumps, g::speedtickets, g::trickpts}) global[array][0] = 0;
    global[g::playername][0] = "Ann";
    b::instance_create_layer(960, 540, "foreground", o::obj_game_summary);
    game.Step(1);
    EXPECT_FALSE(b::audio_sync_group_is_playing(Control(v::sg)));
    Value tune = Control(v::endtune);
    EXPECT_TRUE(tune == 368 || tune == 369);
    EXPECT_TRUE(b::audio_is_playing(tune));
    EXPECT_EQ(Control(v::music), tune);
    for (int group : kEffectGroups) {
        Gain g = GainOf(kGroupSound[group]);
        if (group == 6) {
            EXPECT_NEAR(g.target, 0.6, 1e-6) << group;
            EXPECT_EQ(g.ms, 1000) << group;
        } else {
            EXPECT_NEAR(g.now, group == 4 || group == 10 ? 0.6 : 0.1, 1e-6) << group;
            EXPECT_EQ(g.ms, 0) << group;
        }
    }
    ExpectAsLoudAsTheTitleGroup("on a summary");
}

// The quit menu and a replay silence the ten groups at once, group 6 still follows the effects
// volume; closed, they come back over a second.
TEST_F(RoomMusic, QuitMenuAndReplaySilenceTheEffects) {
    ASSERT_NO_FATAL_FAILURE(StartInMatch());
    global[g::maxsfxvol] = 0.5;
    for (bool quitMenu : {true, false}) {
        SCOPED_TRACE(quitMenu ? "quit menu" : "replay");
        if (quitMenu) o::obj_control[v::quiting] = 1;
        else global[g::replay_playing] = 1;
        game.Step(1);
        for (int group : kEffectGroups) {
            Gain g = GainOf(kGroupSound[group]);
            if (group == 6) {
                EXPECT_NEAR(g.target, 0.5, 1e-6);
                EXPECT_EQ(g.ms, 1000);
            } else {
                EXPECT_EQ(g.now, 0) << group;
                EXPECT_EQ(g.ms, 0) << group;
            }
        }
        ExpectAsLoudAsTheTitleGroup("silenced");
        o::obj_control[v::quiting] = 0;
        global[g::replay_playing] = 0;
        game.Step(1);
        for (int group : kEffectGroups) ExpectFade(kGroupSound[group], 0.5, 1000, "back");
        ExpectAsLoudAsTheTitleGroup("back");
    }
}

// Room 41 is both a menu room and a party room: the menu track plays and the party track fades.
TEST_F(RoomMusic, TheOverworldPlaysTheMenuTrack) {
    Start();
    game.Step(40);
    // The party track at full music gain, as a party room leaves it.
    b::audio_play_sound(kPartyTrack, 10, true);
    b::audio_sound_gain(kPartyTrack, 0.42, 0);
    // The map shows the campaign's progress, loaded as the title menu's campaign pages load it.
    TSL_WITH(o::obj_control) { s::init_gamestate_sp(); }
    b::room_goto(41);
    ASSERT_TRUE(game.StepToRoom(41, 5));
    game.Step(1);
    EXPECT_TRUE(b::audio_is_playing(kMenuTrack));
    EXPECT_NEAR(GainOf(kMenuTrack).now, 0.42, 1e-6) << "playing on from the title room";
    ExpectFade(kPartyTrack, 0, 300, "the party track goes");
    // Every step restarts the fade from where it stands, so the gain falls by a ninth of itself a
    // step until it reads 0 within the comparison's tolerance.
    double before = GainOf(kPartyTrack).now;
    int steps = 0;
    while (b::audio_is_playing(kPartyTrack) && steps < 300) {
        game.Step(1);
        ++steps;
        double now = GainOf(kPartyTrack).now;
        if (b::audio_is_playing(kPartyTrack)) {
            EXPECT_LT(now, before);
        }
        before = now;
    }
    EXPECT_FALSE(b::audio_is_playing(kPartyTrack));
    EXPECT_GT(steps, 30) << "no sooner than its gain reads 0";
    game.Step(20);
    EXPECT_FALSE(b::audio_is_playing(kPartyTrack));
    EXPECT_TRUE(b::audio_is_playing(kMenuTrack));
}

// The effects play on when the empty play room is left, and stop when another room is.
TEST_F(RoomMusic, RoomEndStopsTheEffectsButInTheEmptyRoom) {
    Start();
    ASSERT_TRUE(game.WaitForAudioGroups());
    ASSERT_NO_FATAL_FAILURE(Enter(kPlayRoom));
    const int loop = 227;   // the plane's loop, group 2
    b::audio_play_sound(loop, 1, true);
    ASSERT_NO_FATAL_FAILURE(Enter(9));
    EXPECT_TRUE(b::audio_is_playing(loop)) << "room 7 left";
    ASSERT_NO_FATAL_FAILURE(Enter(kPlayRoom));
    EXPECT_FALSE(b::audio_is_playing(loop)) << "room 9 left";
}

}  // namespace
}  // namespace settings_test
