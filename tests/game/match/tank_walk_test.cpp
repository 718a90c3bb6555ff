// A tank match as two players play it, from the title menu: the keyboard and a pad join in the
// tank set-up room, drive and fight the warm-up, and the match goes to its first arena. In every
// arena both send their helicopters down with their tanks in the build round, and in the battle
// the pad's player drives into the ammunition boxes while whoever holds a weapon not fired yet
// tries it out, until all five have been fired; the cannons are turned with the mouse wheel and
// the arrow keys, and with the pad's right stick; bombs and goo are charged. Then bombs are lobbed,
// each charge worked out from a model of the flight, until a tank is wrecked or the battle's clock
// runs out. Arena follows arena until a fifth win or the ninth battle brings up the result page,
// whose "One more time" goes on in the next arena, and the pause page goes back to the title menu. Only the players' input drives it, and the
// record it keeps (rooms, shots, boxes, wrecks, wins) is the same for the same seed.
#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/object.h"
#include "harness/call_builtin.h"
#include "harness/gl_probe.h"
#include "harness/screenshot_check.h"
#include "title_menu_fixture.h"

namespace tank_walk {
namespace {

using namespace title_menu_test;
using namespace tsl;

constexpr int kLobbyRoom = 6;
constexpr int kTankSetupRoom = 4;
constexpr int kKeyA = 65, kKeyD = 68, kEnter = 13, kShift = 16, kControl = 17, kEscape = 27, kLeftArrow = 37, kRightArrow = 39;
constexpr int kPadA = SDL_CONTROLLER_BUTTON_A, kPadY = SDL_CONTROLLER_BUTTON_Y;
constexpr int kFull = 32767;
constexpr int kWeapons = 5;
constexpr int kMostRounds = 12;
// The seed draws the arenas and where the boxes fall. With this one the match runs its nine
// battles, seven ended on a wreck (one of them drawn) and two on the clock, to a drawn match at
// 4:4, and every weapon comes to hand in an arena.
constexpr uint32_t kWalkSeed = 5;
const char* const kWeaponNames[kWeapons] = {"bomb", "gun", "fire", "goo", "laser"};

class TankWalk : public TitleMenu {
public:
    void TestBody() override {}
    void End() {
        ReleaseAll();
        TearDown();
    }

    std::vector<std::string> record;
    std::string unannounced() const { return game.Unannounced(); }

protected:
    using TitleMenu::game;

    // --- What the players see -------------------------------------------------------------------

    static Value Player(int p) { return Value(global[g::player])[p]; }
    bool Alive(int p) {
        Frame frame("test", nullptr, nullptr);
        Value id = Player(p);
        return b::instance_exists(id) && Value(at(id)[v::playerstate]) == Value(1) && Value(at(id)[v::criticalhp]).Real() > 0;
    }
    // Alive, with a cannon on (the first frames of a tank make it).
    bool Armed(int p) {
        if (!Alive(p)) return false;
        Frame frame("test", nullptr, nullptr);
        Value cannon = at(Player(p))[v::tankcanon];
        return cannon.IsReal() && b::instance_exists(cannon);
    }
    double State(int p) {
        Frame frame("test", nullptr, nullptr);
        Value id = Player(p);
        return b::instance_exists(id) ? Value(at(id)[v::playerstate]).Real() : -1;
    }
    double X(int p) { return Of(p, v::x); }
    double Y(int p) { return Of(p, v::y); }
    // A variable of player p's instance, 0 when there is none.
    double Of(int p, VarId var) {
        Frame frame("test", nullptr, nullptr);
        Value id = Player(p);
        return b::instance_exists(id) ? Value(at(id)[var]).Real() : 0;
    }
    // A variable of player p's cannon, 0 when it has none. The handles are read afresh each time:
    // a round's end takes the match to the next arena within a step, destroying the tanks and
    // their cannons with the room.
    double CannonOf(int p, VarId var) {
        if (!Armed(p)) return 0;
        Frame frame("test", nullptr, nullptr);
        return Value(at(Value(at(Player(p))[v::tankcanon]))[var]).Real();
    }
    double Ammo(int w, int p) {
        Frame frame("test", nullptr, nullptr);
        Value table = global[g::ammo].Peek();
        if (!is_array(table) || b::array_height_2d(table) <= w || b::array_length_2d(table, w) <= p) return 0;
        return Value(global[g::ammo][w][p]).Real();
    }
    int Weapon(int p) { return (int)Of(p, v::weapontype); }
    int Room() { return game.Global(g::room).Int(); }
    bool Battle() {
        return game.Get(o::obj_control, v::race) == Value(1) && game.Global(g::pause) == Value(0);
    }

    // --- What the players do --------------------------------------------------------------------

    // Once the match's result page is up the players stop playing: a fire key pressed there is
    // the page's Enter, and the arrows move its choice. Only letting go gets through.
    bool Over() { return Command_InstanceNumber(o::obj_game_summary_tankgame.index) > 0; }

