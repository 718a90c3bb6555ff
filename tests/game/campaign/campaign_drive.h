// The campaign's recorded drives: a level walked into as a player walks into it, from its marker on
// the map; for a level with a build phase, its first race ended with the done key, its crates
// caught and its parts put down with the helicopter's keys; then its race driven by legs (the
// party levels' legs, with the jump and reverse keys) and recorded, or a recording played back.
//
// The build is the test's own key input, like the walk: the helicopter is flown by its direction
// keys towards each crate until it opens it, the inventory cursor is moved with the arrow keys and
// the part taken up with the place key, the helicopter is flown until the placer stands where the
// part goes, the rotate and flip keys turn it, and the place key puts it down; the done key, held,
// ends the round. Each key is pressed from where the game says the helicopter, the crates and the
// placer are, frame by frame, so the same seed and the same plan build the same track.
#pragma once
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../course/drive_legs.h"
#include "harness/input_file.h"
#include "overworld_map.h"

namespace campaign_test {

using drive::Leg;

// A stretch of a demolition tool's flight: the direction keys held (-1, 0 or 1 on each axis) for
// `frames` frames, with the place key held too where `use` says (the saw cuts while it is).
struct Stroke {
    int lx, ly, frames;
    bool use = false;
};

// One part put down in the build round: the inventory slot it is taken from (as the inventory
// stands when it is taken), where the placer puts it (on its 24-pixel grid), and the rotate key's
// quarter turns and the flip key before it goes down. A demolition tool (the wrecking ball, the
// saw) is put down where the helicopter stands at (x, y), and flown by its strokes; a ball has
// gone when they end, a saw rides on to the end of the round. The hand is held over the part that
// stands at (x, y), which the place key takes into the hand's slot; a later placement of that slot
// puts it down.
struct Placement {
    int slot;
    int x, y;
    int turns = 0;
    bool flip = false;
    std::vector<Stroke> strokes = {};
    // Frames of the right arrow key held by the part once it is down, a degree a frame: a force
    // field turns so (a negative count holds the left arrow).
    int adjust = 0;
    // The part by its catalogue category and number, where a drop of several parts gives it: the
    // order its crates are caught in, and so its slot, follows where chance drops them. With
    // `cat` set the part is taken from the slot that holds it, whichever that is.
    int cat = -1, part = -1;
    // A place the placer refuses: the part is shown there in the refusing tint and stays in hand
    // (flipped or turned as the placement says), for the next placement to put down.
    bool refused = false;
};

// What the shop sells: a shelf and a place on it.
struct Purchase {
    int shelf, place;
};

// What one race of a level leaves to compare.
struct CampaignRun {
    std::vector<double> checkpoints;  // the player's last checkpoint, each time it changes
    std::vector<int> at;              // the frame of each change
    bool finished = false;
    double finishtime = 0;
    double fintime = 0;   // the result page's time: less five seconds a star
    double stars = 0;
    int frames = 0;
    std::vector<std::string> taken;  // the collectibles taken, in the order taken
    double x = 0, y = 0;
    std::string trail;  // where the car was every half second, for a failure's message
};

class CampaignDrive : public OverworldMap {
protected:
    static constexpr int kShiftKey = 16, kPlaceKey = 69, kRotateKey = 82, kFlipKey = 70;
    static constexpr int kRightKey = 68, kLeftKey = 65, kUpKey = 87, kDownKeyWasd = 83;
    static constexpr int kUiRight = 39, kUiLeft = 37, kDownArrow = 40;

    Value Car() const {
        Frame frame("test", nullptr, nullptr);
        return Value(global[g::player][0]);
    }
    double CarVar(VarId var) const {
        Frame frame("test", nullptr, nullptr);
        Value id = global[g::player][0];
        return b::instance_exists(id) ? Value(at(id)[var]).Real() : -1;
    }
    bool Racing() const {
        Frame frame("test", nullptr, nullptr);
        return b::instance_exists(o::obj_control) == Value(1) && o::obj_control[v::race] == 1 &&
               b::instance_exists(global[g::player][0]) == Value(1) && at(global[g::player][0])[v::playerstate] == 1;
    }

