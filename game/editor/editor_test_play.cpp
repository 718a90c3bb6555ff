// Test play: the level driven at once inside the editor with one car, and afterwards the level
// exactly as it stood before the drive, whatever the drive did to it. The copy made on the way in
// lives only in the controller's `levelmap`; nothing is written to the player's levels.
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
    self[v::testing] = 1;
    TSL_WITH(o::obj_control) self[v::turntime] = Value::Adopt(RValue_Int64(kEndlessTurn));
    global[g::mouseactive] = 0;
    global[g::checkpointcount] = b::instance_number(o::obj_checkpoint_parent) - 1;
    b::camera_set_view_size(global[g::view_camera][0], 1920, 1080);
    s::scr_save_custom_level(CopyName());
}

void Leave() {
    self[v::testing] = 0;
    global[g::mouseactive] = 1;
    TSL_WITH(o::obj_particle_debrissmall) b::instance_destroy();
    Value w = global[g::room_width], h = global[g::room_height];
    b::physics_particle_delete_region_box(w / 2, h / 2, w / 2, h / 2);
    if (b::instance_exists(o::obj_player)) {
        TSL_WITH(o::obj_player) b::instance_destroy();
        global[g::finished][0] = 0;
        global[g::mycheckpoint][0] = 0;
        global[g::playercartype][0] = 0;
    }
    s::scr_load_temp_custom_level(CopyName());
    GiveHandBack();
}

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