    // Player 0 plays on the keyboard, player 1 on the pad.
    void Drive(int p, int dir) {
        if (Over()) dir = 0;
        if (drive_[p] == dir) return;
        drive_[p] = dir;
        if (p == 0) {
            game.KeyUp(kKeyA);
            game.KeyUp(kKeyD);
            if (dir) game.KeyDown(dir < 0 ? kKeyA : kKeyD);
        } else {
            game.PadAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, dir * kFull);
        }
    }
    // The cannon turned clockwise (dir 1) or back: the keyboard's with a notch of the wheel each
    // step or with the arrow keys, the pad's with its right stick, which turn it the same way on
    // the screen whichever way the tank faces.
    void Aim(int p, int dir) {
        if (Over()) dir = 0;
        if (p == 0 && wheel_) {
            if (dir) game.Wheel(dir > 0 ? 1 : -1);
            dir = 0;
        }
        if (aim_[p] == dir) return;
        aim_[p] = dir;
        if (p == 0) {
            game.KeyUp(kLeftArrow);
            game.KeyUp(kRightArrow);
            if (dir) game.KeyDown(dir > 0 ? kRightArrow : kLeftArrow);
        } else {
            game.PadAxis(pad_, SDL_CONTROLLER_AXIS_RIGHTX, dir * kFull);
        }
    }
    void Trigger(int p, bool down) {
        if (Over()) down = false;
        if (shoot_[p] == down) return;
        shoot_[p] = down;
        if (p == 0) {
            if (down) game.KeyDown(kEnter);
            else game.KeyUp(kEnter);
        } else {
            // A trigger at rest lies at the bottom of the axis: the middle reads as half pulled.
            game.PadAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, down ? kFull : -kFull - 1);
        }
    }
    void PadTap(int button) {
        game.PadButton(pad_, button, true);
        Step(3);
        game.PadButton(pad_, button, false);
        Step(1);
    }
    void ReleaseAll() {
        for (int p = 0; p < 2; ++p) {
            Drive(p, 0);
            Aim(p, 0);
            Trigger(p, false);
        }
    }

    // One frame, and what it showed: shots (a projectile new in the room, named by its shooter),
    // boxes taken (a weapon's count going up in a battle), rooms entered and tanks wrecked.
    void Step(int frames) {
        for (int k = 0; k < frames; ++k) {
            game.Step(1);
            ++frame_;
            Watch();
        }
    }
    void Note(const std::string& line) {
        record.push_back("f" + std::to_string(frame_) + " " + line);
        if (getenv("TANK_WALK_TRACE")) printf("REC %s\n", record.back().c_str());
    }
    void Watch() {
        const int room = Room();
        if (room != room_) {
            room_ = room;
            seen_.clear();
            Note("room " + std::to_string(room));
            for (auto& row : ammo_)
                for (double& a : row) a = -1;
        }
        Frame frame("test", nullptr, nullptr);
        const ObjectId shots[kWeapons] = {o::obj_tankbomb, o::obj_tankbullet, o::obj_tankfire, o::obj_goo, o::obj_tankbeam};
        for (int w = 0; w < kWeapons; ++w) {
            const int n = Value(b::instance_number(shots[w])).Int();
            for (int k = 0; k < n; ++k) {
                Value id = b::instance_find(shots[w], k);
                if (!seen_.insert(id.Int()).second) continue;
                Value builder = at(id)[v::builder];
                if (!builder.IsReal() || builder.Real() < 0) continue;
                fired_[w] += 1;
                if (Room() != kTankSetupRoom) arenaFired_[w] += 1;
                if (builder.Real() < 2) firedBy_[(int)builder.Real()][w] += 1;
                char line[96];
                snprintf(line, sizeof line, "p%.0f fires %s from %.0f,%.0f", builder.Real(), kWeaponNames[w],
                         Value(at(id)[v::x]).Real(), Value(at(id)[v::y]).Real());
                Note(line);
            }
        }
        if (!b::instance_exists(o::obj_control)) return;
        for (int p = 0; p < 2; ++p) {
            Value id = Player(p);
            const bool tank = b::instance_exists(id) && Value(at(id)[v::playerstate]) == Value(1);
            for (int w = 0; w < kWeapons; ++w) {
                const double now = tank ? Ammo(w, p) : -1;
                if (ammo_[p][w] >= 0 && now > ammo_[p][w] && o::obj_control[v::race] == 1)
                    Note("p" + std::to_string(p) + " takes " + kWeaponNames[w] + " x" + std::to_string((int)now));
                ammo_[p][w] = now;
            }
            const bool alive = tank && Value(at(id)[v::criticalhp]).Real() > 0;
            if (alive_[p] && !alive) Note("p" + std::to_string(p) + " wrecked");
            alive_[p] = alive;
        }
    }
    template <class F>
    bool StepUntil(F&& done, int frames) {
        for (int k = 0; k < frames && !done(); ++k) Step(1);
        return done();
    }

    // --- Aiming and firing ----------------------------------------------------------------------

    static double Wrap(double degrees) {
        while (degrees > 180) degrees -= 360;
        while (degrees <= -180) degrees += 360;
        return degrees;
    }
    double CannonTurn(int p) {
        if (!Armed(p)) return 0;
        return Wrap(CannonOf(p, v::phy_rotation));
    }
    // Turns player p's cannon until it points within a couple of degrees of `r` (the barrel's
    // direction, clockwise from the right with y down) and has settled; false when it cannot get
    // there (the cannon turns 90 degrees either way from the tank's top).
    bool AimTo(int p, double r) {
        for (int k = 0; k < 90; ++k) {
            if (!Armed(p)) return false;
            const double d = Wrap(r - CannonTurn(p));
            if (std::abs(d) < 2) break;
            Aim(p, d > 0 ? 1 : -1);
            Step(1);
        }
        Aim(p, 0);
        Step(12);
        return Armed(p) && std::abs(Wrap(r - CannonTurn(p))) < 5;
    }