    // The campaign played up to the level (`level` from 1): its marker clicked on the map, and the
    // frames until its race waits at the start. Level 10 asks for three gold medals. A level with
    // destructible terrain is played in a window: the build keeps the terrain as a picture, which
    // only a drawing device paints.
    // `car` is the car taken on the map's car choice first (the choice's own steps: the model and
    // its driverless body); 0 leaves the car a new player has.
    void WalkIn(int level, uint32_t seed, bool window = false, int car = 0) {
        WalkInTaking(level, seed, window, car != 0 ? car : -1);
    }
    // WalkIn with `car` taken on the map's car choice whatever it is; -1 takes none.
    void WalkInTaking(int level, uint32_t seed, bool window, int car) {
        Boot(seed, window);
        if (IsSkipped() || HasFatalFailure()) return;
        MapWith(level - 1, 3);
        if (HasFatalFailure()) return;
        if (car >= 0) {
            Frame frame("test", nullptr, nullptr);
            global[g::playercartype][0] = car;
            global[g::playerdummy][0] = Value(global[g::dummycar])[car];
            global[g::carchosen][car] = 1;
            global[g::carselected][0] = 1;
        }
        game.Step(3);
        const auto [hx, hy] = Gui(level);
        Click(hx, hy);
        ASSERT_TRUE(game.StepToRoom(LevelRoom(level - 1), 10)) << "level " << level << "'s room";
        ASSERT_TRUE(StepUntil([&] { return Control(v::race) == Value(1); }, 20)) << "its first race";
        game.Step(2);
    }

    // A level entered from the map begins with a race; where the track is not yet built the
    // player starts it and holds the done key, and the round goes to building.
    void ToTheBuildRound() {
        Tap(kEnter);
        game.Step(1);
        game.KeyDown(kShiftKey);
        bool built = StepUntil([&] { return Control(v::build) == Value(1); }, 300);
        game.KeyUp(kShiftKey);
        ASSERT_TRUE(built) << "the done key ends the first race and the build round follows";
        game.Step(1);
    }

    // Holds the direction keys that move the helicopter towards (x, y) in this frame, or none once
    // it is within `near` of it on both axes. Gives whether it is there.
    bool Steer(double x, double y, double near) {
        const double hx = CarVar(v::x), hy = CarVar(v::y);
        auto hold = [&](int key, bool on) { on ? game.KeyDown(key) : game.KeyUp(key); };
        const bool right = hx < x - near, left = hx > x + near, down = hy < y - near, up = hy > y + near;
        hold(kRightKey, right);
        hold(kLeftKey, left);
        hold(kDownKeyWasd, down);
        hold(kUpKey, up);
        return !right && !left && !down && !up;
    }
    void StopSteering() {
        for (int key : {kRightKey, kLeftKey, kDownKeyWasd, kUpKey}) game.KeyUp(key);
    }

    // Whether a magnet holds player one's car in this frame.
    bool HeldByAMagnet() const {
        Frame frame("test", nullptr, nullptr);
        bool held = false;
        Value car = global[g::player][0];
        TSL_WITH(o::obj_sucker) {
            if (target::self[v::car] == car && target::self[v::active] == 1) held = true;
        }
        return held;
    }
    int InventorySize() const {
        Frame frame("test", nullptr, nullptr);
        return Value(s::qs_list_size(global[g::partslist][0])).Int();
    }
    int CratesLeft() const { return Count(o::obj_crate) + Count(o::obj_toolbox); }
    // Whether a force field or a goo cannon listens to player one's helicopter: its arrow keys turn it.
    bool ByATurnablePart() const {
        Frame frame("test", nullptr, nullptr);
        Value heli = global[g::player][0];
        bool by = false;
        for (ObjectId part : {o::obj_forcefield, o::obj_goocanon})
            TSL_WITH(part) {
                if (target::self[v::adjuster] == heli) by = true;
            }
        return by;
    }
    // The inventory slot of player one that holds the part, or -1.
    int SlotOf(int cat, int part) const {
        Frame frame("test", nullptr, nullptr);
        Value cats = global[g::cat_info][0], numbers = global[g::part_info][0];
        const int n = Value(s::qs_list_size(global[g::partslist][0])).Int();
        for (int i = 0; i < n; ++i)
            if (s::qs_list_find_value(cats, i) == Value(cat) && s::qs_list_find_value(numbers, i) == Value(part)) return i;
        return -1;
    }

