// What the moving-part tests share: the packed game in the empty room (7: 30 steps a second,
// 0.0390625 metres to the pixel) with a seed, floored with 6x1 platforms at y 1200, nobody's build
// phase or race; parts put down through the part-creation body from player 0's HUD as the shop
// leaves it, cars set up as the join point sets them up, the calls the game sends and the sounds it
// plays.
#pragma once
#include <box2d/box2d.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/build/shop_hud.h"
#include "game/players/player_room.h"
#include "harness/call_recorder.h"
#include "harness/console_capture.h"
#include "physics/physics.h"

namespace moving_test {

using namespace tsl;
using players_test::kFloorY;
using players_test::SentCall;

inline b2Body* Body(const Value& id) {
    CInstance* inst = Instance_FindById(IndexOf(id));
    return inst && inst->physicsObject ? inst->physicsObject->body : nullptr;
}

inline double Real(const Value& v) { return v.Real(); }
// Where the instance's body is.
inline double X(const Value& id) { return Value(at(id)[v::phy_position_x]).Real(); }
inline double Y(const Value& id) { return Value(at(id)[v::phy_position_y]).Real(); }

// The sounds started on emitters while it lives, each with the gain given to it: every voice
// `audio_play_sound_on` starts is one of its own, which plays until it is stopped or the test ends
// it, so that whether a sound still plays never hangs on the mixer's clock. Other voices are the
// audio layer's.
class Voices {
public:
    struct Play {
        double self, sound, priority, voice;
        double gain = -1;
    };
    static constexpr double kFirst = 1e7;

    Voices() {
        Self() = this;
        play_ = TakeOverBuiltin("audio_play_sound_on", &PlayOn);
        gain_ = TakeOverBuiltin("audio_sound_gain", &Gain);
        playing_ = TakeOverBuiltin("audio_is_playing", &IsPlaying);
        stop_ = TakeOverBuiltin("audio_stop_sound", &Stop);
    }
    ~Voices() {
        Function_TakeOver("audio_play_sound_on", play_);
        Function_TakeOver("audio_sound_gain", gain_);
        Function_TakeOver("audio_is_playing", playing_);
        Function_TakeOver("audio_stop_sound", stop_);
        Self() = nullptr;
    }
    Voices(const Voices&) = delete;
    Voices& operator=(const Voices&) = delete;

    // What `part` started, in order.
    std::vector<Play> Of(const Value& part) const {
        std::vector<Play> out;
        for (const Play& p : plays)
            if (p.self == part.Real()) out.push_back(p);
        return out;
    }
    std::vector<double> Sounds(const Value& part) const {
        std::vector<double> out;
        for (const Play& p : Of(part)) out.push_back(p.sound);
        return out;
    }
    bool Playing(double voice) const { return voice >= kFirst && !stopped.count(voice) && !ended.count(voice); }
    void End(double voice) { ended.insert(voice); }

    std::vector<Play> plays;
    std::set<double> stopped, ended;

private:
    static Voices*& Self() {
        static Voices* voices = nullptr;
        return voices;
    }
    static bool Ours(int argc, RValue* args) { return argc > 0 && Value(args[0]).Real() >= kFirst; }
    static void PlayOn(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
        Voices* v = Self();
        Play p{self ? (double)self->id : -4, argc > 1 ? Value(args[1]).Real() : -1,
               argc > 3 ? Value(args[3]).Real() : -1, kFirst + (double)v->plays.size()};
        v->plays.push_back(p);
        Value(p.voice).MoveInto(result);
    }
    static void Gain(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        Voices* v = Self();
        if (!Ours(argc, args)) return v->gain_(result, self, other, argc, args);
        size_t k = (size_t)(Value(args[0]).Real() - kFirst);
        if (k < v->plays.size() && argc > 1) v->plays[k].gain = Value(args[1]).Real();
    }
    static void IsPlaying(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        Voices* v = Self();
        if (!Ours(argc, args)) return v->playing_(result, self, other, argc, args);
        Value(v->Playing(Value(args[0]).Real()) ? 1.0 : 0.0).MoveInto(result);
    }
    static void Stop(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        Voices* v = Self();
        if (!Ours(argc, args)) return v->stop_(result, self, other, argc, args);
        v->stopped.insert(Value(args[0]).Real());
    }
    BuiltinFunction play_ = nullptr, gain_ = nullptr, playing_ = nullptr, stop_ = nullptr;
};

class MovingRoom : public players_test::PlayerRoom {
protected:
    void SetUp() override {
        PlayerRoom::SetUp();
        Quiet();
    }