    // How close a shot from the cannon's pivot (cx, cy) at turn r and speed v comes to (tx, ty), as
    // bombs fly here: from the muzzle `muzzle` px along the barrel, gravity 0.285 px per step per
    // step, 0.33% of the speed lost each step. A flight that meets the ground or a part short of
    // the target (beyond the first 40 px) counts as a miss.
    static double Miss(double cx, double cy, double r, double v, double tx, double ty, int muzzle) {
        const double c = std::cos(r * M_PI / 180), s = std::sin(r * M_PI / 180);
        double x = cx + muzzle * c, y = cy + muzzle * s, vx = v * c, vy = v * s, best = 1e9;
        for (int k = 0; k < 400 && y < ty + 200; ++k) {
            best = std::min(best, std::hypot(x - tx, y - ty));
            const double gone = std::hypot(x - cx, y - cy), left = std::hypot(x - tx, y - ty);
            if (gone > 40 && left > 70 &&
                (b::instance_position(x, y, o::obj_destruct_parent) != -4 ||
                 b::instance_position(x, y, o::obj_static_parent) != -4))
                break;
            x += vx, y += vy;
            vx *= 0.9967;
            vy = vy * 0.9967 + 0.285;
        }
        return best;
    }
    // A charged weapon (the bomb, the goo) brought down on the target: the turns that a charge
    // would land it from are worked out and the cannon turned to the nearest; the trigger is then
    // held, and let go once the charge reached lands it from where the cannon points by then (it
    // settles within a few degrees of where it was turned). True once a shot has gone.
    // Aimed at the hull's near end: a flat shot at its middle meets the upright barrel and glances
    // off.
    bool Lob(int p, int target, int muzzle = 112) {
        const double side = X(target) > X(p) ? -1 : 1;
        return LobAt(p, X(target) + side * 35, Y(target) + 2, 0, target, muzzle);
    }
    // The same at a point, with at least `minCharge` charge ticks.
    bool LobAt(int p, double tx, double ty, int minCharge, int target = -1, int muzzle = 112) {
        StepUntil([&] { return std::abs(Of(p, v::phy_speed)) < 0.3; }, 60);
        const int dir = tx > X(p) ? 1 : -1;
        auto turnOf = [&](double elevation) { return dir > 0 ? -elevation : -180 + elevation; };
        auto missNow = [&](int charge) {
            Frame frame("test", nullptr, nullptr);
            Value cannon = at(Player(p))[v::tankcanon];
            return Miss(Value(at(cannon)[v::x]).Real(), Value(at(cannon)[v::y]).Real(),
                        Wrap(Value(at(cannon)[v::phy_rotation]).Real()), 30 + 5 * charge, tx, ty, muzzle);
        };
        std::vector<double> tried;
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (!Armed(p) || (target >= 0 && !Alive(target))) return false;
            const double cx = CannonOf(p, v::x), cy = CannonOf(p, v::y);
            const double now = CannonTurn(p);
            // The elevations, from 20 to 70 degrees (coming down onto the hull), then from 4, that land
            // a charge; after misses at this target the next ones along are taken.
            std::vector<double> picks;
            for (int band = 0; band < 2; ++band) {
                Frame frame("test", nullptr, nullptr);
                for (double el = band == 0 ? 20 : 4; el <= (band == 0 ? 70 : 20); el += 1) {
                    const double r = turnOf(el);
                    bool hits = false;
                    for (int f = minCharge; f <= 5 && !hits; ++f) hits = Miss(cx, cy, r, 30 + 5 * f, tx, ty, muzzle) < 24;
                    bool again = false;
                    for (double t : tried) again = again || std::abs(t - el) < 2;
                    if (hits && !again && (picks.empty() || el - picks.back() >= 3)) picks.push_back(el);
                }
            }
            double pick = picks.empty() ? -1 : picks[(size_t)(misses_ % (int)picks.size())];
            (void)now;
            if (pick < 0 && attempt == 0) {
                // Nothing lands on it (too near, or behind a part): the nearest miss all the same.
                Frame frame("test", nullptr, nullptr);
                double bestMiss = 1e9;
                for (double el = 0; el <= 80; el += 2)
                    for (int f = minCharge; f <= 5; ++f) {
                        const double miss = Miss(cx, cy, turnOf(el), 30 + 5 * f, tx, ty, muzzle);
                        if (miss < bestMiss) bestMiss = miss, pick = el;
                    }
            }
            if (pick < 0) {
                // Out of turns to try with the trigger still held from the last: it goes as it is.
                if (!shoot_[p]) return false;
                Trigger(p, false);
                Step(2);
                return true;
            }
            tried.push_back(pick);
            AimTo(p, turnOf(pick));
            if (!Armed(p)) return false;
            // Charged: let go at the first charge that lands it from where the cannon points.
            Trigger(p, true);
            bool let = false;
            for (int k = 0; k < 80 && Armed(p); ++k) {
                Step(1);
                if (!Armed(p)) break;
                const int charge = (int)CannonOf(p, v::force);
                if (charge >= minCharge && missNow(charge) < 36) {
                    if (getenv("TANK_WALK_TRACE"))
                        printf("LOB p%d turn %.1f charge %d to %.0f,%.0f\n", p, CannonTurn(p), charge, tx, ty);
                    let = true;
                    break;
                }
            }
            if (let || attempt == 3) {
                Trigger(p, false);
                Step(2);
                return true;
            }
            // No charge lands it from there: the charge is let go of into the next try's turn, a
            // shot all the same. Held on past a full cycle it would fire wherever it points, so
            // the cannon is turned on while the trigger stays down.
        }
        Trigger(p, false);
        Step(2);
        return true;
    }
    // Holds the trigger for `ticks` charge ticks (a tick every 12 steps) and lets go.
    void Charge(int p, int ticks) {
        Trigger(p, true);

        Step(12 * ticks + 6);
        Trigger(p, false);
        Step(2);
    }
    // An automatic weapon (the gun, the fire, the laser) pointed straight at the target and held
    // for `frames` steps.
    bool Blast(int p, int target, int frames, double lift = 0) {
        const double dx = X(target) - X(p), dy = Y(target) - Y(p) - 20;
        double r = std::atan2(dy, dx) * 180 / M_PI - (dx > 0 ? lift : -lift);
        // Where the cannon cannot turn that far, it fires from as near as it gets.
        if (!AimTo(p, r) && !Armed(p)) return false;
        Trigger(p, true);
        Step(frames);
        Trigger(p, false);
        Step(2);
        return true;
    }
    // A bomb from close up: the tank driven up against the other, the cannon turned level towards
    // it and a bomb fired uncharged, which leaves the muzzle already over the other's hull (a
    // flat shot from further off passes over a hull of the same height, and an upright barrel
    // turns it aside). True once one has gone.
    bool Close(int p, int target) {
        Approach(p, target, 150);
        // Run up onto the other tank it tilts back: it backs off until level.
        for (int k = 0; k < 6 && Armed(p) && std::abs(Wrap(Of(p, v::phy_rotation))) > 8; ++k) {
            Drive(p, X(target) > X(p) ? -1 : 1);
            Step(4);
            Drive(p, 0);
            Step(12);
        }
        if (!Armed(p) || !Alive(target)) return false;
        double dx = X(target) - X(p);
        if (!AimTo(p, dx > 0 ? 0 : 180) && !Armed(p)) return false;
        if (getenv("TANK_WALK_TRACE")) printf("CLOSE p%d at %.0f,%.0f turn %.1f target %.0f,%.0f\n", p, X(p), Y(p), CannonTurn(p), X(target), Y(target));
        Trigger(p, true);
        Step(2);
        Trigger(p, false);
        Step(2);
        return true;
    }
    // Player p lobs bombs at the target until it is wrecked, fetching bombs when it has none (a
    // box gives its own weapon and empties the others) and firing what it holds while none lies
    // about; a tank a blast has set burning is given a few seconds to burn out. A target standing
    // too close for a lob is backed away from first.
    void Wreck(int p, int target, int tries) {
        const int room = Room();
        int idle = 0;   // bomb turns in a row that fired nothing (a cannon stuck in goo)
        // Until the round's outcome is acted on: the match's last ends on the result page, in the room.
        for (int k = 0; k < tries && idle < 3 && Room() == room && game.Global(g::gameend) == Value(0) && Alive(target) &&
                        Alive(p);
             ++k) {
            if (Of(target, v::criticalhp) < 30 &&
                StepUntil([&] { return !Alive(target) || Room() != room; }, 150))
                break;
            if (!Alive(target) || !Alive(p)) break;
            // A cannon torn off stays off for the round: the other player takes over.
            if (!Armed(p) && !StepUntil([&] { return Armed(p) || !Alive(p); }, 60)) break;
            if (getenv("TANK_WALK_TRACE"))
                printf("WRECK f%d p%d w%d ammo %.0f hp %.0f at %.0f,%.0f target %.0f,%.0f\n", frame_, p, Weapon(p),
                       Ammo(Weapon(p), p), Of(target, v::criticalhp), X(p), Y(p), X(target), Y(target));
            // Every third bomb goes from close up, where a lob has little to miss by.
            const bool close = k % 3 == 2;
            if (!close && std::abs(X(target) - X(p)) < 240) BackOff(p, target, 240);
            if (Weapon(p) == 0 && Ammo(0, p) > 0 && close) {
                const int shots = firedBy_[p][0];
                if (!Close(p, target)) Step(30);
                SettleShots();
                StepUntil([&] { return !Alive(target); }, 60);
                idle = firedBy_[p][0] == shots ? idle + 1 : 0;
            } else if (Weapon(p) == 0 && Ammo(0, p) > 0) {
                TurnAway(target, p);
                const double before = Of(target, v::criticalhp);
                const int shots = firedBy_[p][0];
                // After two misses at the hull, the ground under its near end: a tank whose ground
                // is blasted away drops through.
                bool shot = false;
                if (k % 4 < 2) {
                    shot = Lob(p, target);
                } else {
                    const double side = X(target) > X(p) ? -1 : 1;
                    shot = LobAt(p, X(target) + side * 50, Y(target) + 40, 0, target);
                }
                if (!shot) Step(30);
                SettleShots();
                StepUntil([&] { return !Alive(target); }, 60);
                if (Alive(target) && Of(target, v::criticalhp) >= before) ++misses_;
                idle = firedBy_[p][0] == shots ? idle + 1 : 0;
            } else if (!FetchOne({0}, p, false) && !FetchOne({1, 2, 4}, p, false)) {
                // The goo holds a tank without harming it: only what does harm is fired.
                const int w = Weapon(p);
                if (w > 0 && w != 3 && Ammo(w, p) > 0) {
                    Blast(p, target, 8);
                    SettleShots();
                } else if (!FetchOne({}, p, true)) {
                    // Boxes drop while at most one lies about: any other taken makes room.
                    Step(30);
                }
            }
        }
    }
    // Drives player p away from the target, never across the room's side seam, until they are
    // `far` apart or it is held up.
    void BackOff(int p, int target, double far) {
        for (int k = 0; k < 12 && Alive(p) && Alive(target) && std::abs(X(target) - X(p)) < far; ++k) {
            const double from = X(p);
            int away = X(target) > X(p) ? -1 : 1;
            if (X(p) + away * 120 < 60 || X(p) + away * 120 > 1860) away = -away;
            Drive(p, away);
            Step(10);
            Drive(p, 0);
            Step(6);
            if (std::abs(X(p) - from) < 4) break;
        }
        Drive(p, 0);
        StepUntil([&] { return std::abs(Of(p, v::phy_speed)) < 0.3; }, 60);
    }
    // Player p turns its cannon level away from player `from` (an upright barrel would turn a
    // bomb aside).
    void TurnAway(int p, int from) {
        if (Armed(p)) AimTo(p, X(from) < X(p) ? -10 : -170);
    }
    // The bridges over the valleys (the platforms at the ground's level): a tank standing on one
    // does not drop through the holes shots carve in the ground.
    std::vector<double> Bridges() {
        std::vector<double> out;
        Frame frame("test", nullptr, nullptr);
        const double ground = Value(global[g::room_height]).Real() - 520;
        for (ObjectId kind : {o::obj_platform_6x1, o::obj_platform_3x1}) {
            const int n = Value(b::instance_number(kind)).Int();
            for (int k = 0; k < n; ++k) {
                Value id = b::instance_find(kind, k);
                if (Value(at(id)[v::y]).Real() > ground) out.push_back(Value(at(id)[v::x]).Real());
            }
        }
        return out;
    }
    bool OnBridge(int p) {
        for (double x : Bridges())
            if (std::abs(X(p) - x) < 70 && std::abs(Y(p) - Y(p)) < 1) return true;
        return false;
    }
    // Drives player p onto the nearest bridge.
    void Park(int p) {
        if (OnBridge(p)) return;
        double best = 1e9;
        for (double x : Bridges()) {
            double dx = x - X(p);
            if (std::abs(dx) < std::abs(best)) best = dx;
        }
        if (best > 1e8) return;
        const double goal = X(p) + best;
        for (int k = 0; k < 40 && Alive(p) && !OnBridge(p); ++k) {
            double dx = goal - X(p);
            Drive(p, dx > 0 ? 1 : -1);
            Step(std::abs(dx) > 200 ? 12 : 5);
            Drive(p, 0);
            Step(8);
        }
        Drive(p, 0);
        StepUntil([&] { return std::abs(Of(p, v::phy_speed)) < 0.3; }, 60);
    }
    // Waits until the shots in the air have come down.
    void SettleShots() {
        StepUntil([&] {
            for (ObjectId o : {o::obj_tankbomb, o::obj_tankbullet, o::obj_tankfire, o::obj_tankbeam})
                if (Command_InstanceNumber(o.index) > 0) return false;
            return true;
        }, 300);
    }

    // --- The walk -------------------------------------------------------------------------------

    int IndexOf(const std::string& kind, const std::string& text) {
        std::vector<Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == kind && (text.empty() || items[i].Text() == text)) return (int)i;
        return -1;
    }

    // The title menu's multiplayer, the party game, its mode turned to the tank battle and
    // started: the tank set-up room, nobody in it yet.
    void ToTheSetupRoom(uint32_t seed) {
        game.Seed(seed);
        Start(true, window_);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(game.WaitForAudioGroups());
        Choose(1);
        Choose(1);
        game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(kLobbyRoom));
        ASSERT_TRUE(Shows(v::mr_party));
        pad_ = game.AttachController();
        ASSERT_GE(pad_, 0);
        game.PadAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -kFull - 1);
        game.PadAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -kFull - 1);
        game.Step(2);
        int mode = -1;
        {
            std::vector<Item> items = Items();
            for (size_t i = 0; i < items.size() && mode < 0; ++i)
                if (items[i].kind.find("scroll") != std::string::npos) mode = (int)i;
        }
        ASSERT_GE(mode, 0) << "the game mode's scroller";
        Select(mode);
        Press(kRight);
        ASSERT_EQ(game.Global(g::tankgame), Value(1));
        Choose(IndexOf("button", "start game"));
        ASSERT_TRUE(StepUntil([&] { return Room() == kTankSetupRoom; }, 10));
        Step(5);
    }

    // Both join, each with its own device, and are tanks at once; the warm-up starts with two.
    void Join() {
        game.KeyTap(kKeyD);
        Step(3);
        PadTap(kPadA);
        Step(3);
        ASSERT_EQ(game.Global(g::playercount), Value(2));
        ASSERT_EQ(Value(game.Global(g::playerpad)[0]), Value(69));
        ASSERT_TRUE(Alive(0) && Alive(1)) << "both tanks at their starts";
        ASSERT_EQ(game.Get(o::obj_players_spawn, v::startbattle), Value(1)) << "the warm-up begins";
    }

    // The build round: each player holds its ready control until its helicopter takes the tank
    // down; the battle starts once both are down, held for the banner.
    void ReadyUp() {
        ASSERT_TRUE(StepUntil([&] { return State(0) == 2 && State(1) == 2; }, 200)) << "the helicopters";
        Step(20);
        game.KeyDown(kShift);
        game.PadButton(pad_, kPadY, true);
        const bool ready = StepUntil([&] {
            return Of(0, v::iamready) == 1 && Of(1, v::iamready) == 1;
        }, 150);
        game.KeyUp(kShift);
        game.PadButton(pad_, kPadY, false);
        ASSERT_TRUE(ready) << "both players ready";
        ASSERT_TRUE(StepUntil([&] { return Battle(); }, 900)) << "the battle starts";
        Note("battle");
    }

    // In a window, the screenshot key's pictures of round 2's battle and of the result page.
    void Shoot(const char* name) {
        if (!window_) return;
        screenshot::ShootAndCheck(game, SavePath("Screens/Screen_" + std::to_string(shots_++) + ".png"),
                                  name, 10);
    }

    int pad_ = -1;
    int shots_ = 0, rounds_ = 0;
    bool wheel_ = true;
    int frame_ = 0;
    int room_ = -1;
    int drive_[2] = {}, aim_[2] = {};
    bool shoot_[2] = {};
    double ammo_[2][kWeapons] = {{-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}};
    std::set<int> seen_;
    bool selfDestructTried_ = false;
    int misses_ = 0;   // lobs that missed, which turn the next ones elsewhere
    std::map<int, int> missed_;   // box id: the frame a tank gave up on it
    bool alive_[2] = {};
    int fired_[kWeapons] = {};
    int arenaFired_[kWeapons] = {};   // in the arenas
    int firedBy_[2][kWeapons] = {};

    // --- Boxes -----------------------------------------------------------------------------------

    struct Box {
        Value id;
        int weapon;   // the weapon it gives, -1 for a repair kit or a shield
        double x, y;
    };
    // The boxes lying still on the ground, where a tank can drive into them.
    std::vector<Box> Boxes() {
        std::vector<Box> out;
        Frame frame("test", nullptr, nullptr);
        const std::pair<ObjectId, int> kinds[] = {
            {o::obj_ammobox, 0}, {o::obj_gunammo_box, 1}, {o::obj_fireammo_box, 2}, {o::obj_gooammo_box, 3},
            {o::obj_laserammo_box, 4}, {o::obj_repair_kit, -1}, {o::obj_shield_box, -1}};
        for (const auto& [object, weapon] : kinds) {
            const int n = Value(b::instance_number(object)).Int();
            for (int k = 0; k < n; ++k) {
                Value id = b::instance_find(object, k);
                auto box = at(id);
                // Boxes resting on a part high above the ground (a deck, a ledge) are out of reach;
                // one a tank did not get to is left alone for a while.
                if (Value(box[v::phy_speed]).Real() > 0.5 || Value(box[v::y]).Real() < 400) continue;
                auto miss = missed_.find(id.Int());
                if (miss != missed_.end() && frame_ - miss->second < 600) continue;
                out.push_back({id, weapon, Value(box[v::x]).Real(), Value(box[v::y]).Real()});
            }
        }
        return out;
    }
    // Drives player p into the box until it is taken (or goes): never across the room's side seam (a tank carried round by the wrap-around can drop into the valley there),
    // the other way once the tank stands against something; false when it never gets there.
    bool Fetch(int p, const Box& box) {
        bool taken = false;
        int flip = 1;
        double lastX = X(p);
        // Another box taken on the way (its weapon replaces the one held) ends the trip too.
        const int weapon = Weapon(p);
        const double held = Ammo(weapon, p);
        for (int k = 0; k < 300 && Alive(p); ++k) {
            {
                Frame frame("test", nullptr, nullptr);
                taken = !b::instance_exists(box.id);
            }
            if (taken || Weapon(p) != weapon || Ammo(weapon, p) != held) break;
            double dx = game.Get(box.id, v::x).Real() - X(p);
            if (k % 45 == 44) {
                if (std::abs(X(p) - lastX) < 8) flip = -flip;
                lastX = X(p);
            }
            Drive(p, (dx > 0 ? 1 : -1) * flip);
            Step(1);
        }
        Drive(p, 0);
        Step(20);
        return taken;
    }
    // Takes the box nearest to a player that gives one of `wanted`, or, with `any`, any other box
    // but the laser's (which makes room for the next drop); false when none lies on the ground.
    bool FetchOne(const std::set<int>& wanted, int only = -1, bool any = true) {
        std::vector<Box> boxes = Boxes();
        const Box* best = nullptr;
        int bestPlayer = -1;
        double bestDistance = 1e9;
        for (int pass = 0; pass < (any ? 2 : 1) && !best; ++pass)
            for (const Box& box : boxes) {
                if (pass == 0 && !wanted.count(box.weapon)) continue;
                if (pass == 1 && box.weapon == 4) continue;
                for (int p = 0; p < 2; ++p) {
                    if ((only >= 0 && p != only) || !Alive(p)) continue;
                    const double d = std::abs(box.x - X(p));
                    if (d < bestDistance) bestDistance = d, best = &box, bestPlayer = p;
                }
            }
        if (getenv("TANK_WALK_TRACE")) {
            printf("BOXES f%d:", frame_);
            for (const Box& box : boxes) printf(" w%d@%.0f,%.0f", box.weapon, box.x, box.y);
            printf(" -> %s\n", best ? ("p" + std::to_string(bestPlayer)).c_str() : "none");
        }
        if (!best) return false;
        const Box chosen = *best;
        bool got = Fetch(bestPlayer, chosen);
        if (!got) missed_[chosen.id.Int()] = frame_;
        if (getenv("TANK_WALK_TRACE")) printf("FETCH p%d w%d %s at %.0f,%.0f\n", bestPlayer, chosen.weapon, got ? "taken" : "missed", X(bestPlayer), Y(bestPlayer));
        return got;
    }

    // Drives player p towards the target, never across the room's side seam (a tank carried round by the wrap-around can drop into the valley there), until it is `near`: in
    // short pushes, so that it does not run into the other tank and over it.
    void Approach(int p, int target, double near) {
        auto gap = [&] {
            double dx = X(target) - X(p);
            return dx;
        };
        double last = gap();
        for (int k = 0; k < 60 && Alive(p) && Alive(target) && std::abs(gap()) > near; ++k) {
            // Far off, or held up by a rise, the tank drives on; near, in short pushes.
            const bool held = k > 0 && std::abs(std::abs(last) - std::abs(gap())) < 10;
            last = gap();
            Drive(p, gap() > 0 ? 1 : -1);
            Step(std::abs(gap()) > near + 400 || held ? 20 : std::abs(gap()) > near + 100 ? 6 : 3);
            Drive(p, 0);
            Step(8);
        }
        Drive(p, 0);
        StepUntil([&] { return std::abs(Of(p, v::phy_speed)) < 0.3; }, 60);
    }
    // Where a shot from player p's cannon at turn r and speed v first comes down (the flight as in
    // Miss, carried round the room's sides as shots are), and whether on a track part rather than
    // the ground; false when it does not come down within 40 s.
    bool Landing(int p, double r, double v, double* lx, bool* onPart) {
        if (!Armed(p)) return false;
        Frame frame("test", nullptr, nullptr);
        Value cannon = at(Player(p))[v::tankcanon];
        const double width = Value(global[g::room_width]).Real(), height = Value(global[g::room_height]).Real();
        const double c = std::cos(r * M_PI / 180), sn = std::sin(r * M_PI / 180);
        double x = Value(at(cannon)[v::x]).Real() + 112 * c, y = Value(at(cannon)[v::y]).Real() + 112 * sn;
        double vx = v * c, vy = v * sn;
        for (int k = 0; k < 1200 && y < height; ++k) {
            if (k > 2 && y > 0) {
                if (b::instance_position(x, y, o::obj_static_parent) != -4) return *lx = x, *onPart = true, true;
                if (b::instance_position(x, y, o::obj_destruct_parent) != -4) return *lx = x, *onPart = false, true;
            }
            x += vx, y += vy;
            if (x < 0) x += width;
            if (x >= width) x -= width;
            vx *= 0.9967;
            vy = vy * 0.9967 + 0.285;
        }
        return false;
    }
    // The turn, from 20 to 85 degrees up away from the other tank, that brings a shot down on a
    // track part, or else on the ground, furthest from both tanks.
    double SafeTurn(int p, double v, int away) {
        double best = away > 0 ? -70 : -110, bestScore = -1e9;
        for (double el = 20; el <= 85; el += 1) {
            const double r = away > 0 ? -el : -180 + el;
            double lx = 0;
            bool onPart = false;
            if (!Landing(p, r, v, &lx, &onPart)) continue;
            double nearest = 1e9;
            for (int q = 0; q < 2; ++q) nearest = std::min(nearest, std::abs(lx - X(q)));
            const double score = nearest + (onPart ? 1000 : 0);
            if (score > bestScore) bestScore = score, best = r;
        }
        return best;
    }
    // A weapon tried out without ending the round, into the sky away from the other tank: one
    // bullet of the gun, a short burst of the fire, the goo charged, a laser beam. A bullet carves
    // the ground where it comes down, and a tank that drops through to 280 px above the room's
    // foot is out: one bullet is the least of that.
    void TryOut(int p, int weapon) {
        const int away = X(1 - p) > X(p) ? -1 : 1;
        // The gun's bullet is sent down where it carves no ground under a tank.
        const double turn = weapon == 1 ? SafeTurn(p, 150, away) : weapon == 3 ? (away > 0 ? -45 : -135)
                                                                               : (away > 0 ? -70 : -110);
        if (!AimTo(p, turn) && !Armed(p)) return;
        if (weapon == 3) {
            Charge(p, 2);
        } else {
            Trigger(p, true);
            Step(weapon == 2 ? 8 : 2);
            Trigger(p, false);
            Step(2);
        }
        SettleShots();
    }

