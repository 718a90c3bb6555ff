// The drops: the party body's crate count, categories, parts and points; the tank game's two
// batches; the campaign's fixed crates; one seed giving one drop; and the calls the bodies refuse.
#include "crate_room.h"

namespace crates_test {
namespace {

// Runs the scripts that drop crates under different rules, seeds and levels, and checks how many
// crates come, what they hold and where they start. Each case clears the previous crates, sets the
// globals the drop reads, runs the drop and then takes a snapshot of the crates. The globals must
// be set before the drop, since nothing is worked out again afterwards. Snapshots are compared
// whole to show that a seed decides the entire drop. The last test sends arguments and senders
// that must be turned away, and expects no crate and one warning for each.
class Drops : public CrateRoom {
protected:
    void TearDown() override {
        // The terrain stand-in goes without its events: a bare parent has no grid to free.
        if (terrain != -4) b::instance_destroy(terrain, false);
        // Several tests switch the tank flag on and leave it on, so it is put back here before the
        // base class cleans up.
        global[g::tankgame] = 0;
        CrateRoom::TearDown();
    }
    // Sets the number the drop reads and creates no helicopters.
    static void Players(int n) { global[g::playercount] = n; }
    // Destructible terrain for the toolbox draw to see; no step runs while it stands.
    void Terrain() { terrain = b::instance_create_layer(3000, 2000, "instances", o::obj_destruct_parent); }
    // -4 is GameMaker's noone, meaning that this test placed no terrain and the teardown has none
    // to remove.
    Value terrain = -4;
};

TEST_F(Drops, CountsByMode) {
    struct Case {
        const char* mode;
        int players, extra, tank;
        size_t expected;
    };
    // Players and extras add up, 3 + 2 = 5, except in hotseat, where the extras count only with
    // the tank flag on. A negative extra takes crates away, so 2 - 2 drops none.
    const Case cases[] = {
        {"farfaraway", 3, 2, 0, 5},
        {"alltogether", 3, 2, 0, 5},
        {"hotseat", 3, 2, 0, 3},
        {"hotseat", 3, 2, 1, 5},   // the tank flag counts per player
        {"farfaraway", 2, -2, 0, 0},
    };
    for (const Case& c : cases) {
        ClearCrates();
        global[g::gamemode] = c.mode;
        global[g::tankgame] = c.tank;
        global[g::extracrates] = c.extra;
        Players(c.players);
        Drop(7, 1920);
        std::vector<CrateSeen> drop = Crates();
        EXPECT_EQ(drop.size(), c.expected) << c.mode << " tank " << c.tank;
        // The count is written even when it is 0, so a value from the case before cannot linger.
        EXPECT_EQ(global[g::cratecount], Value((double)c.expected)) << c.mode;
        for (size_t i = 0; i < drop.size(); ++i) EXPECT_EQ(drop[i].index, (double)i) << c.mode;
    }
}

TEST_F(Drops, CategoriesPartsAndPoints) {
    Players(4);
    global[g::extracrates] = 4;
    struct Case {
        const char* what;
        int round, easy, perCrate;
        std::vector<int> allowed;
    };
    // The rules passed below always name categories 3 and 4. While the round is no later than the
    // easy setting, the drop uses a gentler set instead: {0, 1} in round 1 and {0, 1, 2, 5} in
    // round 2. After that the rules' own categories apply, as in round 2 with easy 1.
    const Case cases[] = {
        {"round 1, easy 1", 1, 1, 3, {0, 1}},
        {"round 2, easy 1", 2, 1, 3, {3, 4}},
        {"round 2, easy 2", 2, 2, 3, {0, 1, 2, 5}},
        {"round 3, easy 2", 3, 2, 0, {3, 4}},
    };
    for (const Case& c : cases) {
        ClearCrates();
        Rules({3, 4}, c.perCrate);
        global[g::current_gameround] = c.round;
        global[g::easycrates] = c.easy;
        Drop(99, 1920);
        std::vector<CrateSeen> drop = Crates();
        // Four players and four extra crates make eight.
        ASSERT_EQ(drop.size(), 8u) << c.what;
        for (const CrateSeen& crate : drop) {
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), (int)crate.cat), c.allowed.end())
                << c.what << ": " << crate;
            // A fixed number in the rules is used as it is; 0 leaves the number to a draw from 1
            // to 4.
            if (c.perCrate) EXPECT_EQ(crate.mp, c.perCrate) << c.what;
            else EXPECT_TRUE(crate.mp >= 1 && crate.mp <= 4) << c.what << ": " << crate;
            for (size_t j = 0; j < crate.parts.size(); ++j)
                EXPECT_EQ(Value(crate.objects[j]), global[g::trackpart][crate.cat][crate.parts[j]]) << c.what;
            // The limits across are exclusive, while those for the height include both ends.
            EXPECT_GT(crate.x, -200) << c.what;
            EXPECT_LT(crate.x, 3840 + 200) << c.what;
            EXPECT_GE(crate.y, -1500) << c.what;
            EXPECT_LE(crate.y, -200) << c.what;
            EXPECT_EQ(crate.y, std::floor(crate.y)) << c.what;
        }
    }
}