    // Nobody's build phase or race, nothing paused, no editor, a party match in this room.
    static void Quiet() {
        o::obj_control[v::build] = 0;
        o::obj_control[v::race] = 0;
        global[g::pause] = 0;
        global[g::leveledit] = 0;
        global[g::gamemode] = "alltogether";
        global[g::gameroom] = 7;
    }

    // The catalogue part (cat, part) put down at (x, y), turned by `rot` and mirrored by `flip`
    // (-1 plain, 1 mirrored), by player 0 through the part-creation body, as the placer sends it;
    // the part made, or noone.
    static Value Place(int cat, int part, double x, double y, double rot = 0, double flip = -1) {
        Value hud = build_test::ShopHud(0, players_test::kKeyboard);
        Value was = global[g::gui][0].Peek();
        global[g::gui][0] = hud;
        s::qs_list_add(global[g::partslist][0], global[g::trackpart][cat][part]);
        s::qs_list_add(global[g::cat_info][0], cat);
        s::qs_list_add(global[g::part_info][0], part);
        auto h = at(hud);
        h[v::cat] = cat;
        h[v::part] = part;
        h[v::partcount] = s::qs_list_size(global[g::partslist][0]);
        Value last = s::qs_list_size(global[g::partslist][0]) - 1;
        s::__lf_scr_place_trackpart_(cat, part, 0, last, x, y, rot, -4, -10000, -10000, flip);
        Value made = h[v::placepart];
        b::instance_destroy(hud);
        global[g::gui][0] = was;
        return made;
    }

    static Value Elevator(double x, double y) { return Place(6, 0, x, y); }
    static Value Rocket(double x, double y, double rot = 90) { return Place(2, 0, x, y, rot); }
    static Value Plane(double x, double y, double rot = 0) { return Place(2, 0, x, y, rot); }
    static Value Cloud(double x, double y) { return Place(2, 5, x, y); }
    static Value RainCloud(double x, double y) { return Place(2, 6, x, y); }
    static Value ThunderCloud(double x, double y) { return Place(2, 7, x, y); }
    static Value Castle(double x, double y) { return Place(2, 1, x, y); }
    static Value MagnetCeiling(double x, double y) { return Place(2, 2, x, y); }
    static Value Flipper(double x, double y, double flip = -1) { return Place(2, 3, x, y, 0, flip); }
    static Value Rotator(double x, double y, double flip = -1) { return Place(2, 8, x, y, 0, flip); }
    static Value Cross(double x, double y, double flip = -1) { return Place(2, 10, x, y, 0, flip); }

    // A car of player `slot` standing with its wheels at rest: its origin 32 px above `top`.
    static Value CarOn(int slot, double x, double top) {
        Value car = Join(slot, x, top - 32, 1);
        return car;
    }

    // Steps until the part's start alarm has run (at most two seconds).
    void Started(const Value& part) {
        for (int k = 0; k < 61 && at(part)[v::alarm][0] != -1; ++k) game.Step(1);
    }

    static Value Var(const Value& id, VarId var) { return at(id)[var]; }
    static int Count(ObjectId object) { return b::instance_number(object).Int(); }
    static Value Only(ObjectId object) {
        EXPECT_EQ(Count(object), 1) << Value(b::object_get_name(object.index)).Text();
        return b::instance_find(object, 0);
    }

    // The calls of one body the game sent since the spy began.
    std::vector<SentCall> Sent(int32_t body) const { return sends->Of(body); }
};

}  // namespace moving_test