public:
    bool window_ = false;

    // The whole walk with `seed`.
    void Play(uint32_t seed) {
        ToTheSetupRoom(seed);
        if (HasFatalFailure()) return;
        Join();
        if (HasFatalFailure()) return;
        WarmUp();
        if (HasFatalFailure()) return;
        // Arena after arena, each played whole (the weapons not fired yet tried, a tank wrecked or
        // the clock run out), until one player's fifth win or the match's ninth battle brings up
        // the result screen; a round whose tanks both go counts for nobody.
        for (int round = 0; round < kMostRounds && Command_InstanceNumber(o::obj_game_summary_tankgame.index) == 0;
             ++round) {
            Round();
            if (HasFatalFailure()) return;
        }
        ASSERT_GT(Command_InstanceNumber(o::obj_game_summary_tankgame.index), 0) << "the match's result screen";
        {
            std::string line = "arenas fired:";
            for (int w = 0; w < kWeapons; ++w)
                if (arenaFired_[w] > 0) line += std::string(" ") + kWeaponNames[w];
            Note(line);
        }
        for (int w = 0; w < kWeapons; ++w) EXPECT_GT(arenaFired_[w], 0) << kWeaponNames[w] << " fired in the arenas";
        Results();
        if (HasFatalFailure()) return;
        BackToTheTitle();
    }