// A crate falls from the centre plus irandom_range(-1000, 1000) across and irandom_range(-1500,
// -200) high, the drop's first draws after its seed: the first crate lies where the seed's first
// two draws put it. (With the centre at 1920 no draw falls outside the band to be redrawn.)
TEST_F(Drops, TheFirstCrateFallsFromTheSeedsFirstDraws) {
    Players(1);
    for (double seed : {0.0, 7.0, 99.0, 12345.0, 4294967295.0}) {
        ClearCrates();
        Drop(seed, 1920);
        std::vector<CrateSeen> drop = Crates();
        ASSERT_EQ(drop.size(), 1u) << seed;
        // Seeding the generator again replays the drop's draws from the start. The snapshot is
        // already taken, and x must be drawn before y, as in the drop, or the two would get each
        // other's numbers.
        b::random_set_seed(b::int64(seed));
        const double x = 1920 + b::irandom_range(-1000, 1000).Real();
        const double y = b::irandom_range(-1500, -200).Real();
        EXPECT_EQ(drop[0].x, x) << "seed " << seed;
        EXPECT_EQ(drop[0].y, y) << "seed " << seed;
    }
}

// Centres at the room's edges keep the band; one far outside it stops redrawing after 10,000
// tries, at the same last point on every peer.
TEST_F(Drops, TheBandAndTheBoundedRedraw) {
    // With the 20 extras this gives 24 crates per centre, enough for many draws to miss the band.
    // Around centre 0 they run from -1000 to 1000, and those at -200 or below have to be drawn
    // again.
    Players(4);
    global[g::extracrates] = 20;
    for (double centre : {0.0, 3840.0}) {
        ClearCrates();
        Drop(5, centre);
        for (const CrateSeen& c : Crates()) {
            EXPECT_GT(c.x, -200) << centre;
            EXPECT_LT(c.x, 3840 + 200) << centre;
        }
    }
    global[g::extracrates] = 0;
    std::vector<std::vector<CrateSeen>> runs;
    for (int run = 0; run < 2; ++run) {
        ClearCrates();
        // Every draw here lands between 99000 and 101000, so no redraw can reach the band and only
        // the limit on tries ends the loop.
        Drop(5, 100000);
        runs.push_back(Crates());
    }
    ASSERT_EQ(runs[0].size(), 4u);
    EXPECT_EQ(runs[0], runs[1]);
    for (const CrateSeen& c : runs[0]) EXPECT_TRUE(c.x >= 99000 && c.x <= 101000) << c;
}

