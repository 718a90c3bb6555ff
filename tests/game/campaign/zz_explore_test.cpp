/*
 * Runs parts of the campaign from scripts and prints what happens, so that a person can read
 * positions, flags and counts off the console. Each test skips itself unless its own environment
 * variable is set, so an ordinary run passes over them. The first two enter a level by clicking it
 * on the overworld map, wait for the race flag, and then play a string of letter-and-number tokens
 * from KEYS, stepping the game frame by frame. The other two lean on the campaign helpers to walk
 * in, build and race, and print state between those stages.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "overworld_map.h"
namespace campaign_test {
namespace {
class Explore : public OverworldMap {};
// LV picks the level and KEYS the script. "R100 J1 N30 L50" holds 68 for 100 frames, taps 32 for
// one frame with 68 still down, lets go for 30, then holds 65 for 50: 181 frames in all.
TEST_F(Explore, Drive) {
    const char* lv = getenv("LV");
    if (!lv) GTEST_SKIP();
    int level = atoi(lv);
    const char* keys = getenv("KEYS");  // e.g. "R100 J1 N30 L50"
    Boot(7);
    MapWith(level, 3);
    if (HasFatalFailure()) return;
    game.Step(3);
    auto [hx, hy] = Gui(level + 1);
    Click(hx, hy);
    ASSERT_TRUE(game.StepToRoom(LevelRoom(level), 10));
    ASSERT_TRUE(StepUntil([&] { return Control(v::race) == Value(1); }, 20));
    game.Step(2);
    std::string k = keys ? keys : "R150";
    size_t p = 0;
    int frame = 0;
    // Looks the car up afresh on each call and gives -1 once its instance is gone, so a printed -1
    // can mean no car and not a position.
    auto car = [&](VarId var) {
        Frame f("test", nullptr, nullptr);
        Value c = global[g::player][0];
        return b::instance_exists(c) ? Value(at(c)[var]).Real() : -1.0;
    };
    int held = 0;
    while (p < k.size()) {
        while (p < k.size() && k[p] == ' ') ++p;
        if (p >= k.size()) break;
        char c = k[p++];
        // atoi stops at the space after the digits; a letter with no number gives 0, which still
        // changes the held key below but steps no frames.
        int n = atoi(k.c_str() + p);
        while (p < k.size() && k[p] != ' ') ++p;
        int want = c == 'R' ? 68 : c == 'L' ? 65 : 0;
        // X holds 68 until the car's x reaches the number. The 600 is counted over the whole
        // script, not this token, and it also ends the wait when the car is gone and x stays at
        // -1.
        if (c == 'X') { int tx = n; while (car(v::x) < tx && frame < 600) { if (held != 68) { if (held) game.KeyUp(held); game.KeyDown(68); held = 68; } game.Step(1); ++frame; } printf("X reached at f%d\n", frame); continue; }
        // The tap leaves the held key alone, so a direction carries on through it; the number
        // after the letter is ignored.
        if (c == 'J') { game.KeyDown(32); game.Step(1); game.KeyUp(32); frame++; continue; }
        if (c == 'S') { game.KeyDown(83); game.Step(1); game.KeyUp(83); frame++; continue; }
        // Keys change only when the direction does, so "R50 R50" is one unbroken press of 100
        // frames.
        if (want != held) { if (held) game.KeyUp(held); if (want) game.KeyDown(want); held = want; }
        for (int i = 0; i < n; ++i) {
            game.Step(1); ++frame;
            if (frame % 5 == 0)
                printf("f%d pt=%.0f t=%.2f x=%.0f y=%.0f rot=%.0f spd=%.1f cp=%g fin=%g\n", frame, Value(Global(g::passedtime)).Real(), Value(Global(g::temptime)[0]).Real(), car(v::x), car(v::y), car(v::phy_rotation), car(v::phy_speed),
                       Value(Global(g::mycheckpoint)[0]).Real(), Value(Global(g::finished)[0]).Real());
        }
    }
}
}  // namespace
}  // namespace campaign_test
namespace campaign_test {
namespace {
// BLV picks the level here, and the letters differ from those of the drive script: S is 16 and D
// is 83.
TEST_F(Explore, Build) {
    const char* lv = getenv("BLV");
    if (!lv) GTEST_SKIP();
    int level = atoi(lv);
    Boot(7);
    MapWith(level, 3);
    if (HasFatalFailure()) return;
    game.Step(3);
    auto [hx, hy] = Gui(level + 1);
    Click(hx, hy);
    ASSERT_TRUE(game.StepToRoom(LevelRoom(level), 10));
    ASSERT_TRUE(StepUntil([&] { return Control(v::race) == Value(1); }, 20));
    game.Step(2);
    game.KeyTap(13);
    game.Step(2);
    // Held across the whole wait for the build flag, and let go before the assertion so that a
    // failed wait does not leave it down.
    game.KeyDown(16);
    bool built = StepUntil([&] { return Control(v::build) == Value(1); }, 300);
    game.KeyUp(16);
    ASSERT_TRUE(built);
    auto show = [&](int f) {
        Frame fr("test", nullptr, nullptr);
        Value c = global[g::player][0];
        printf("f%d copter %.0f,%.0f st=%g inv=%g |", f, Value(at(c)[v::x]).Real(), Value(at(c)[v::y]).Real(), Value(at(c)[v::playerstate]).Real(),
               Value(s::qs_list_size(global[g::partslist][0])).Real());
        for (ObjectId o : {o::obj_crate, o::obj_toolbox}) {
            TSL_WITH(o) { printf(" %s %.0f,%.0f", o.index == o::obj_crate.index ? "crate" : "tool", Value(target::self[v::x]).Real(), Value(target::self[v::y]).Real()); }
        }
        // The loop body runs once per placer, so these fields are missing from the line while none
        // exists.
        TSL_WITH(o::obj_trackpart_placer) { printf(" placer %.0f,%.0f free=%g cat=%g part=%g", Value(target::self[v::x]).Real(), Value(target::self[v::y]).Real(), Value(target::self[v::free]).Real(), Value(target::self[v::cat]).Real(), Value(target::self[v::part]).Real()); }
        printf("\n");
    };
    const char* keys = getenv("KEYS");
    std::string k = keys ? keys : "N200";
    size_t p = 0; int frame = 0;
    while (p < k.size()) {
        while (p < k.size() && k[p] == ' ') ++p;
        if (p >= k.size()) break;
        char c = k[p++];
        int n = atoi(k.c_str() + p);
        while (p < k.size() && k[p] != ' ') ++p;
        int key = c == 'R' ? 68 : c == 'L' ? 65 : c == 'U' ? 87 : c == 'D' ? 83 : c == 'E' ? 69 : c == '>' ? 39 : c == '<' ? 37 : c == 'T' ? 82 : c == 'F' ? 70 : c == 'S' ? 16 : 0;
        // Every token presses and releases its own key, so keys never overlap and "R50 R50" is two
        // presses. A letter not listed, such as N, presses nothing and just lets the frames pass.
        if (key) game.KeyDown(key);
        for (int i = 0; i < n; ++i) { game.Step(1); ++frame; if (frame % 10 == 0) show(frame); }
        if (key) game.KeyUp(key);
    }
    // One more frame after the last key is up, so the end state is shown whatever the length: "R20
    // N5" prints f10, f20 and f26.
    game.Step(1); show(frame + 1);
}
}  // namespace
}  // namespace campaign_test
#include "campaign_drive.h"
#include "harness/call_builtin.h"
namespace campaign_test {
namespace {
class ExploreDrive : public CampaignDrive {};
TEST_F(ExploreDrive, Build5) {
    if (!getenv("B5")) GTEST_SKIP();
    WalkIn(5, 7);
    if (HasFatalFailure()) return;
    ToTheBuildRound();
    if (HasFatalFailure()) return;
    CatchTheCrates();
    if (HasFatalFailure()) return;
    printf("inventory %d copter %.0f %.0f\n", InventorySize(), CarVar(v::x), CarVar(v::y));
    Place({0, 1200, 1656});
    Place({0, 1488, 1656, 1});
    printf("inventory %d\n", InventorySize());
    EndTheBuildRound();
    if (HasFatalFailure()) return;
    {
        // The frame lives only in this block, so it is closed again before the race steps the
        // game.
        Frame fr("test", nullptr, nullptr);
        printf("racestart %g pause %g playerpause %g race %g build %g tryagain %g buildchoice %g quiting %g\n", Value(global[g::racestart][0]).Real(), Value(global[g::pause]).Real(), Value(global[g::playerpause]).Real(),
            Value(o::obj_control[v::race]).Real(), Value(o::obj_control[v::build]).Real(), Value(o::obj_control[v::tryagain]).Real(), Value(o::obj_control[v::buildchoice]).Real(), Value(o::obj_control[v::quiting]).Real());
    }
    std::vector<Leg> legs = {{1}};
    CampaignRun run = Race(&legs, 20);
    printf("finished %d time %.2f stars %g trail %s\n", run.finished, run.finishtime, run.stars, run.trail.c_str());
}
}
}
namespace campaign_test {
namespace {
// Only the presence of these variables counts, so BAN=0 turns the test on too. BAN2 adds the build
// round and a race; without it just the state after walking in is printed.
TEST_F(ExploreDrive, Banana) {
    if (!getenv("BAN")) GTEST_SKIP();
    WalkIn(7, 7, getenv("WIN") != nullptr);
    if (IsSkipped() || HasFatalFailure()) return;
    if (getenv("NODRAW")) { Frame frame("test", nullptr, nullptr); harness::CallBuiltin("draw_enable_drawevent", false); }
    // Counts the density entries above zero at a named moment; comparing the counts from stage to
    // stage shows between which two of them the banana changed.
    auto dens = [&](const char* when) {
        Frame frame("test", nullptr, nullptr);
        Value ban = b::instance_find(o::obj_destruct_banana, 0);
        int d = 0;
        for (int g = 0; g < 400; ++g) if (Value(at(ban)[v::density][g]).Real() > 0) ++d;
        printf("%s: density %d sculpted %g mask %g\n", when, d, Value(at(ban)[v::sculpted]).Real(), Value(at(ban)[v::mask_index]).Real());
    };
    if (getenv("BAN2")) { dens("start"); ToTheBuildRound(); dens("build"); CatchTheCrates(); dens("crates"); game.Step(40); dens("later"); EndTheBuildRound(); dens("race"); game.Step(40); dens("race+40");
        std::vector<Leg> legs = {{.dir = -1, .pastX = 400}, {.dir = 1}};
        CampaignRun run = Race(&legs, 12); dens("after race"); printf("%s\n", run.trail.c_str()); }
    // Opened after the last game step, and kept to the end of the test for the reads below.
    Frame frame("test", nullptr, nullptr);
    Value ban = b::instance_find(o::obj_destruct_banana, 0);
    auto t = at(ban);
    printf("banana at %g,%g w %g h %g csize %g phy %s\n", Value(t[v::x]).Real(), Value(t[v::y]).Real(), Value(t[v::width]).Real(), Value(t[v::height]).Real(), Value(t[v::csize]).Real(), is_undefined(t[v::phy_active]) ? "none" : "yes");
    int n = 0, d = 0;
    // The two counts are independent: an entry can add to both, and a negative bindfix counts as
    // not bound.
    for (int g = 0; g < 400; ++g) { if (Value(t[v::density][g]).Real() > 0) ++d; if (Value(t[v::bindfix][g]).Real() >= 0) ++n; }
    printf("density>0 %d bound %d; collision_point mid: %g\n", d, n, Value(b::instance_position(2160, 1700, o::obj_destruct_banana)).Real());
}
}
}
