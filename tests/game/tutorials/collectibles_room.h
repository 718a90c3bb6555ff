// What the collectible tests share: the packed game on a returning player's save area, seeded, in
// the empty room (7) floored at y 1200 with the GUI at 1920 x 1080; collectibles placed as a level
// places them, cars and helicopters joined as the join point joins them, the controller's phase,
// and the progress files read back.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/players/player_room.h"
#include "harness/returning_player.h"
#include "harness/save_area_files.h"

namespace tutorials_test {

using namespace tsl;
using players_test::kFloorY;

constexpr const char* kMetaFile = "savegames/save.dat";
constexpr const char* kCampaignFile = "savegames/sp_save.dat";
constexpr double kGuiWidth = 1920, kGuiHeight = 1080;
// The height a collectible stands at for a car on the floor to drive into it.
constexpr double kOnTheFloor = kFloorY - 24 - 48;

class CollectiblesRoom : public players_test::PlayerRoom {
protected:
    void SetUp() override {
        returning = std::make_unique<ReturningPlayer>();
        Begin(seed);
        ASSERT_FALSE(HasFatalFailure());
        // Party rules: a race with the player played here.
        global[g::gamemode] = "farfaraway";
        Race();
    }
    void TearDown() override {
        PlayerRoom::TearDown();
        game.Finish();
        returning.reset();
    }

    static void Race() {
        o::obj_control[v::race] = 1;
        o::obj_control[v::build] = 0;
        o::obj_control[v::ffa_pl] = 0;
    }

    // A collectible where a level would place it: its Create has run when this returns.
    static Value Place(ObjectId object, double x, double y = kOnTheFloor) {
        return b::instance_create_layer(x, y, "instances", object);
    }
    // A car of player `slot` on the floor at x.
    static Value Car(int slot, double x) { return Join(slot, x, kFloorY - 24 - 32, 1); }
    // The frames of the game, the test's frame kept open between them.
    void Frames(int n) { game.Step(n); }

    // A progress file as the game wrote it, read back through the game's own reader (-1 when it
    // is missing or not signed).
    static Value Saved(const char* file) { return s::scr_load_map_json_secure(file); }
    static Value SavedValue(const char* file, const Value& key) {
        Value map = Saved(file);
        if (!s::qs_exists(map, 1)) return Value();
        Value found = s::qs_map_find_value(map, key);
        s::qs_map_destroy(map);
        return found;
    }

    static int Count(ObjectId object) { return Value(b::instance_number(object)).Int(); }
    static bool Exists(const Value& id) { return static_cast<bool>(b::instance_exists(id)); }

    uint32_t seed = 57;
    std::unique_ptr<ReturningPlayer> returning;
    SaveAreaFiles files;
};

// The files the game opened for writing, by name, in order.
inline std::vector<std::string> Written(const std::vector<RecordedCall>& opens) {
    std::vector<std::string> names;
    for (const RecordedCall& c : opens) names.push_back(c.args.empty() || !c.args[0].Text() ? "" : c.args[0].Text());
    return names;
}

// How often `sound` was started among the recorded audio_play_sound calls.
inline int Plays(const CallRecorder& calls, int sound) {
    int n = 0;
    for (const RecordedCall& c : calls.Of("audio_play_sound")) n += c.Arg(0) == sound;
    return n;
}

}  // namespace tutorials_test
