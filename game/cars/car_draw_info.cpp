// The car's overlay in the GUI layer: the hint box above the car, the give-up prompt, and the two
// hold-to-confirm gauges (give up, ready) with the decisions a full gauge carries out. Only the
// machine that controls the player sees its holds, so only that machine fills a gauge; the others
// follow it through the gauge bodies.
#include <algorithm>
#include <vector>

#include "game_code.h"
#include "gui/boxed_text.h"

using namespace tsl;

namespace {

const int kWhite = 16777215;
const int kBlack = 0;
const int kCheckpointSign = 225;
const int kFinishSign = 226;
const int kGiveUpGauge = 447;
const int kReadyGauge = 448;
const double kFull = 5;
const double kGaugeRise = 64;   // GUI pixels above the car
const double kPromptKeyRise = 72;
const double kPromptTopRise = 120;
const int kConsole = 21;
const int kKeyboardLayout = 69;
const int kFacingLeft = 1;   // a car's `flipx` facing left

// Player actions sampled here.
const int kActionDone = 12;
const int kActionSelfDestruct = 14;
const int kActionCarDoor = 15;
// The call to the start: how far over the platform it stands, and how far from the screen's edges
// it keeps (half its width at its size, with room to spare, across and its height down).
const double kProceedRise = 220;
const double kProceedHalf = 460;
const double kProceedMargin = 80;

struct Texts {
    Value proceed, please, missed, comeOn[3], boring, selfDestruct, hold;
};

Texts LookUp() {
    const char* section = "scrcardrawinfo";
    Texts t;
    t.proceed = s::loc(section, "proceed", "proceed to start");
    t.please = s::loc(section, "please", "please");
    t.missed = s::loc(section, "missed", "missed checkpoint!");
    t.comeOn[0] = s::loc(section, "comeone1", "you can do this!");
    t.comeOn[1] = s::loc(section, "comeone2", "exciting!");
    t.comeOn[2] = s::loc(section, "comeone3", "hit the gas!");
    t.boring = s::loc(section, "boring", "boring? hold ");
    t.selfDestruct = s::loc(section, "selfdestruct", "self destruct? ");
    t.hold = s::loc(section, "hold", "hold ");
    return t;
}

bool Skipped(Inst& self) {
    return global[g::pause] == 1 || static_cast<bool>(self[v::iamready]) ||
           b::instance_exists(o::obj_game_summary) || b::instance_exists(o::obj_game_summary_sp) ||
           b::instance_exists(o::obj_menu);
}

// The vote screen, the result screens and the console's joining screen cover the overlay.
bool Hidden() {
    if (o::obj_control[v::drawvote]) return true;
    if (b::instance_exists(o::obj_game_summary) || b::instance_exists(o::obj_game_summary_sp)) return true;
    return global[g::os_type] == 21 && b::instance_exists(o::obj_players_spawn) &&
           o::obj_players_spawn[v::spawning] == 1;
}

// The set-up room's call to the start stands over the start platform, where every car must stand
// for the match to begin; with the platform out of view it keeps to the edge of the screen on the
// platform's side, so it still shows the way.
void DrawProceed(const Texts& t) {
    Value text = t.proceed + " " + t.please;
    Value gw = b::display_get_gui_width(), gh = b::display_get_gui_height();
    Value gx = gw - 50, gy = 120;
    Value align = 2;
    if (b::instance_exists(o::obj_platform_start)) {
        Value camera = global[g::view_camera][0];
        Value px = (Value(o::obj_platform_start[v::x]) - b::camera_get_view_x(camera)) / global[g::ratio];
        Value py = (Value(o::obj_platform_start[v::y]) - b::camera_get_view_y(camera)) / global[g::ratio];
        Value half = kProceedHalf;
        gx = b::clamp(px, half, b::max(half, gw - half));
        gy = b::clamp(py - kProceedRise, kProceedMargin, b::max(kProceedMargin, gh - kProceedMargin));
        align = 1;
    }
    s::draw_text_outline_ext_a(gx, gy, text, 3, global[g::colour][2], align);
}

// A tank's hint names the control that lifts its barrel. The controls turn the barrel the same
// way on the screen whichever way the tank faces, so lifting a barrel that points ahead takes the
// left one on a tank facing right and the right one on a tank facing left.
Value RaiseHint(const Value& car) {
    const char* section = "scrcardrawinfo";
    const bool facingLeft = at(car)[v::flipx] == kFacingLeft;
    Value nr = at(car)[v::playernr];
    Value control;
    if (global[g::os_type] != kConsole && global[g::playerpad][nr] == kKeyboardLayout) {
        control = s::draw_chr(facingLeft ? global[g::kb_key_uiright] : global[g::kb_key_uileft]);
    } else {
        control = facingLeft ? s::loc(section, "stickright", "stick right") : s::loc(section, "stickleft", "stick left");
    }
    return s::loc(section, "raisebarrel", "raise barrel:") + " " + control;
}

// The boxed hint a car shows over it this frame, if any: its words and colours. The texts are
// looked up only for a hint shown.
struct Hint {
    Value text, textColour, boxColour;
    Value left, top, right, bottom;   // the box on the screen
    // What the box keeps clear of, on the screen: first the car's own box and a tank's barrel's
    // (the car's again for a car), which the hint speaks of, then every other car in play and its
    // barrel, which a box over them would hide.
    struct Keep {
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    std::vector<Keep> keep;
    static constexpr size_t kOwn = 2;
};

// Room pixels to the GUI's.
Value GuiX(const Value& x) { return (x - b::camera_get_view_x(global[g::view_camera][0])) / global[g::ratio]; }
Value GuiY(const Value& y) { return (y - b::camera_get_view_y(global[g::view_camera][0])) / global[g::ratio]; }

// The car's box and a tank's barrel's, on the screen.
Hint::Keep OnScreen(const Value& id) {
    return {GuiX(at(id)[v::bbox_left]).Real(), GuiY(at(id)[v::bbox_top]).Real(), GuiX(at(id)[v::bbox_right]).Real(),
            GuiY(at(id)[v::bbox_bottom]).Real()};
}
// A car's box and, for a tank, its barrel's.
void AddCar(const Value& car, std::vector<Hint::Keep>* keep) {
    keep->push_back(OnScreen(car));
    keep->push_back(keep->back());
    const Value cannon = at(car)[v::tank] == 1 ? Value(at(car)[v::tankcanon]) : Value(-4);
    if (b::instance_exists(cannon)) keep->back() = OnScreen(cannon);
}
void KeepClearOf(const Value& car, Hint* h) {
    h->keep.clear();
    AddCar(car, &h->keep);
    for (Value i = 0; i < b::instance_number(o::obj_player); ++i) {
        Value other = b::instance_find(o::obj_player, i);
        if (other != car && at(other)[v::playerstate] == 1 && at(other)[v::visible]) AddCar(other, &h->keep);
    }
}

bool HintOf(const Value& car, const Texts& t, Hint* out) {
    if (!(at(car)[v::showinfo] == 1)) return false;
    if (!(global[g::room] == global[g::gameroom] || global[g::leveledit])) return false;
    Value info = at(car)[v::info];
    if (at(car)[v::tank] == 1 && !(info == 1 || info == 3 || info == 4 || info == 5 || info == 6 || info == 7)) {
        *out = {RaiseHint(car), kBlack, kWhite};
    } else if (info == 1) {
        *out = {t.missed, global[g::colour][2], kBlack};
    } else if (info == 5 || info == 6 || info == 7) {
        *out = {info == 5 ? t.comeOn[0] : info == 6 ? t.comeOn[1] : t.comeOn[2], kBlack, kWhite};
    } else {
        return false;
    }
    const boxed_text::Box box = boxed_text::Centred(GuiX(at(car)[v::x]), GuiY(at(car)[v::y]) - kPromptKeyRise, out->text);
    out->left = box.left;
    out->right = box.right;
    out->top = box.top;
    out->bottom = box.bottom;
    KeepClearOf(car, out);
    return true;
}

bool Meet(const Hint& a, const Hint& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Whether the box stands over its own car and barrel (`own`), or over any car in play, with room
// to spare: a box 4 pixels over a barrel's tip sat on it.
constexpr double kKeepClear = 12;
bool Over(const Hint& h, bool own) {
    const size_t n = own ? std::min(h.keep.size(), Hint::kOwn) : h.keep.size();
    for (size_t i = 0; i < n; ++i) {
        const Hint::Keep& k = h.keep[i];
        if (h.left < k.right + kKeepClear && k.left - kKeepClear < h.right && h.top < k.bottom + kKeepClear &&
            k.top - kKeepClear < h.bottom)
            return true;
    }
    return false;
}

void Shift(Hint& h, const Value& dx, const Value& dy) {
    h.left += dx, h.right += dx, h.top += dy, h.bottom += dy;
}

// Keeps a box inside the view, with room to spare.
constexpr double kHintMargin = 8;
void KeepInView(Hint& h) {
    Value gw = b::display_get_gui_width(), gh = b::display_get_gui_height();
    if (h.left < kHintMargin) Shift(h, kHintMargin - h.left, 0);
    else if (h.right > gw - kHintMargin) Shift(h, gw - kHintMargin - h.right, 0);
    if (h.top < kHintMargin) Shift(h, 0, kHintMargin - h.top);
    else if (h.bottom > gh - kHintMargin) Shift(h, 0, gh - kHintMargin - h.bottom);
}

// Where this car's hint box stands: inside the view, clear of every car in play and its barrel
// (its own, which its player turns under it, and the others', which it would hide), and clear of
// the boxes of the cars before it by player number, each of which was placed the same way. Tanks
// side by side would draw one's hint over the other's, over the other tank, and a tank's over its
// own barrel raised through it: a box that meets any of these goes to the nearest height where it
// meets none, over its place rather than under it; where there is none, to the nearest clear of
// every car, and failing that to the nearest clear of its own.
void Place(Hint& h, const std::vector<const Hint*>& earlier) {
    KeepInView(h);
    const double top = h.top.Real(), height = (h.bottom - h.top).Real();
    const double gh = Value(b::display_get_gui_height()).Real();
    std::vector<double> tops = {top};
    for (const Hint::Keep& k : h.keep) tops.push_back(k.top - kKeepClear - 1 - height), tops.push_back(k.bottom + kKeepClear + 1);
    for (const Hint* e : earlier) tops.push_back(e->top.Real() - 4 - height), tops.push_back(e->bottom.Real() + 4);
    // Those over its place first, the nearest first, then those under it.
    std::sort(tops.begin(), tops.end(), [&](double a, double b) {
        const bool aOver = a <= top, bOver = b <= top;
        if (aOver != bOver) return aOver;
        return std::abs(a - top) < std::abs(b - top);
    });
    // The nearest clear of every car, and the nearest clear of its own.
    double clearOfCars = top, clearOfItsCar = top;
    bool ofCars = false, ofItsCar = false;
    for (double t : tops) {
        if (t < kHintMargin || t + height > gh - kHintMargin) continue;
        Hint moved = h;
        Shift(moved, 0, t - top);
        if (Over(moved, true)) continue;
        if (!ofItsCar) clearOfItsCar = t, ofItsCar = true;
        if (Over(moved, false)) continue;
        bool free = true;
        for (const Hint* e : earlier) free = free && !Meet(moved, *e);
        if (free) {
            h = moved;
            return;
        }
        if (!ofCars) clearOfCars = t, ofCars = true;
    }
    if (ofCars) Shift(h, 0, clearOfCars - top);
    else if (ofItsCar) Shift(h, 0, clearOfItsCar - top);
}

bool PlacedHint(const Value& car, const Texts& t, Hint* out) {
    struct Placed {
        double nr;
        Hint hint;
    };
    const double mine = Value(at(car)[v::playernr]).Real();
    std::vector<Placed> cars;
    for (Value i = 0; i < b::instance_number(o::obj_player); ++i) {
        Value other = b::instance_find(o::obj_player, i);
        if (!(at(other)[v::playerstate] == 1) || at(other)[v::iamready]) continue;
        Placed p{Value(at(other)[v::playernr]).Real(), {}};
        if (p.nr < mine && HintOf(other, t, &p.hint)) cars.push_back(p);
    }
    Placed self{mine, {}};
    if (!HintOf(car, t, &self.hint)) return false;
    cars.push_back(self);
    std::sort(cars.begin(), cars.end(), [](const Placed& a, const Placed& b) { return a.nr < b.nr; });
    std::vector<const Hint*> earlier;
    for (Placed& p : cars) {
        Place(p.hint, earlier);
        earlier.push_back(&p.hint);
    }
    *out = cars.back().hint;
    for (const Placed& p : cars)
        if (p.nr == mine) *out = p.hint;
    return true;
}

void DrawHintBox(Inst& self, const Texts& t, const Value& gx, const Value& gy) {
    if (s::check_partyroom() && global[g::draw_info] && !Value(global[g::tankgame])) DrawProceed(t);
    if (!(global[g::room] == global[g::gameroom] || global[g::leveledit])) return;
    Value info = self[v::info];
    Hint hint;
    if (PlacedHint(self.Id(), t, &hint)) {
        s::draw_text_boxed((hint.left + hint.right) / 2, hint.top + 4.5, hint.text, hint.textColour, hint.boxColour);
    } else if (info == 3 || info == 4) {
        self[v::actiondrawscale] += 0.01;
        self[v::actiondrawalpha] -= 0.01;
        Value scale = self[v::actiondrawscale];
        b::draw_sprite_ext(info == 3 ? kCheckpointSign : kFinishSign, self[v::image_index], gx, gy, scale, scale, 0,
                           global[g::playercolour][self[v::playernr]], self[v::actiondrawalpha]);
    }
}

// The prompt inviting the give-up hold; the campaign offers the done hold instead, whose binding
// the key line shows.
void DrawGiveUpPrompt(Inst& self, const Texts& t, const Value& gx, const Value& gy) {
    bool campaign = global[g::gamemode] == "sp_campaign";
    Value top = campaign ? t.boring : t.selfDestruct;
    Value keyLine = t.hold + " ";
    Value pad = campaign ? global[g::gp_key_cardone] : global[g::gp_key_selfdestruct];
    Value key = campaign ? global[g::kb_key_cardone] : global[g::kb_key_selfdestruct];
    Value topY = gy - kPromptTopRise, keyY = gy - kPromptKeyRise;
    // A long translation would overrun the box: it is outlined instead.
    bool boxed = b::string_length(t.hold) < 16;
    auto line = [&](const Value& y, const Value& text) {
        if (boxed) s::draw_text_boxed(gx, y, text, kBlack, kWhite);
        else s::draw_text_outline_ext_a(gx, y, text, 2, global[g::shopcol], 1);
    };
    if (campaign) line(topY, top);
    line(keyY, keyLine);
    s::draw_key(gx, keyY, pad, key, keyLine, self[v::playernr], 2, 0);
    if (!campaign) line(topY, top);
}

void DrawGauge(int sprite, const Value& fill, const Value& gx, const Value& gy) {
    b::draw_sprite_ext(sprite, b::floor(fill), gx, gy - kGaugeRise, 0.4, 0.4, 0, kWhite, 0.8);
}

// One frame of a gauge while its action is held: the sound on leaving empty, then the step, told
// to the other peers (this one has already added it). Gives whether the gauge was already full.
bool Fill(Inst& self, VarId gauge, const Value& step, int soundBody, int setBody) {
    Value nr = self[v::playernr];
    if (self[gauge] < kFull) {
        if (self[gauge] == 0) s::rpc_call(nr, soundBody);
        self[gauge] += step;
        s::rpc_call_ns(nr, self[gauge], setBody);
        return false;
    }
    return true;
}

}  // namespace

TSL_SCRIPT(scr_car_draw_info) {
    if (Skipped(self)) return 0;
    Value camera = global[g::view_camera][0];
    Value gx = (self[v::x] - b::camera_get_view_x(camera)) / global[g::ratio];
    Value gy = (self[v::y] - b::camera_get_view_y(camera)) / global[g::ratio];
    Value nr = self[v::playernr];

    if (global[g::network] == 0) {
        if (global[g::death][nr] == 0 && o::obj_control[v::turntime] > 0 && global[g::finished][nr] == 0) {
            self[v::B] = s::player_check(nr, kActionSelfDestruct);
            self[v::Y] = self[v::tank] != 0 ? Value(-1) : s::player_check(nr, kActionDone);
        } else {
            self[v::B] = -1;
            self[v::Y] = -1;
        }
    }
    bool selfDestructHeld = static_cast<bool>(self[v::B]);
    bool doneHeld = static_cast<bool>(self[v::Y]);
    // A hold counts only once it began in this car: the done key is also the helicopter's "done
    // building", and one held on from the build round would end the race at "GO!!". The car's
    // step marks each key's first release (a paused step too, so one let go in the count-down
    // counts).
    selfDestructHeld = selfDestructHeld && static_cast<bool>(self[v::giveupreleased]);
    doneHeld = doneHeld && static_cast<bool>(self[v::donereleased]);
    // The door key that got the driver in leaves him in: getting out takes a hold begun in the car.
    bool doorHeld = static_cast<bool>(s::player_check(nr, kActionCarDoor)) && static_cast<bool>(self[v::doorreleased]);

    Texts t = LookUp();
    if (Hidden()) return 0;

    if (self[v::showinfo] == 1) DrawHintBox(self, t, gx, gy);
    bool tankgame = static_cast<bool>(global[g::tankgame]);
    if (self[v::draw_giveup] && !selfDestructHeld && !tankgame) DrawGiveUpPrompt(self, t, gx, gy);

    // The gauges fill at the same pace in seconds whatever the room speed.
    bool campaignRace = global[g::gamemode] == "sp_campaign" && o::obj_control[v::race] == 1;
    Value step = Value(campaignRace ? 0.4 : 0.3) / (global[g::room_speed] / 30);
    bool leveledit = static_cast<bool>(global[g::leveledit]);

    if (selfDestructHeld && !leveledit && !tankgame) {
        if (Fill(self, v::giveupimg, step, si::__lf_scr_car_draw_info_giveupimg_sound1,
                 si::__lf_scr_car_draw_info_giveupimg_set1)) {
            s::rpc_call(nr, si::__lf_scr_car_draw_info_giveupimg_max1);
            // The damage check wrecks the car from here.
            self[v::criticalhp] = 0;
        }
    } else if (self[v::giveupimg] > 0) {
        s::rpc_call(nr, si::__lf_scr_car_draw_info_giveupimg_reset1);
    }
    if (self[v::giveupimg] > 0) DrawGauge(kGiveUpGauge, self[v::giveupimg], gx, gy);

    bool partyroom = static_cast<bool>(s::check_partyroom());
    if (tankgame || !(o::obj_control[v::race] == 1 || partyroom)) return 0;
    if ((doneHeld && !leveledit) || (doorHeld && partyroom)) {
        if (Fill(self, v::readyimg, step, si::__lf_scr_car_draw_info_readyimg_sound1,
                 si::__lf_scr_car_draw_info_readyimg_set1)) {
            s::rpc_call(nr, si::__lf_scr_car_draw_info_readyimg_max1);
            if (partyroom) {
                s::scr_driver_leavecar();
            } else if (global[g::gamemode] == "alltogether") {
                s::rpc_call(nr, si::__lf_scr_car_draw_info_done_racing);
            } else {
                o::obj_control[v::turntime] = 0;
                self[v::turnend] = 1;
            }
        }
    } else if (self[v::readyimg] > 0) {
        s::rpc_call(nr, si::__lf_scr_car_draw_info_readyimg_reset1);
    }
    if (self[v::readyimg] > 0) DrawGauge(kReadyGauge, self[v::readyimg], gx, gy);
    return 0;
}
