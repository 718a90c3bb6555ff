// What the level-state tests share: the packed game in the campaign room of level 7
// (rm_sp7_tut_saw, 4800 x 2160, a physics world and the play rooms' layers) in "sp_campaign",
// holding two platforms (one painted, built by player 1 and pushed after its creation), a
// checkpoint, the start and the finish, a fire and two terrains side by side with one hole carved
// over their common edge; the savers and loaders run as the game-room controller; the debug lines
// the level state prints; and the room's level parts and instances for comparing rooms.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/object.h"
#include "game/levels/level_room.h"
#include "harness/call_builtin.h"
#include "harness/pending_script.h"
#include "levels/level_document.h"
#include "script/code.h"

namespace levelstate_test {

using namespace tsl;
using levels_test::LevelParts;

constexpr int kCampaignRoom = 48;
constexpr double kLevel = 7;
constexpr double kRoomW = 4800, kRoomH = 2160;
constexpr double kPainted = 9957109;
// The two terrains meet at x 2400; the hole is carved over that edge.
constexpr double kTerrainY = 1200, kHoleX = 2400, kHoleY = 1380, kHoleR = 100;

using Lines = std::vector<std::string>;

// The lines of a console text that the level state prints, in order: its progress lines and the
// level files' refusals.
inline Lines StateLines(const std::string& text) {
    static const char* const kProgress[] = {"levelstate qsmap found", "save found",  "no save", "bad save",
                                            "level loaded",           "level saved to qs_map", "saved leveldata to file",
                                            "haha"};
    Lines out;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        from = end + 1;
        bool keep = line.rfind("curlvl ", 0) == 0 || line.rfind("[Level] ", 0) == 0;
        for (const char* p : kProgress) keep = keep || line == p;
        if (keep) out.push_back(line);
    }
    return out;
}

// The elements of a document's list, each as a line shows it.
inline Lines ListOf(const Value& document, const char* key) {
    Lines out;
    Value list = s::qs_map_find_value(document, key);
    for (Value i = 0; i < s::qs_list_size(list); ++i) out.push_back(levels_test::Shown(s::qs_list_find_value(list, i)));
    return out;
}

// Every instance as (id, object), sorted: two equal snapshots are the same room.
using Snapshot = std::vector<std::pair<double, double>>;
inline Snapshot Instances() {
    Snapshot out;
    TSL_WITH(all) { out.emplace_back(Value(target::self[v::id]).Real(), Value(target::self[v::object_index]).Real()); }
    std::sort(out.begin(), out.end());
    return out;
}

// An object of the static family made for the test, whose Create and Destroy events note the two
// load flags as they see them.
class FlagProbe {
public:
    static constexpr const char* kName = "obj_level_state_probe";
    struct Sight {
        int event;
        double loadingCustomLevel, reloadingLevel;
        bool operator==(const Sight& o) const {
            return event == o.event && loadingCustomLevel == o.loadingCustomLevel && reloadingLevel == o.reloadingLevel;
        }
        friend void PrintTo(const Sight& s, std::ostream* os) {
            *os << "{event " << s.event << ", loading_custom_level " << s.loadingCustomLevel << ", reloading_level "
                << s.reloadingLevel << "}";
        }
    };
    FlagProbe() {
        Seen().clear();
        index_ = Object_Add();
        CObject* obj = Object_FindByIndex(index_);
        obj->SetName(kName);
        obj->SetParent(o::obj_static_parent.index);
        for (int type : {EV_CREATE, EV_DESTROY}) {
            CCode& code = codes_[type];
            code.kind = CODE_RUN;
            code.name = kName;
            code.entry = &entries_[type];
            events_[type] = {&code, index_};
            obj->events.Insert(Event_Key(type, 0), &events_[type]);
        }
    }
    // The events go before the probe does: the object stays in the game, which may still look them up.
    ~FlagProbe() {
        CObject* obj = Object_FindByIndex(index_);
        if (!obj) return;
        for (int type : {EV_CREATE, EV_DESTROY}) {
            int slot = obj->events.Find(Event_Key(type, 0));
            if (slot >= 0) obj->events.Erase(slot);
        }
    }
    FlagProbe(const FlagProbe&) = delete;
    FlagProbe& operator=(const FlagProbe&) = delete;
    double Index() const { return index_; }
    static std::vector<Sight>& Seen() {
        static std::vector<Sight> seen;
        return seen;
    }

private:
    static void Note(int event) {
        Seen().push_back({event, Value(global[g::loading_custom_level]).Real(), Value(global[g::reloading_level]).Real()});
    }
    static void OnCreate(CInstance*, CInstance*) { Note(EV_CREATE); }
    static void OnDestroy(CInstance*, CInstance*) { Note(EV_DESTROY); }
    int index_ = -1;
    CCode codes_[2] = {};
    CEvent events_[2] = {};
    CodeScriptEntry entries_[2] = {{kName, nullptr, &FlagProbe::OnCreate}, {kName, nullptr, &FlagProbe::OnDestroy}};
};