protected:
    // The warm-up: both tanks drive a stretch and back, then the keyboard's lobs bombs at the
    // pad's until it is wrecked, and the match goes to its first arena.
    void WarmUp() {
        Step(20);
        const double x0 = X(0), x1 = X(1);
        Drive(0, 1);
        Drive(1, -1);
        Step(12);
        Drive(0, -1);
        Drive(1, 1);
        Step(12);
        Drive(0, 0);
        Drive(1, 0);
        EXPECT_NE(X(0), x0) << "the keyboard's tank drives";
        EXPECT_NE(X(1), x1) << "the pad's tank drives";
        StepUntil([&] { return std::abs(Of(0, v::phy_speed)) < 0.2; }, 90);
        Wreck(0, 1, 12);
        ASSERT_TRUE(StepUntil([&] { return Room() != kTankSetupRoom; }, 200)) << "the warm-up ends in an arena";
        EXPECT_EQ(game.Global(g::room), game.Global(g::gameroom));
    }

    // One arena: the build round, then the battle. While a weapon has not been fired in an arena
    // yet, the pad's player drives into the boxes and whoever holds an untried weapon tries it out
    // (TryOut); the cannons turn with the stick and with the wheel. Then the keyboard's player lobs
    // bombs at the pad's, charged as far as each needs, until it is wrecked. A tank can drop out
    // of the arena meanwhile (the ground is carved by what comes down): its round ends as the game
    // ends it, with the other's win.
    void Round() {
        ReadyUp();
        if (HasFatalFailure()) return;
        if (++rounds_ == 2) Shoot("tank_round2_hud.png");
        const int arena = Room();
        // The battle's clock starts at the battle's whole time, and a tank cannot blow itself up:
        // the keyboard's player, in the first arena, holds the self-destruct key for two seconds to
        // no effect.
        const Value clock = game.Get(o::obj_control, v::turntime);
        EXPECT_EQ(clock, game.Global(g::racetime)) << "the battle's time in room " << arena;
        if (getenv("TANK_WALK_TRACE")) printf("CLOCK f%d %.0f s\n", frame_, clock.Real());
        if (!selfDestructTried_) {
            selfDestructTried_ = true;
            game.KeyDown(kControl);
            Step(60);
            EXPECT_EQ(Of(0, v::giveupimg), 0) << "the give-up gauge fills in a tank";
            game.KeyUp(kControl);
            Step(2);
            EXPECT_TRUE(Alive(0)) << "the self-destruct key wrecked a tank";
            Note("self-destruct held");
        }
        auto tried = [&](int w) { return arenaFired_[w] > 0; };
        auto all = [&] { return tried(1) && tried(2) && tried(3) && tried(4); };
        // Tanks drive only while the battle's time lasts (`turntime`). The keyboard's player keeps
        // its bombs: a box would take them.
        auto driving = [&] { return game.Get(o::obj_control, v::turntime).Real() > 2; };
        const int until = frame_ + 1500;
        for (int k = 0; k < 250 && frame_ < until && driving() && !all() && Room() == arena && Alive(0) && Alive(1); ++k) {
            bool fired = false;
            for (int p : {1, 0}) {
                const int w = Weapon(p);
                if (fired || w <= 0 || Ammo(w, p) <= 0 || tried(w)) continue;
                wheel_ = k % 2 == 0;
                TryOut(p, w);
                fired = true;
            }
            if (fired) continue;
            std::set<int> wanted;
            for (int u = 1; u < kWeapons; ++u)
                if (!tried(u)) wanted.insert(u);
            if (!FetchOne(wanted, 1)) Step(30);
        }
        // Player 0 wrecks player 1 with its bombs (or, had a box taken them, what it holds), as
        // long as the battle's clock leaves it time.
        wheel_ = true;
        auto running = [&] {
            return Room() == arena && game.Global(g::gameend) == Value(0) && game.Get(o::obj_control, v::turntime).Real() > 0;
        };
        if (running()) Wreck(0, 1, 60);
        // One that cannot fire at the other any more (its cannon torn off) leaves it to the other.
        if (Alive(0) && Alive(1) && running()) {
            Note("p1 takes over");
            Wreck(1, 0, 60);
        }
        // The round ends on a wreck, or on the clock with the health left.
        const bool wrecked = !Alive(0) || !Alive(1);
        ASSERT_TRUE(wrecked || !running()) << "a tank wrecked in room " << arena << ", or its clock ran out";
        if (!wrecked) Note("time up");
        ASSERT_TRUE(StepUntil([&] {
            return Room() != arena || Command_InstanceNumber(o::obj_game_summary_tankgame.index) > 0;
        }, 400)) << "the next arena, or the result screen";
        char line[64];
        snprintf(line, sizeof line, "wins %d:%d", Value(game.Global(g::victories)[0]).Int(),
                 Value(game.Global(g::victories)[1]).Int());
        Note(line);
    }

    // The result page at the match's end, and its "One more time": the next arena, no wins.
    void Results() {
        ASSERT_TRUE(StepUntil([&] { return Command_InstanceNumber(o::obj_menu.index) > 0; }, 900)) << "the result page";
        // The players let go of the controls as the fight ends: player 0 may have been firing,
        // and a held Enter is no press on the page.
        for (int p = 0; p < 2; ++p) {
            Trigger(p, false);
            Drive(p, 0);
            Aim(p, 0);
        }
        Step(3);
        ASSERT_TRUE(Shows(v::mr_gamesum_tank));
        Note("results");
        Shoot("tank_match_result.png");
        int again = -1;
        std::vector<Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].Text() == "One more time") again = (int)i;
        ASSERT_GE(again, 0);
        const int arena = Room();
        Choose(again);
        ASSERT_TRUE(StepUntil([&] { return Room() != arena; }, 60)) << "the next arena";
        EXPECT_EQ(game.Global(g::room), game.Global(g::gameroom));
        EXPECT_EQ(Value(game.Global(g::victories)[0]), Value(0));
        ASSERT_TRUE(StepUntil([&] { return State(0) == 2 && State(1) == 2; }, 200)) << "the build round's helicopters";
    }

    // The quit key's pause page, and its "Exit to main menu" back to the title menu.
    void BackToTheTitle() {
        game.KeyTap(kEscape);
        Step(3);
        ASSERT_TRUE(Shows(v::mr_quit));
        int exit = IndexOf("free button", "Exit to main menu");
        ASSERT_GE(exit, 0);
        Choose(exit);
        ASSERT_TRUE(StepUntil([&] { return Room() == 1; }, 30));
        Step(3);
        EXPECT_TRUE(Shows(v::mr_main));
        Note("title");
    }
};

