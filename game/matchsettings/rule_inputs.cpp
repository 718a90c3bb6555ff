// The rule inputs: one child of a rule widget per match rule, giving its label, its limits and step,
// and its binding to the rule global: the input follows the global until a button customised it,
// then writes its value into the global in every step. The crate and part-count inputs also stand
// 32 pixels left of their creator.
#include "game_code.h"

using namespace tsl;

namespace {

// A numeric input: its rule, label, limits and step, and the value it starts at, unless it starts
// at a copy of the rule.
struct Numeric {
    GlobalId rule;
    const char* key;
    const char* label;
    double mn, mx, fac;
    bool copies;
    double start;
};

const Numeric kRounds = {g::gamerounds, "rounds", "max (build) rounds:", 2, 50, 1, true, 0};
const Numeric kCrates = {g::extracrates, "crates", "extra / less crate(s):", -1, 3, 1, true, 0};
const Numeric kPoints = {g::startingpoints, "points", "starting points:", 0, 5000, 5, true, 0};
const Numeric kRaceTime = {g::racetime, "racetime", "race time limit:", 20, 120, 5, false, 40};
const Numeric kBuildTime = {g::buildtime, "buildtime", "build time limit (round):", 20, 600, 20, false, 140};
const Numeric kMaxBuildTime = {g::maxbuildtime, "buildtimegame", "build time limit (game):", 180, 1000, 20, false, 300};
const Numeric kMaxParts = {g::maxpartsincrate, "maxparts", "max parts in crate:", 0, 4, 1, true, 0};

void NumericCreate(Inst& self, const Numeric& input) {
    b::event_inherited();
    self[v::mx] = input.mx;
    self[v::mn] = input.mn;
    self[v::count] = input.copies ? Value(global[input.rule]) : Value(input.start);
    self[v::fac] = input.fac;
    self[v::text] = s::loc("inputs", input.key, input.label);
}

void OnOffCreate(Inst& self, const char* key, const char* label) {
    b::event_inherited();
    self[v::text] = s::loc("inputs", key, label);
}

// The copy takes no limit: a preset's value beyond the limits shows as it is.
void Bind(Inst& self, GlobalId rule) {
    b::event_inherited();
    if (self[v::custom])
        global[rule] = self[v::count];
    else
        self[v::count] = global[rule];
}

void HelpAndOverlay(Inst& self, const char* key, const char* note) {
    self[v::help] = s::loc("inputs", key, note);
    self[v::workanyway] = 1;
}

// An input whose creator is gone keeps its place: the creator's x would be read from nobody.
void FollowCreator(Inst& self) {
    Value creator = self[v::creator];
    if (b::instance_exists(creator)) self[v::x] = at(creator)[v::x] - 32;
}

}  // namespace

TSL_EVENT(obj_rounds_input, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_rounds_input, Create, 0) { NumericCreate(self, kRounds); }
TSL_EVENT(obj_rounds_input, Step, 0) { Bind(self, g::gamerounds); }

TSL_EVENT(obj_crate_input, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_crate_input, Create, 0) {
    NumericCreate(self, kCrates);
    HelpAndOverlay(self, "cratesstand", "standard: 1 crate/player");
}
TSL_EVENT(obj_crate_input, Step, 0) {
    Bind(self, g::extracrates);
    FollowCreator(self);
}

TSL_EVENT(obj_points_input, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_points_input, Create, 0) { NumericCreate(self, kPoints); }
TSL_EVENT(obj_points_input, Step, 0) { Bind(self, g::startingpoints); }

TSL_EVENT(obj_restartdeath_input, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_restartdeath_input, Create, 0) { OnOffCreate(self, "restartdeath", "lose car = lose checkpoint:"); }
TSL_EVENT(obj_restartdeath_input, Step, 0) { Bind(self, g::death_restart); }

TSL_EVENT(obj_shoppointer_input, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_shoppointer_input, Create, 0) { OnOffCreate(self, "shoppointer", "shop/crate direction arrow:"); }
TSL_EVENT(obj_shoppointer_input, Step, 0) { Bind(self, g::shoppointer); }

TSL_EVENT(obj_invauto_input, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_invauto_input, Create, 0) { OnOffCreate(self, "autoselectinv", "autoselect inventory items:"); }
TSL_EVENT(obj_invauto_input, Step, 0) { Bind(self, g::autoselectinv); }

TSL_EVENT(obj_showinfo_input, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_showinfo_input, Create, 0) { OnOffCreate(self, "showinfo", "show controls info:"); }
TSL_EVENT(obj_showinfo_input, Step, 0) { Bind(self, g::draw_info); }

TSL_EVENT(obj_checkpointer_input, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_checkpointer_input, Create, 0) { OnOffCreate(self, "checkpointer", "checkpoint direction arrow:"); }
TSL_EVENT(obj_checkpointer_input, Step, 0) { Bind(self, g::checkpointer); }

TSL_EVENT(obj_racetime_input, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_racetime_input, Create, 0) { NumericCreate(self, kRaceTime); }
TSL_EVENT(obj_racetime_input, Step, 0) { Bind(self, g::racetime); }

TSL_EVENT(obj_buildtime_input, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_buildtime_input, Create, 0) { NumericCreate(self, kBuildTime); }
TSL_EVENT(obj_buildtime_input, Step, 0) { Bind(self, g::buildtime); }

TSL_EVENT(obj_maxbuildtime_input, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_maxbuildtime_input, Create, 0) { NumericCreate(self, kMaxBuildTime); }
TSL_EVENT(obj_maxbuildtime_input, Step, 0) { Bind(self, g::maxbuildtime); }

TSL_EVENT(obj_keepinvitems_input, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_keepinvitems_input, Create, 0) { OnOffCreate(self, "emptyinv", "empty inventory after build:"); }
TSL_EVENT(obj_keepinvitems_input, Step, 0) { Bind(self, g::keepinvitems); }

TSL_EVENT(obj_maxparts_input, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_maxparts_input, Create, 0) {
    NumericCreate(self, kMaxParts);
    HelpAndOverlay(self, "maxpartshelp", "0 = random (max 4)");
}
TSL_EVENT(obj_maxparts_input, Step, 0) {
    Bind(self, g::maxpartsincrate);
    FollowCreator(self);
}

TSL_EVENT(obj_speedrun_input, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_speedrun_input, Create, 0) { OnOffCreate(self, "speedrun", "speed run mode (skip finish info):"); }
TSL_EVENT(obj_speedrun_input, Step, 0) { Bind(self, g::speedrunmode); }