class CampaignRoom : public ::testing::Test {
protected:
    void SetUp() override { Enter(false); }
    void TearDown() override {
        if (frame) global[g::gamemode] = "farfaraway";
        frame.reset();
    }

    // The title menu, then the campaign room of level 7. As the campaign's game room, the
    // controller's room start records the room-start copy and arms the race start.
    void Enter(bool asGameRoom) {
        game.Seed(90);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        game.Step(1);
        {
            Frame enter("test", nullptr, nullptr);
            global[g::current_splevel] = kLevel;
            if (asGameRoom) {
                global[g::gamemode] = "sp_campaign";
                global[g::gameroom] = kCampaignRoom;
            }
            b::room_goto(kCampaignRoom);
        }
        ASSERT_TRUE(game.StepToRoom(kCampaignRoom, 5)) << "the campaign room";
        frame = std::make_unique<Frame>("test", nullptr, nullptr);
        global[g::gamemode] = "sp_campaign";
        // The room's own placeholder course goes: the tests lay out a level of their own.
        levels::DestroyLevelObjects();
        ASSERT_EQ(global[g::room_width], Value(kRoomW));
        ASSERT_EQ(global[g::room_height], Value(kRoomH));
    }

    static Value Place(ObjectId object, double x, double y) {
        return b::instance_create_layer(x, y, "instances", object);
    }

    // The level's parts, as a player leaves them.
    void Build() {
        painted = Place(o::obj_platform_1x1, 312, 504);
        at(painted)[v::col] = kPainted;
        at(painted)[v::builder] = 1;
        at(painted)[v::phy_position_x] = 412;
        Place(o::obj_platform_3x1, 600, 504);
        Place(o::obj_checkpoint_1, 1000, 300);
        Place(o::obj_platform_startpos, 400, 900);
        Place(o::obj_platform_finish, 1500, 900);
        Place(o::obj_stay_fire, 700, 200);
        terrains[0] = Place(o::obj_destruct_banana, 1920, kTerrainY);
        terrains[1] = Place(o::obj_destruct_aardbei, 2400, kTerrainY);
        for (const Value& t : terrains) s::destruct_make_hole(t, kHoleX, kHoleY, kHoleR, true);
        game.Step(1);
        ASSERT_EQ(at(painted)[v::x], Value(412)) << "the platform was pushed";
        ASSERT_EQ(at(painted)[v::xstart], Value(312));
    }

    // The level's parts as a load gives them back: the pushed platform stands where it was placed.
    static Lines AsRestored() {
        Lines parts = LevelParts();
        for (std::string& part : parts)
            if (part.rfind("obj_platform_1x1 412 ", 0) == 0) part.replace(17, 3, "312");
        std::sort(parts.begin(), parts.end());
        return parts;
    }
    // The room changed since a save: the fire gone, a platform added, the painted one pushed on.
    void Disturb() {
        TSL_WITH(o::obj_stay_fire) { b::instance_destroy(); }
        Place(o::obj_platform_6x1, 2000, 600);
        at(b::instance_find(o::obj_platform_1x1, 0))[v::phy_position_x] = 1000;
    }

    static Value Control() { return b::instance_find(o::obj_control, 0); }
    static Value Save(double level, double mode, bool tofile) {
        Value result;
        TSL_WITH(Control()) { result = s::scr_save_sp_track_json(level, mode, tofile); }
        return result;
    }
    static void Load(double level) {
        TSL_WITH(Control()) { s::scr_load_sp_track_json(level); }
    }
    static Value Entry(double level) { return global[g::levelstate_sp][level]; }
    static std::string Picture(double level, int k) {
        return "spr_destruct_" + levels_test::Shown(level) + "_" + std::to_string(k) + ".png";
    }
    static std::string StateFile(double level) { return "savegames/leveldata_" + levels_test::Shown(level) + ".dat"; }

    // The level-state lines a piece of test code prints.
    template <class F>
    static Lines Said(F&& run) {
        return StateLines(harness::CaptureConsole(run));
    }

    // A script the code under test reaches: while it is not written yet, its report is expected.
    void Unwritten(const char* name) {
        if (harness::Pending(name)) game.ExpectError(std::string("not implemented: ") + name);
    }

    GameHarness game;
    SaveAreaFiles files;
    std::unique_ptr<Frame> frame;
    Value painted;
    Value terrains[2];
};

}  // namespace levelstate_test