    // Flies into every crate and toolbox of the drop until all are open.
    void CatchTheCrates(int frames = 900) {
        // The drop falls a quarter of a second into the round.
        ASSERT_TRUE(StepUntil([&] { return CratesLeft() > 0; }, 30)) << "the level's drop";
        int k = 0;
        for (; k < frames && CratesLeft() > 0; ++k) {
            double cx = 0, cy = 0;
            {
                Frame frame("test", nullptr, nullptr);
                Value crate = b::instance_exists(o::obj_crate) == Value(1) ? b::instance_find(o::obj_crate, 0)
                                                                            : b::instance_find(o::obj_toolbox, 0);
                cx = Value(at(crate)[v::x]).Real();
                cy = Value(at(crate)[v::y]).Real();
            }
            Steer(cx, cy, 8);
            game.Step(1);
        }
        StopSteering();
        game.Step(1);
        ASSERT_EQ(CratesLeft(), 0) << "every crate caught within " << frames << " frames";
    }

    Value Hud() const {
        Frame frame("test", nullptr, nullptr);
        return Value(global[g::gui][0]);
    }

    // A tool's strokes: the helicopter flies as the keys say.
    void Fly(const std::vector<Stroke>& strokes) {
        for (const Stroke& st : strokes) {
            if (st.lx > 0) game.KeyDown(kRightKey);
            if (st.lx < 0) game.KeyDown(kLeftKey);
            if (st.ly > 0) game.KeyDown(kDownKeyWasd);
            if (st.ly < 0) game.KeyDown(kUpKey);
            if (st.use) game.KeyDown(kPlaceKey);
            game.Step(st.frames);
            StopSteering();
            if (st.use) game.KeyUp(kPlaceKey);
        }
        game.Step(1);
    }
    bool ToolOut() const { return Count(o::obj_sloopkogel) + Count(o::obj_saw) > 0; }

    // One part from the inventory put down where the placement says.
    void Place(const Placement& p) {
        SCOPED_TRACE("the part of slot " + std::to_string(p.slot) + " at " + std::to_string(p.x) + ", " +
                     std::to_string(p.y));
        const int before = InventorySize();
        const int slot = p.cat >= 0 ? SlotOf(p.cat, p.part) : p.slot;
        ASSERT_GE(slot, 0) << "the inventory holds part " << p.cat << ", " << p.part;
        ASSERT_LT(slot, before) << "the inventory holds the slot";
        // By a force field or a goo cannon the arrow keys turn it: the helicopter flies up off it
        // before the cursor is moved.
        if (ByATurnablePart()) {
            for (int k = 0; k < 120 && ByATurnablePart(); ++k) {
                game.KeyDown(kUpKey);
                game.Step(1);
            }
            game.KeyUp(kUpKey);
            game.Step(1);
        }
        // The cursor moves one slot a third of a second.
        for (int k = 0; k < 120 && game.Get(Hud(), v::selected) != Value(slot); ++k) {
            Tap(kUiRight);
            game.Step(1);
        }
        ASSERT_EQ(game.Get(Hud(), v::selected), Value(slot));
        // The place key, let go, takes up the selected part.
        for (int k = 0; k < 30 && game.Get(Hud(), v::partchosen) != Value(1); ++k) {
            Tap(kPlaceKey);
            game.Step(1);
        }
        ASSERT_EQ(game.Get(Hud(), v::partchosen), Value(1)) << "the part taken up";
        bool tool = game.Get(Hud(), v::cat) == Value(5);
        if (tool && game.Get(Hud(), v::part) == Value(2)) {
            TakeUp(p, before);
            return;
        }
        // The placer stands 144 right of the helicopter and on its height, on the grid; a tool is
        // put down where the helicopter is.
        int k = 0;
        for (; k < 600; ++k) {
            if (tool ? Steer(p.x, p.y, 6) : Steer(p.x - 132, p.y + 12, 11)) break;
            game.Step(1);
        }
        if (tool) {
            StopSteering();
            Tap(kPlaceKey);
            game.Step(2);
            ASSERT_TRUE(ToolOut()) << "the tool put down";
            ASSERT_EQ(InventorySize(), before - 1);
            const bool saw = Count(o::obj_saw) > 0;
            Fly(p.strokes);
            // A wrecking ball goes with the part it smashes; a saw stays out until the round ends.
            if (!saw) {
                ASSERT_FALSE(ToolOut()) << "the ball used up at the end of its strokes";
            }
            game.Step(10);
            return;
        }
        StopSteering();
        game.Step(1);
        ASSERT_LT(k, 600) << "the helicopter reached its place";
        Value placer;
        {
            Frame frame("test", nullptr, nullptr);
            placer = b::instance_find(o::obj_trackpart_placer, 0);
        }
        for (int t = 0; t < p.turns; ++t) {
            Tap(kRotateKey);
            game.Step(2);
        }
        if (p.flip) {
            Tap(kFlipKey);
            game.Step(2);
        }
        ASSERT_EQ(Value(game.Get(placer, v::x)).Real(), p.x);
        ASSERT_EQ(Value(game.Get(placer, v::y)).Real(), p.y);
        if (p.refused) {
            EXPECT_EQ(game.Get(placer, v::free), Value(0)) << "the placer refuses the place";
            return;
        }
        ASSERT_EQ(game.Get(placer, v::free), Value(1)) << "the place is free";
        Tap(kPlaceKey);
        game.Step(2);
        ASSERT_EQ(InventorySize(), before - 1) << "the part went down";
        game.Step(10);
        if (p.adjust) {
            const int key = p.adjust > 0 ? kUiRight : kUiLeft;
            game.KeyDown(key);
            game.Step(std::abs(p.adjust));
            game.KeyUp(key);
            game.Step(2);
        }
    }