// The toolbox draw needs destructible terrain: without it no toolbox ever comes.
TEST_F(Drops, ToolboxesOnlyWithDestructibleTerrain) {
    Players(4);
    global[g::extracrates] = 4;
    int toolboxes = 0;
    // Forty drops of eight crates give 320 chances for a toolbox, and not one may appear.
    for (double seed = 0; seed < 40; ++seed) {
        ClearCrates();
        Drop(seed, 1920);
        toolboxes += (int)Value(b::instance_number(o::obj_toolbox)).Real();
    }
    EXPECT_EQ(toolboxes, 0);
    Terrain();
    // Stops at the first seed that yields a toolbox, as one is enough to show that the terrain
    // makes the difference.
    for (double seed = 0; seed < 40 && toolboxes == 0; ++seed) {
        ClearCrates();
        Drop(seed, 1920);
        toolboxes += (int)Value(b::instance_number(o::obj_toolbox)).Real();
        for (const CrateSeen& c : Crates()) {
            if (c.object != o::obj_toolbox.index) continue;
            // The controller's crate array is addressed by the crate's index, and a toolbox has to
            // take its place there just as a crate does.
            Value kept = o::obj_control[v::crate][(int)c.index];
            EXPECT_EQ(Value(at(kept)[v::object_index]), Value(o::obj_toolbox.index));
            EXPECT_EQ(Value(at(kept)[v::index]), Value(c.index));
        }
    }
    EXPECT_GT(toolboxes, 0) << "one crate in 2n + 2t + 1 is a toolbox";
}

