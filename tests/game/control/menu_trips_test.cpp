// A match left for the main menu and a level entered again, over and over, with the level's props,
// hazards, pickups, effects and shots standing in it: each trip gives back what the rooms it left
// made (the room's end takes its instances without their destroy events), so the game holds as
// much after the fifth trip as after the first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/particles.h"
#include "audio/audio.h"
#include "data/ds_table.h"
#include "game_code.h"
#include "harness/game_harness.h"

namespace control_test {
namespace {

using namespace tsl;

constexpr int kMenuRoom = 1;
constexpr int kLevelRoom = 7;   // rm_empty

// What a trip could leave behind: the game's lists, maps and priority queues, its particle types
// and emitters, and its sound emitters.
struct Held {
    int lists = 0, maps = 0, priorities = 0, partTypes = 0, partEmitters = 0, soundEmitters = 0;
    static Held Now() {
        Held h;
        auto live = [](const auto& table) {
            int n = 0;
            for (int i = 0; i < table.count; ++i) n += table.slots[i] != nullptr;
            return n;
        };
        h.lists = live(g_DsLists);
        h.maps = live(g_DsMaps);
        h.priorities = live(g_DsPriorities);
        h.partTypes = ParticleType_CountInUse();
        h.partEmitters = ParticleEmitter_CountInUse();
        // A freed emitter keeps its place for the next one made: the live ones are counted.
        for (int id = 0; id < Audio_EmitterCount(); ++id) h.soundEmitters += Audio_EmitterExists(id);
        return h;
    }
    bool operator==(const Held&) const = default;
    friend void PrintTo(const Held& h, std::ostream* os) {
        *os << "lists " << h.lists << ", maps " << h.maps << ", priority queues " << h.priorities
            << ", particle types " << h.partTypes << ", particle emitters " << h.partEmitters << ", sound emitters "
            << h.soundEmitters;
    }
};

// The kinds of object that make a sound emitter of their own (and the snowman's a particle
// emitter too), as a level, its pickups and a match's effects and shots place them.
struct Kind {
    const char* name;
    ObjectId object;
};
#define KIND(n) {#n, o::n}
const Kind kKinds[] = {
    KIND(obj_forcefield), KIND(obj_hammer), KIND(obj_hammer_flip), KIND(obj_tree), KIND(obj_crate),
    KIND(obj_gold_monkey), KIND(obj_toolbox), KIND(obj_gunammo_box), KIND(obj_shield_box), KIND(obj_repair_kit),
    KIND(obj_lightning), KIND(obj_debris), KIND(obj_fishbone), KIND(obj_smalldebris), KIND(obj_explosion),
    KIND(obj_fire), KIND(obj_particle_rain), KIND(obj_particle_water), KIND(obj_ape), KIND(obj_goo), KIND(obj_goo_l),
    KIND(obj_goocanon), KIND(obj_ufo), KIND(obj_spring_platform), KIND(obj_cloud), KIND(obj_cloud_destroy),
    KIND(obj_elevator), KIND(obj_flip), KIND(obj_sucker), KIND(obj_plane), KIND(obj_raincloud), KIND(obj_rocket),
    KIND(obj_rotator), KIND(obj_glassblock), KIND(obj_bbq), KIND(obj_coal), KIND(obj_barrel_explosion),
    KIND(obj_fishtank), KIND(obj_ball_explo), KIND(obj_diamond), KIND(obj_football), KIND(obj_halflog), KIND(obj_log),
    KIND(obj_log_vert), KIND(obj_oilbarrel), KIND(obj_snowman), KIND(obj_snowman_head), KIND(obj_snowman_part_head),
    KIND(obj_tankdebris1), KIND(obj_tankbomb), KIND(obj_tankbullet), KIND(obj_tankfire), KIND(obj_tankbeam),
    KIND(obj_kogel), KIND(obj_pigeon),
};
#undef KIND

class MenuTrips : public ::testing::Test {
protected:
    void SetUp() override {
        game.Seed(1);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(kMenuRoom, 30));
        game.Step(2);
        ToTheLevel();
    }
    void ToTheLevel() {
        {
            Frame frame("test", nullptr, nullptr);
            global[g::room] = kLevelRoom;
        }
        ASSERT_TRUE(game.StepToRoom(kLevelRoom, 5));
        game.Step(2);
    }
    // One of each kind put down across the level and a frame run; the emitter each was given.
    std::vector<Value> PutDownEachKind() {
        std::vector<Value> emitters;
        Frame frame("test", nullptr, nullptr);
        double x = 100;
        for (const Kind& k : kKinds) {
            Value made = b::instance_create_layer(x, 600, "instances", k.object);
            emitters.push_back(b::variable_instance_exists(made, "emitter") ? Value(at(made)[v::emitter]) : Value(-1));
            x += 3600.0 / std::size(kKinds);
        }
        return emitters;
    }
    // The way the result pages and the pause page's "Exit to main menu" leave a match.
    void ToTheMenuAndBack() {
        {
            Frame frame("test", nullptr, nullptr);
            s::scr_restart_game();
        }
        ASSERT_TRUE(game.StepToRoom(kMenuRoom, 5));
        game.Step(2);
        ToTheLevel();
    }
    GameHarness game;
};

TEST_F(MenuTrips, EachTripGivesBackWhatTheRoomsItLeftMade) {
    PutDownEachKind();
    game.Step(1);
    ToTheMenuAndBack();
    const Held first = Held::Now();
    EXPECT_GT(first.lists, 0);
    EXPECT_GT(first.partTypes, 0);
    for (int trip = 2; trip <= 4; ++trip) {
        const std::vector<Value> emitters = PutDownEachKind();
        game.Step(1);
        ToTheMenuAndBack();
        EXPECT_EQ(Held::Now(), first) << "after trip " << trip;
        Frame frame("test", nullptr, nullptr);
        for (size_t k = 0; k < emitters.size(); ++k)
            EXPECT_FALSE(emitters[k] >= 0 && b::audio_emitter_exists(emitters[k]) == Value(1))
                << kKinds[k].name << "'s sound emitter outlived its room (trip " << trip << ")";
    }
    game.Finish();
}

}  // namespace
}  // namespace control_test