    // The hand over the part at the placement: the place key takes it up into the hand's slot.
    void TakeUp(const Placement& p, int before) {
        int k = 0;
        for (; k < 600 && !Steer(p.x - 132, p.y + 12, 11); ++k) game.Step(1);
        StopSteering();
        game.Step(1);
        ASSERT_LT(k, 600) << "the helicopter reached the part";
        Value placer;
        {
            Frame frame("test", nullptr, nullptr);
            placer = b::instance_find(o::obj_trackpart_placer, 0);
        }
        ASSERT_EQ(Value(game.Get(placer, v::x)).Real(), p.x);
        ASSERT_EQ(Value(game.Get(placer, v::y)).Real(), p.y);
        Tap(kPlaceKey);
        game.Step(2);
        ASSERT_NE(game.Get(Hud(), v::cat), Value(5)) << "the hand took the part up";
        ASSERT_EQ(InventorySize(), before) << "the part took the hand's slot";
        game.Step(10);
    }

    // The helicopter flown into the shopping bag as it drifts and the shop key pressed there.
    void IntoTheShop() {
        ASSERT_TRUE(StepUntil([&] { return Count(o::obj_shoppingbag) > 0; }, 300)) << "the shopping bag";
        auto inShop = [&] { return CarVar(v::shop) == 1; };
        const int enter = Value(game.Global(g::kb_key_shopinout)).Int();
        for (int k = 0; k < 900 && !inShop(); ++k) {
            double bx, by;
            bool there;
            {
                Frame frame("test", nullptr, nullptr);
                Value bag = b::instance_find(o::obj_shoppingbag, 0);
                bx = Value(at(bag)[v::x]).Real();
                by = Value(at(bag)[v::y]).Real();
                there = at(bag)[v::pl] == global[g::player][0];
            }
            if (there) {
                StopSteering();
                Tap(enter);
            } else {
                Steer(bx, by, 8);
            }
            game.Step(1);
        }
        StopSteering();
        ASSERT_TRUE(inShop()) << "in the shop";
        game.Step(10);
    }

    // The shop visited: the helicopter flown into the shopping bag as it drifts, the shop key pressed
    // there, the arrow keys down to each purchase's shelf and along to its place, the confirm key,
    // and the shop key again to leave.
    void Shop(const std::vector<Purchase>& buys) {
        IntoTheShop();
        if (HasFatalFailure()) return;
        const int enter = Value(game.Global(g::kb_key_shopinout)).Int();
        auto hud = [&](VarId var) { return Value(game.Get(Hud(), var)).Int(); };
        auto press = [&](int key) {
            Tap(key);
            game.Step(12);
        };
        for (const Purchase& buy : buys) {
            const int before = InventorySize();
            for (int m = 0; m < 10 && !(hud(v::buying) == 1 && hud(v::shelf) == buy.shelf); ++m) press(kDownArrow);
            ASSERT_EQ(hud(v::shelf), buy.shelf);
            for (int m = 0; m < 10 && hud(v::selected) != buy.place; ++m) press(kUiRight);
            ASSERT_EQ(hud(v::selected), buy.place);
            press(Value(game.Global(g::kb_key_confirm)).Int());
            ASSERT_EQ(InventorySize(), before + 1) << "bought shelf " << buy.shelf << " place " << buy.place;
        }
        press(enter);
        ASSERT_FALSE(CarVar(v::shop) == 1) << "out of the shop";
    }