// The same seed gives the same drop, for both bodies; a seed of 0 and of 2^32 - 1 are both seeds.
TEST_F(Drops, OneSeedOneDrop) {
    Players(3);
    global[g::extracrates] = 2;
    // The terrain lets toolboxes into the draw, so the comparison covers that choice too.
    Terrain();
    for (double seed : {0.0, 12345.0, 4294967295.0}) {
        std::vector<std::vector<CrateSeen>> runs;
        for (int run = 0; run < 2; ++run) {
            ClearCrates();
                Drop(seed, 1500);
            runs.push_back(Crates());
        }
        EXPECT_EQ(runs[0].size(), 5u) << seed;
        EXPECT_EQ(runs[0], runs[1]) << seed;
    }
    global[g::currentlevel] = 7;
    std::vector<std::vector<CrateSeen>> runs;
    for (int run = 0; run < 2; ++run) {
        ClearCrates();
        TankDrop(4242);
        runs.push_back(Crates());
    }
    // Two batches of one crate per player: 3 + 3.
    EXPECT_EQ(runs[0].size(), 6u);
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(Drops, TheTankGamesBatches) {
    global[g::tankgame] = 1;
    // A value that no case expects, so the check after the first drop shows that the drop itself
    // wrote the count.
    global[g::cratecount] = 9;
    struct Case {
        int players, arena;
        size_t crates;
    };
    // The crates come to twice the players, one batch for building and one for the arena. Arena 17
    // still gets its second batch, though those crates are empty.
    const Case cases[] = {{1, 2, 2}, {4, 6, 8}, {2, 17, 4}, {4, 14, 8}};
    for (const Case& c : cases) {
        ClearCrates();
        Players(c.players);
        global[g::currentlevel] = c.arena;
        TankDrop(31337);
        std::vector<CrateSeen> drop = Crates();
        ASSERT_EQ(drop.size(), c.crates) << c.players << " players";
        // The stored count covers a single batch: with four players it is 4 while eight crates
        // exist.
        EXPECT_EQ(global[g::cratecount], Value(c.players));
        for (const CrateSeen& crate : drop) {
            EXPECT_TRUE(crate.x >= 100 && crate.x <= 3840 - 100) << crate;
            EXPECT_TRUE(crate.y >= 0 && crate.y <= 150) << crate;
            // Indices below the player count belong to the building batch, and the rest to the
            // arena batch. With four players these are 0 to 3 and 4 to 7.
            if (crate.index < c.players) {
                // A building crate: two platforms or two ramps.
                EXPECT_EQ(crate.mp, 2) << crate;
                EXPECT_TRUE(crate.cat == 0 || crate.cat == 1) << crate;
                for (size_t k = 0; k < 2; ++k)
                    EXPECT_EQ(Value(crate.objects[k]), global[g::trackpart][crate.cat][crate.parts[k]]);
            } else if (c.arena == 17) {
                EXPECT_EQ(crate.mp, 0) << "an arena past the table gives empty crates";
                EXPECT_EQ(crate.cat, -1);
            } else {
                EXPECT_EQ(crate.mp, 1) << crate;
                if (c.arena == 2) {
                    EXPECT_EQ(crate.objects[0], o::obj_forcefield.index);
                }
                if (c.arena == 6) {
                    EXPECT_EQ(crate.objects[0], o::obj_rotator.index);
                }
                if (c.arena == 14) {
                    EXPECT_TRUE(crate.objects[0] == o::obj_thundercloud.index || crate.objects[0] == o::obj_ufo.index ||
                                crate.objects[0] == o::obj_boxglove.index)
                        << crate;
                }
            }
        }
    }
}

// Arena 3 gives an oil barrel about twice as often as a football.
TEST_F(Drops, ArenaThreeWeights) {
    global[g::tankgame] = 1;
    Players(4);
    global[g::currentlevel] = 3;
    int barrels = 0, balls = 0;
    for (double seed = 0; seed < 150; ++seed) {
        ClearCrates();
        TankDrop(seed);
        for (const CrateSeen& c : Crates()) {
            // The first four are building crates and have no part in the arena's weights.
            if (c.index < 4) continue;
            barrels += c.objects[0] == o::obj_oilbarrel.index;
            balls += c.objects[0] == o::obj_football.index;
        }
    }
    // 150 seeds with four arena crates each make 600, and the sum also shows that arena 3 gives
    // nothing but these two objects.
    EXPECT_EQ(barrels + balls, 600);
    // An exact two to one would be 400 barrels and 200 balls. The margin accepts about 374 to 420
    // barrels, and since the seeds are fixed the result is the same on each run.
    EXPECT_NEAR((double)barrels / balls, 2.0, 0.35);
}

// The campaign's drops: fixed instances per level, numbered and filled by the table.
TEST_F(Drops, CampaignLevels) {
    struct Case {
        int level;
        size_t crates, toolboxes;
        bool samePoint;
    };
    const Case cases[] = {{0, 0, 0, false},  {5, 1, 0, false},  {6, 0, 2, false},  {15, 2, 0, true},
                          {25, 2, 0, true},  {26, 2, 0, true},  {27, 2, 0, true},  {28, 2, 0, true},
                          {29, 2, 0, true},  {30, 2, 0, true},  {8, 3, 0, false},  {21, 0, 1, false},
                          {41, 0, 0, false}, {43, 0, 0, false}};
    for (const Case& c : cases) {
        ClearCrates();
        // The script runs as the controller, which is also where the crates it makes are looked up
        // below.
        TSL_WITH(o::obj_control) { s::scr_drop_crates_sp(c.level, 0); }
        EXPECT_EQ(Value(b::instance_number(o::obj_crate)), Value((double)c.crates)) << "level " << c.level;
        EXPECT_EQ(Value(b::instance_number(o::obj_toolbox)), Value((double)c.toolboxes)) << "level " << c.level;
        if (c.level == 21) {
            EXPECT_EQ(Value(at(b::instance_find(o::obj_toolbox, 0))[v::index]), Value(-1))
                << "its toolbox keeps the index its own create event gives it";
            // That toolbox stays outside the numbering from 0, so the checks below would not hold
            // for it.
            continue;
        }
        std::vector<CrateSeen> drop = Crates();
        for (size_t i = 0; i < drop.size(); ++i) {
            // Crates and toolboxes share one numbering: the two toolboxes of level 6 are 0 and 1.
            EXPECT_EQ(drop[i].index, (double)i) << "level " << c.level;
            // Allows up to 400 to either side of the centre, 1520 to 2320 in whole numbers.
            EXPECT_TRUE(drop[i].x > 1920 - 401 && drop[i].x < 1920 + 401) << drop[i];
            // Only plain crates are checked for one part per place; toolboxes are passed over.
            if (drop[i].object == o::obj_crate.index) {
                EXPECT_EQ(drop[i].parts.size(), (size_t)drop[i].mp);
            }
        }
        if (c.samePoint) {
            ASSERT_EQ(drop.size(), 2u);
            EXPECT_EQ(drop[0].x, drop[1].x) << "level " << c.level;
            EXPECT_EQ(drop[0].y, drop[1].y) << "level " << c.level;
        }
        if (c.level == 5) {
            EXPECT_EQ(drop[0].mp, 3);
            EXPECT_EQ(drop[0].cat, 5);
            EXPECT_EQ(drop[0].parts, (std::vector<double>{0, 0, 0}));
            // With this level's single crate the controller holds the instance itself, not an
            // array of crates as after a party drop.
            EXPECT_EQ(Value(o::obj_control[v::crate]), Value(b::instance_find(o::obj_crate, 0)));
        }
        if (c.level == 6) {
            EXPECT_EQ(drop[1].index, 1);
        }
    }
}

// Calls a peer should not send, or that name what the body cannot use, change nothing and leave
// one warning line.
TEST_F(Drops, RefusedCalls) {
    Players(2);
    struct Case {
        const char* what;
        int body;
        std::vector<Value> args;
    };
    // Seeds run from 0 to 2^32 - 1. 4294967295 is accepted in the tests above, and 4294967296 is
    // the first one too large.
    const Case cases[] = {
        {"606 without arguments", si::__lf_scr_spawn_crates_1, {}},
        {"606 with a text seed", si::__lf_scr_spawn_crates_1, {Value("1"), Value(1920)}},
        {"606 with a negative seed", si::__lf_scr_spawn_crates_1, {Value(-1), Value(1920)}},
        {"606 with a seed past 2^32", si::__lf_scr_spawn_crates_1, {Value(4294967296.0), Value(1920)}},
        {"606 with a centre that is no number", si::__lf_scr_spawn_crates_1, {Value(1), Value("x")}},
        {"607 with a fraction", si::__lf_scr_spawn_crates_tankgame_1, {Value(0.5)}},
        {"607 without arguments", si::__lf_scr_spawn_crates_tankgame_1, {}},
    };
    for (const Case& c : cases) {
        ClearCrates();
        std::string out = harness::CaptureConsole([&] {
            // The number of arguments is part of what is tested, so each case is called with
            // exactly as many as it lists.
            switch (c.args.size()) {
            case 0: CallScriptIndex(c.body); break;
            case 1: CallScriptIndex(c.body, c.args[0]); break;
            default: CallScriptIndex(c.body, c.args[0], c.args[1]); break;
            }
        });
        EXPECT_EQ(harness::CountOf(out, "[RPC:Warn] "), 1) << c.what << ": " << out;
        // Counting the parent object takes in the kinds of crate derived from it, not just the
        // plain one.
        EXPECT_EQ(Value(b::instance_number(o::obj_crate_parent)), Value(0)) << c.what;
    }
    // Online, only the server's drop counts.
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_server_uid] = 1;
    // The sender, 2, differs from the server, 1, which is what makes both bodies refuse.
    global[g::g_rpc_sender] = 2;
    for (int body : {si::__lf_scr_spawn_crates_1, si::__lf_scr_spawn_crates_tankgame_1}) {
        std::string out = harness::CaptureConsole([&] { CallScriptIndex(body, 5, 1920); });
        EXPECT_EQ(harness::CountOf(out, "[RPC:Warn] "), 1) << body;
        EXPECT_EQ(Value(b::instance_number(o::obj_crate_parent)), Value(0)) << body;
    }
    // Only the sender changes before the party body is called again with the same arguments, and
    // now its two crates, one per player, arrive.
    global[g::g_rpc_sender] = 1;
    CallScriptIndex(si::__lf_scr_spawn_crates_1, 5, 1920);
    EXPECT_EQ(Value(b::instance_number(o::obj_crate)), Value(2)) << "the server's drop";
    // The fixture's own teardown does not reset this flag, so the test turns it off itself.
    global[g::g_rpc_net_is_active] = 0;
}

}  // namespace
}  // namespace crates_test