// The walk twice with one seed: the same rooms, shots, boxes and wrecks, frame for frame, to the
// title menu; all five weapons fired in the arenas.
TEST(TheTankMatchAsPlayed, FromTheTitleMenuThroughTheArenasAndBack) {
    std::vector<std::string> records[2];
    for (auto& record : records) {
        TankWalk run;
        run.Play(kWalkSeed);
        record = run.record;
        EXPECT_EQ(run.unannounced(), "") << "no runtime report";
        run.End();
        if (::testing::Test::HasFatalFailure()) return;
    }
    ASSERT_FALSE(records[0].empty());
    EXPECT_EQ(records[0].back().substr(records[0].back().find(' ') + 1), "title");
    EXPECT_EQ(records[0], records[1]);
}

// The walk in a window on the real OpenGL device, by hand (ten minutes or so in software): the
// keyboard's keys and the pad's sticks through the window's own input, to the result page, its
// "One more time" and the pause page back to the title, and the pictures of round 2's battle over
// the whole arena and of the result page, copied to SCRIVLET_SCREENSHOT_DIR when it is set. Under
// a display with no window manager the window never has the focus, and the window system hands a
// window without it no pad events unless told to:
//   SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1 SCRIVLET_SCREENSHOT_DIR=../docs/screenshots
//       tests/game/match/test_game_match --gtest_also_run_disabled_tests
//       --gtest_filter='TheTankMatchAsPlayed.DISABLED_InAWindow'
TEST(TheTankMatchAsPlayed, DISABLED_InAWindow) {
    if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
    TankWalk run;
    run.window_ = true;
    run.Play(kWalkSeed);
    EXPECT_EQ(run.unannounced(), "") << "no runtime report";
    ASSERT_FALSE(run.record.empty());
    EXPECT_EQ(run.record.back().substr(run.record.back().find(' ') + 1), "title");
    run.End();
}

}  // namespace
}  // namespace tank_walk
