// A seeded party build round: the controller's drops, each by crate rules of one category, hand
// player 0 a part of every category the rules cover; the player opens each crate and puts its
// part down with the place action, and the round ends when its clock runs out.
#include "crate_room.h"
#include "harness/pending_script.h"

namespace crates_test {
namespace {

constexpr int kPlace = 69;
constexpr int kRoom = 7;   // the players' empty room, here the match's room

// The parts of each category the crate rules cover, as the catalogue numbers them.
constexpr int kPartsOf[6] = {11, 9, 13, 12, 8, 4};

// The parts the creation body sets up by their target rather than by a body rotation.
bool TargetForm(int cat, int part) {
    const int forms[][2] = {{3, 5}, {2, 3}, {5, 1}, {5, 3}, {2, 9}, {4, 5}, {0, 8}, {0, 9}};
    for (const auto& f : forms)
        if (f[0] == cat && f[1] == part) return true;
    return false;
}

class CrateMatch : public CrateRoom {
protected:
    void TearDown() override {
        game.KeyUp(kPlace);
        CrateRoom::TearDown();
    }

    // Crate rules of one category: every part of it, each once, one part a crate. The hand of
    // god takes a placed part back instead of putting one down, so the tools leave it out.
    static void OnlyCategory(int cat) {
        Rules({cat}, 1);
        Value parts = s::qs_list_create();
        for (int p = 0; p < kPartsOf[cat]; ++p)
            if (cat != 5 || p != 2) s::qs_list_add(parts, p);
        global[g::cratepart_list][cat] = parts;
    }

    static Value Control() { return b::instance_find(o::obj_control, 0); }
};

TEST_F(CrateMatch, APartOfEveryCategoryIsPlacedAndTheRoundEnds) {
    Value heli = Join(0, 400, 300, 2);
    Value hud = MakeHud(0);
    Value control = Control(), first = -4;
    auto c = at(control);
    c[v::build] = 1;
    c[v::race] = 0;
    c[v::turntime] = 60;
    ASSERT_EQ(global[g::playercount], Value(1));
    ASSERT_EQ(global[g::extracrates], Value(0));

    for (int cat = 0; cat < 6; ++cat) {
        const std::string what = "category " + std::to_string(cat);
        OnlyCategory(cat);
        // The round's drop: one crate for the one player.
        Perform(control, k::ev_alarm, 5);
        ASSERT_EQ(global[g::cratecount], Value(1)) << what;
        Value crate = c[v::crate][0];
        ASSERT_TRUE(Exists(crate)) << what;
        CrateSeen seen = See(crate);
        ASSERT_EQ(seen.object, o::obj_crate.index) << what;
        ASSERT_EQ(seen.cat, cat) << what;
        ASSERT_EQ(seen.mp, 1) << what;
        ASSERT_GE(seen.parts[0], 0) << what;
        ASSERT_LT(seen.parts[0], kPartsOf[cat]) << what;
        EXPECT_EQ(Value(seen.objects[0]), global[g::trackpart][cat][seen.parts[0]]) << what;

        // The helicopter touches the crate: its part joins the inventory and the crate goes.
        TSL_WITH(crate) { s::scr_open_crate(heli); }
        EXPECT_FALSE(Exists(crate)) << what;
        std::vector<double> held = Inventory(0);
        ASSERT_EQ(held.size(), 1u) << what;
        EXPECT_EQ(held[0], seen.objects[0]) << what;

        // Over a spot of its own the player takes the part up and puts it down; the magic wand
        // is aimed at the first part placed.
        const bool wand = cat == 5 && seen.parts[0] == 1;
        if (wand) Hover(heli, Value(at(first)[v::x]).Real() - 144, Value(at(first)[v::y]).Real());
        else Hover(heli, 400 + 600 * cat, 300);
        Choose(hud, 0);
        Frames(2);
        Value placer = PlacerOf(hud);
        ASSERT_TRUE(Exists(placer)) << what;
        ASSERT_EQ(Value(at(placer)[v::free]), Value(1)) << what << " part " << seen.parts[0] << ": the spot is free";
        sends->calls.clear();
        game.KeyDown(kPlace);
        Frames(1);
        game.KeyUp(kPlace);
        Frames(1);
        ASSERT_EQ(sends->Of(533).size(), 1u) << what << ": one creation call";
        Value placed = at(hud)[v::placepart];
        ASSERT_TRUE(Exists(placed)) << what;
        auto p = at(placed);
        EXPECT_EQ(Value(p[v::object_index]), Value(seen.objects[0])) << what;
        EXPECT_EQ(Value(p[v::cat]), Value(cat)) << what;
        EXPECT_EQ(Value(p[v::part]), Value(seen.parts[0])) << what;
        // A part set up in the physics form stands on its body, unturned.
        if (!TargetForm(cat, (int)seen.parts[0])) {
            EXPECT_EQ(Value(p[v::phy_rotation]), Value(0)) << what;
        }
        EXPECT_TRUE(Inventory(0).empty()) << what;
        if (cat == 0) first = placed;
        if (wand) {
            EXPECT_EQ(Value(p[v::prt]), first) << what;
        }
    }
    // Tools are not counted.
    EXPECT_EQ(global[g::partsplaced][0], Value(5));

    // The clock runs out in the match's room: the dispatcher ends the build round and the race
    // start follows half a second later. The controller's round banners and clocks (drawn while it
    // is visible) come with the HUD and the party race rounds with the race modes: each frame
    // announces those still to come.
    global[g::gameroom] = kRoom;
    c[v::turntime] = 1;
    const char* drawn[] = {"scr_draw_level_title", "scr_gui_build_time", "scr_gui_buildstart", "scr_gui_racestart",
                           "scr_gui_race_time"};
    bool ended = false, started = false;
    for (int frame = 0; frame < 90 && !started; ++frame) {
        ended = ended || Value(c[v::alarm][1]) != -1;
        started = c[v::alarm][1] == 1;   // it goes off in this frame
        if (started && harness::Pending("scr_ffa_start_raceround"))
            game.ExpectError("not implemented: scr_ffa_start_raceround");
        for (const char* script : drawn)
            if (Value(c[v::visible]) && harness::Pending(script))
                game.ExpectError(std::string("not implemented: ") + script);
        Frames(1);
    }
    EXPECT_TRUE(ended) << "the build round ended";
    EXPECT_TRUE(started) << "the race start ran";
    EXPECT_EQ(c[v::turntime], Value(0));
    EXPECT_EQ(c[v::build], Value(1)) << "the build phase lasts until the race round starts";
}

}  // namespace
}  // namespace crates_test
