// Test play: the level driven at once inside the editor with one car, and afterwards the level
// exactly as it stood before the drive, whatever the drive did to it. The copy made on the way in
// lives only in the controller's `levelmap`; nothing is written to the player's levels.
#include <algorithm>
#include <vector>

#include "editor/editor.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kStartCat = 7, kStartPart = 0, kFinishPart = 1;
constexpr int64_t kEndlessTurn = 10000000000;
constexpr int kRespawnAbove = 72;

Value CopyName() { return s::loc("menu", "Save", "Save"); }

void Refuse() {
    self[v::remind_start] = 1;
    self[v::alarm][3] = global[g::room_speed] * 5;
    self[v::rot] = 0;
    self[v::flip] = -1;
    self[v::cat] = kStartCat;
    self[v::part] = b::instance_exists(o::obj_platform_startpos) ? kFinishPart : kStartPart;
    self[v::partchosen] = 1;
}

// The part in the hand waits out the drive: put aside as the drive begins (no ghost follows the
// car's view) and given back, turned and mirrored as it was, when the drive ends.
void PutHandAside() {
    Value placer = self[v::placer];
    Value turn = 0, mirror = -1;
    TSL_WITH(placer) {
        turn = target::self[v::rot];
        mirror = target::self[v::flip];
    }
    // The controller's own turn and flip are set once a part has been chosen.
    Value id = self[v::id];
    self[v::testhand] = Value::Array(self[v::partchosen], self[v::cat], self[v::part], editor::PartVar(id, v::rot, 0),
                                     editor::PartVar(id, v::flip, -1), turn, mirror);
    self[v::partchosen] = 0;
    self[v::cat] = 99;
    self[v::part] = 99;
}

void GiveHandBack() {
    Value hand = self[v::testhand];
    if (!is_array(hand) || hand.Length() < 7) return;
    self[v::testhand] = 0;
    self[v::partchosen] = hand[0];
    self[v::cat] = hand[1];
    self[v::part] = hand[2];
    self[v::rot] = hand[3];
    self[v::flip] = hand[4];
    Value turn = hand[5], mirror = hand[6];
    TSL_WITH(self[v::placer]) {
        target::self[v::rot] = turn;
        target::self[v::flip] = mirror;
        // The mirrored ghost and build tables follow the flip, as a flip press leaves them.
        s::scr_trackpart_placer_set_flip(mirror, 0);
    }
}

void Enter() {
    PutHandAside();
    Value camera = global[g::view_camera][0];
    // The view and the race flag the drive changes, given back when it ends: left racing, the
    // editor's traps went on as in a race (a goo cannon fired at the empty level).
    Value race = 0;
    TSL_WITH(o::obj_control) race = target::self[v::race];
    self[v::testbefore] =
        Value::Array(b::camera_get_view_x(camera), b::camera_get_view_y(camera), race);
    // What the drive makes is told by its number: instances are numbered in the order they are made.
    Value last = 0;
    TSL_WITH(all) {
        if (target::self[v::id] > last) last = target::self[v::id];
    }
    self[v::testlastid] = last;
    self[v::testing] = 1;
    TSL_WITH(o::obj_control) self[v::turntime] = Value::Adopt(RValue_Int64(kEndlessTurn));
    global[g::mouseactive] = 0;
    global[g::checkpointcount] = b::instance_number(o::obj_checkpoint_parent) - 1;
    b::camera_set_view_size(global[g::view_camera][0], 1920, 1080);
    s::scr_save_custom_level(CopyName());
    // A funnel put down as a part of its own is in no family of the level, and the start made
    // again takes every funnel away: those not the start's are put back where they stood
    // when the drive began.
    Value own = b::instance_exists(o::obj_platform_startpos) ? Value(o::obj_platform_startpos[v::myfunnel]) : Value(-4);
    Value funnels = Value::Array();
    int n = 0;
    TSL_WITH(o::obj_startfunnel) {
        if (target::self[v::id] == own) continue;
        funnels[n++] = target::self[v::x];
        funnels[n++] = target::self[v::y];
    }
    self[v::testfunnels] = funnels;
}

// Whether `id` names an instance that is gone: neither noone nor an object's number, and no
// instance now.
bool Gone(const Value& id) { return is_real(id) && id > 0 && !b::object_exists(id) && !b::instance_exists(id); }