    // The build round: the drop caught, the parts put down in order, and the done key held until
    // the race round waits at the start.
    void Build(const std::vector<Placement>& plan, bool crates, const std::vector<Purchase>& buys = {}) {
        if (crates) {
            CatchTheCrates();
            if (HasFatalFailure()) return;
        }
        if (!buys.empty()) {
            Shop(buys);
            if (HasFatalFailure()) return;
        }
        for (const Placement& p : plan) {
            Place(p);
            if (HasFatalFailure()) return;
        }
        EndTheBuildRound();
    }
    void EndTheBuildRound() {
        game.KeyDown(kShiftKey);
        bool raced = StepUntil([&] { return Control(v::race) == Value(1) && Racing(); }, 300);
        game.KeyUp(kShiftKey);
        ASSERT_TRUE(raced) << "the done key held ends the build round";
        game.Step(2);
    }

    // The collectibles still in the room, to tell which a race took.
    std::vector<std::pair<std::string, Value>> Collectibles() const {
        Frame frame("test", nullptr, nullptr);
        std::vector<std::pair<std::string, Value>> out;
        const std::pair<const char*, ObjectId> kinds[] = {{"star", o::obj_starface}, {"key", o::obj_key},
                                                          {"map", o::obj_map}, {"piggy bank", o::obj_piggy_bank}};
        for (const auto& [name, object] : kinds) {
            TSL_WITH(object) {
                if (object.index != o::obj_starface.index || target::self[v::found] == 0)
                    out.emplace_back(name, target::self[v::id]);
            }
        }
        return out;
    }

    // The race from its start: with legs the keys are held as they say, without them the input is
    // what plays back. Runs until the finish, a lost car or `seconds`. With `late`, each key change
    // of the legs after the first comes that many frames after its place. `atTheEnd` runs once the
    // race is over, before the keys are let go.
    CampaignRun Race(const std::vector<Leg>* legs, int seconds = 60, int late = 0,
                     const std::function<void()>& atTheEnd = {}) {
        CampaignRun run;
        run.checkpoints.push_back(Value(game.Global(g::mycheckpoint)[0]).Real());
        run.at.push_back(0);
        drive::LegDriver driver(game, legs ? *legs : std::vector<Leg>{},
                                {kRightKey, kLeftKey, Value(game.Global(g::kb_key_jump)).Int(),
                                 Value(game.Global(g::kb_key_carreverse)).Int()},
                                late);
        auto finished = [&] { return Value(game.Global(g::finished)[0]) == Value(1); };
        auto present = Collectibles();
        for (; run.frames < seconds * 30 && !finished() && Value(game.Global(g::death)[0]) != Value(1); ++run.frames) {
            if (legs) driver.BeforeStep(CarVar(v::x), CarVar(v::y));
            game.Step(1);
            if (run.frames % 15 == 0) {
                char line[64];
                snprintf(line, sizeof line, " %d:(%.0f,%.0f)", run.frames, CarVar(v::x), CarVar(v::y));
                run.trail += line;
            }
            double now = Value(game.Global(g::mycheckpoint)[0]).Real();
            if (now != run.checkpoints.back()) {
                run.checkpoints.push_back(now);
                run.at.push_back(run.frames + 1);
            }
            auto still = Collectibles();
            for (const auto& c : present) {
                bool gone = true;
                for (const auto& s : still) gone = gone && !(s.second == c.second);
                if (gone) run.taken.push_back(c.first);
            }
            present = still;
        }
        if (atTheEnd) atTheEnd();
        driver.Release();
        // The race's end check takes the time a step after the finish.
        game.Step(2);
        run.finished = finished();
        run.finishtime = Value(game.Global(g::finishtime)[0]).Real();
        run.stars = Value(game.Global(g::stars)[0]).Real();
        run.fintime = run.finishtime - 5 * run.stars;
        run.x = CarVar(v::x);
        run.y = CarVar(v::y);
        return run;
    }
};

}  // namespace campaign_test
