// The shared pieces of the crates: argument checks, the inventory lists, the box fixture, the
// crate sounds and the floating paths.
#include "crates/crates.h"

#include "build/placer_tables.h"

using namespace tsl;

namespace crates {

using target::self;

void Ignore(const char* body, const char* why) { s::rpc_warn(Value(body) + ": ignored a call " + why); }

bool FromServer() {
    if (!Value(global[g::g_rpc_net_is_active])) return true;
    return global[g::g_rpc_sender] == global[g::g_rpc_net_server_uid];
}

bool Element(const Value& array, const Value& i, Value* out) {
    // For an empty array the upper bound is -1, so no index passes. With three elements 0, 1 and 2
    // pass, while 3 and 1.5 fail.
    if (!is_array(array) || !Whole(i, 0, array.Length() - 1)) return false;
    const RValue* e = ElementIfPresent(array.v, i.Int());
    // A hole or an undefined entry counts as absent. The output is written only on success, so the
    // caller's variable keeps its value on failure.
    if (!e || e->Kind() == VALUE_UNSET || e->Kind() == VALUE_UNDEFINED) return false;
    Value value(*e);
    if (!Number(value)) return false;
    *out = value;
    return true;
}

Value InventoryList(GlobalId lists, const Value& player) {
    Value all = global[lists].Peek();
    if (!is_array(all) || !Whole(player, 0, all.Length() - 1)) return -4;
    Value handle = all.Peek(player.Int());
    return s::qs_exists(handle, 2) ? handle : Value(-4);
}

double CatalogueObject(const Value& cat, const Value& part) {
    return build::TableObject(global[g::trackpart].Peek(), cat, part);
}

// Reads xo and yo from self, so the Create event must set them before calling this. With an origin
// of 72, for example, the corners 12 and 132 become -60 and 60. The returned handle is the bound
// fixture, which the crate's Step needs to remove it on the lava.
Value BindCrateFixture(double density, double restitution) {
    struct Corner {
        double x, y;
    };
    static constexpr Corner kCorners[] = {{12, 12}, {132, 12}, {132, 132}, {12, 132}};
    Value fix = b::physics_fixture_create();
    self[v::fix] = fix;
    b::physics_fixture_set_polygon_shape(fix);
    for (const Corner& c : kCorners) b::physics_fixture_add_point(fix, c.x - self[v::xo], c.y - self[v::yo]);
    b::physics_fixture_set_density(fix, density);
    b::physics_fixture_set_friction(fix, 0.2);
    b::physics_fixture_set_linear_damping(fix, 0.7);
    b::physics_fixture_set_angular_damping(fix, 0.4);
    b::physics_fixture_set_restitution(fix, restitution);
    b::physics_fixture_set_collision_group(fix, 1);
    Value bound = b::physics_fixture_bind(fix, self[v::id]);
    b::physics_fixture_delete(fix);
    return bound;
}

Value PlayOnEmitter(double sound) { return b::audio_play_sound_on(self[v::emitter], sound, false, 1); }

double FallingSound() { return b::choose(320, 321, 322, 323, 324).Real(); }
double LavaSound() { return b::choose(325, 326, 327, 328).Real(); }
double HardBounceSound() { return b::choose(329, 330, 331).Real(); }
double SoftBounceSound() { return b::choose(332, 333, 334).Real(); }

Value StartOwnPath(double asset, const Value& speed, double endAction) {
    // The old path goes first, because the next line overwrites the only handle to it.
    DeleteOwnPath();
    self[v::mypath] = b::path_add();
    // The asset is copied into a path of the instance's own, so DeleteOwnPath deletes the copy and
    // leaves the shared asset alone.
    b::path_assign(self[v::mypath], asset);
    b::path_start(self[v::mypath], speed, endAction, false);
    return self[v::mypath];
}

void DeleteOwnPath() {
    Value path = self[v::mypath];
    if (Number(path) && path >= 0 && b::path_exists(path)) b::path_delete(path);
    // Back to "no path", so that Destroy and CleanUp can both call this and the second call does
    // nothing.
    self[v::mypath] = -1;
}

void DrawInventoryFull() {
    if (self[v::invfull] != 1) return;
    Value camera = global[g::view_camera][0];
    // From room to screen coordinates: with the view at 400 and a ratio of 2, a crate at 1000 gets
    // its text at 300.
    Value gx = (self[v::x] - b::camera_get_view_x(camera)) / global[g::ratio];
    Value gy = (self[v::y] - b::camera_get_view_y(camera)) / global[g::ratio];
    // White text on a box of the warning colour (the script takes the text colour first).
    s::draw_text_boxed(gx, gy, s::loc("shopinfotxt", "3", "INVENTORY FULL"), 16777215, global[g::colour][2]);
}

Value FloatPath() { return b::choose(0, 1, 6); }

}  // namespace crates