void Leave() {
    self[v::testing] = 0;
    global[g::mouseactive] = 1;
    if (b::instance_exists(o::obj_player)) {
        TSL_WITH(o::obj_player) b::instance_destroy();
        global[g::finished][0] = 0;
        global[g::mycheckpoint][0] = 0;
        global[g::playercartype][0] = 0;
    }
    // The drive's leavings go quietly, as in any load of a level: the car's pieces and wreck,
    // debris, flames, goo, flashes, the driver on the finish, and the pieces parts made again in
    // the drive (what their destroy events make goes in the next round).
    global[g::loading_custom_level] = 1;
    Value last = self[v::testlastid];
    for (int round = 0; round < 4 && last > 0; ++round) {
        bool any = false;
        TSL_WITH(all) {
            if (target::self[v::id] > last) {
                any = true;
                b::instance_destroy();
            }
        }
        if (!any) break;
    }
    TSL_WITH(o::obj_particle_debrissmall) b::instance_destroy();
    global[g::loading_custom_level] = 0;
    // Every liquid particle, those fallen out of the room too: they count against the room's limit
    // for as long as they fall. The level pours its own again.
    Value w = global[g::room_width], h = global[g::room_height];
    b::physics_particle_delete_region_box(w / 2, h / 2, w * 1000, h * 1000);
    // The view goes back to where the author was building (the drive's view followed the car), and
    // the level stops racing.
    Value before = self[v::testbefore];
    if (is_array(before) && before.Length() >= 3) {
        b::camera_set_view_pos(global[g::view_camera][0], before[0], before[1]);
        Value race = before[2];
        TSL_WITH(o::obj_control) target::self[v::race] = race;
    }
    // The level is made again at the start of the editor's next step: deleted liquid counts against
    // the room's particle limit until the physics world's next step, and the water poured before
    // that (a pool's, a fish tank's, the placed water) came out all but empty.
    self[v::testrebuild] = 1;
}

}  // namespace

namespace editor {

void RebuildAfterDrive() {
    if (self[v::testrebuild] != 1) return;
    self[v::testrebuild] = 0;
    global[g::loading_custom_level] = 1;
    s::scr_load_temp_custom_level(CopyName());
    // The pieces the old level's parts had made go with them: no family of the level holds them
    // (a snowman's head, a pool's fish, an ice platform's icicle, a spike platform's spikes), and the
    // parts made anew make their own.
    global[g::loading_custom_level] = 1;
    TSL_WITH(all) {
        if (Gone(editor::PartVar(target::self[v::id], v::creator, -4))) b::instance_destroy();
    }
    // And the anchors no part holds any more: a grinder leaves its own behind when it goes, a
    // body of its own in the level beside the new grinder's.
    std::vector<double> held;
    TSL_WITH(all) {
        Value anchor = editor::PartVar(target::self[v::id], v::anchor, -4);
        if (is_real(anchor)) held.push_back(anchor.Real());
    }
    TSL_WITH(o::obj_anchor) {
        double id = Value(target::self[v::id]).Real();
        if (std::find(held.begin(), held.end(), id) == held.end()) b::instance_destroy();
    }
    global[g::loading_custom_level] = 0;
    Value funnels = self[v::testfunnels];
    for (int k = 0; is_array(funnels) && k + 1 < funnels.Length(); k += 2)
        b::instance_create_layer(funnels[k], funnels[k + 1], "instances", o::obj_startfunnel);
    self[v::testfunnels] = 0;
    GiveHandBack();
}

}  // namespace editor

namespace {

// A model among the unlocked ones. With every model locked the draw would never end; model 0 is
// taken then.
Value UnlockedModel() {
    Value locked = global[g::car_locked];
    int count = static_cast<int>(Value(b::array_length_1d(locked)).Real());
    bool any = false;
    for (int m = 0; m < count && !any; ++m) any = locked[m] == 0;
    if (!any) return Value::Adopt(RValue_Int64(0));
    for (;;) {
        Value model = b::irandom(count - 1);
        if (locked[model] == 0) return Value::Adopt(RValue_Int64(static_cast<int64_t>(model.Real())));
    }
}

}  // namespace

TSL_SCRIPT(scr_test_level) {
    if (!b::instance_exists(o::obj_platform_startpos) || !b::instance_exists(o::obj_platform_finish)) {
        Refuse();
        return 0;
    }
    if (self[v::testing] == 0) Enter();
    else Leave();
    return 0;
}

TSL_SCRIPT(scr_check_testcar) {
    if (b::instance_exists(o::obj_player)) return 0;
    global[g::finished][0] = 0;
    Value n = global[g::mycheckpoint][0];
    if (n <= 0) {
        global[g::startx][0] = o::obj_start1[v::x];
        global[g::starty][0] = o::obj_start1[v::y];
    } else {
        Value checkpoint = global[g::checkpoint][n];
        global[g::startx][0] = at(checkpoint)[v::x];
        global[g::starty][0] = at(checkpoint)[v::y] - kRespawnAbove;
    }
    global[g::playercartype][0] = UnlockedModel();
    global[g::playercolour][0] = global[g::colour][b::choose(7, 8, 9, 10)];
    Value car = b::instance_create_layer(global[g::startx][0], global[g::starty][0], "instances", o::obj_player);
    global[g::player][0] = car;
    TSL_WITH(car) s::scr_init_player(global[g::masterpad], 1, 0);
    global[g::finished][0] = 0;
    global[g::death][0] = 0;
    global[g::gamemode] = "farfaraway";
    TSL_WITH(o::obj_control) self[v::race] = 1;

    self[v::partchosen] = 0;
    // The part hovered as the drive began may be gone by now (a mine gone off, a caltrop fallen out
    // of the room): a car made again after a crash untints what is still there.
    TSL_WITH(self[v::temp]) target::self[v::image_blend] = 16777215;
    self[v::part] = 99;
    self[v::cat] = 99;
    return 0;
}
