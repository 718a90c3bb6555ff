/*
 * Builds a small world of floor boxes, cars and liquid particles for tests, and gives them ways to
 * put an instance or particle group at an exact spot or at an exact moment of its alarm. A stub
 * transport decodes outgoing call packets into one process-wide list, which SetUp empties before
 * the game starts and Host empties again once a client is linked. Distances passed to the helpers
 * are in room pixels, while particle positions are stored in physics units, so reading divides by
 * the world's scale and moving multiplies by it.
 */
#include "liquid_fixture.h"

#include <algorithm>
#include <cmath>

#include "data/buffer.h"
#include "physics/physics.h"
#include "physics/physics_particles.h"
#include "rpc/rpc_values.h"

namespace effects_test {

namespace {

// The transport's send: every call packet (kind 80) is read back into Sent().
TSL_SCRIPT(test_liquid_send) {
    IBuffer* from = rpc::BufferAt(args[1]);
    const int n = args[2].Int();
    // Eleven bytes is the least a call can hold: 5 of header, 2 for the body and 4 for the
    // argument count. Other packets are still answered with 1.
    if (!from || n < 11 || from->m_pData[0] != 80) return 1;
    // The values are read from a copy, so the seek and the reads leave the sender's buffer
    // position alone.
    Value copy = b::buffer_create(n, 0, 1);
    for (int k = 0; k < n; ++k) b::buffer_write(copy, 1, (double)from->m_pData[k]);
    b::buffer_seek(copy, 0, 5);
    SentCall call;
    call.body = b::buffer_read(copy, 4).Int();   // u16
    const int count = b::buffer_read(copy, 6).Int();
    for (int k = 0; k < count; ++k) call.args.push_back(rpc::ReadValue(copy));
    b::buffer_delete(copy);
    Sent().push_back(std::move(call));
    return 1;
}
TSL_SCRIPT(test_liquid_quiet) { return 0; }

}  // namespace

void LiquidTest::SetUp() {
    Sent().clear();
    game.AddScript("test_liquid_send", &tsl_Script_test_liquid_send);
    game.AddScript("test_liquid_quiet", &tsl_Script_test_liquid_quiet);
    Begin(95);
    // A fatal assertion inside Begin only returns from Begin, so without this check the setup
    // would run on without a started game.
    if (HasFatalFailure()) return;
    // One recorder at a time: the tests make their own.
    delete spy;
    spy = nullptr;
    // Eight boxes centred at 240, 720 and so on to 3600 cover x from 0 to 3840 without a gap; the
    // centre lies 24 below kFloorTop because each is 48 high.
    for (double x = 240; x < 3840; x += 480) Box(x, kFloorTop + 24, 480, 48);
}

void LiquidTest::TearDown() {
    if (frame && game.Running() && Value(global[g::g_rpc_net_is_active])) s::rpc_net_reset();
    EffectsTest::TearDown();
}

// The sprite's origin is moved to its middle so that the picture and the fixture, which takes half
// sizes, share the centre (x, y). Density 0 makes the body static.
Value LiquidTest::Box(double x, double y, double w, double h) {
    const int sprite = SolidSprite((int)w, (int)h);
    CallBuiltin("sprite_set_offset", -4, {sprite, w / 2, h / 2});
    Value id = Thing(x, y, o::obj_static_parent, sprite);
    Value fixture = CallBuiltin("physics_fixture_create", -4, {});
    CallBuiltin("physics_fixture_set_box_shape", -4, {fixture, w / 2, h / 2});
    CallBuiltin("physics_fixture_set_density", -4, {fixture, 0});
    CallBuiltin("physics_fixture_bind", id, {fixture, id});
    CallBuiltin("physics_fixture_delete", -4, {fixture});
    return id;
}

// Slot 0's pad and owner are set before the instance is made, so code run by its creation already
// finds them.
Value LiquidTest::Car(double x, double y) {
    global[g::playerpad][0] = 69;
    global[g::playeruid][0] = global[g::g_rpc_net_local_uid];
    Value id = b::instance_create_layer(x, y, "instances", o::obj_player);
    global[g::player][0] = id;
    TSL_WITH(id) { s::scr_init_player(69, 1, 0); }
    return id;
}

void LiquidTest::Weightless() { CallBuiltin("physics_world_gravity", -4, {0, 0}); }

int LiquidTest::Count() { return Value(CallBuiltin("physics_particle_count", -4, {})).Int(); }

std::vector<Particle> LiquidTest::Particles() {
    std::vector<Particle> out;
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (!world) return out;
    const PhysicsParticleSystem& ps = *world->particles;
    for (int i = 0; i < ps.Count(); ++i)
        out.push_back({ps.positions[(size_t)i].x / world->scale, ps.positions[(size_t)i].y / world->scale,
                       ps.userData[(size_t)i], ps.flags[(size_t)i]});
    return out;
}

double LiquidTest::CentreX(const Value& group) { return Value(b::physics_particle_group_get_centre_x(group)).Real(); }
double LiquidTest::CentreY(const Value& group) { return Value(b::physics_particle_group_get_centre_y(group)).Real(); }

// Stops with alarm n at 1, so the next step runs its event. An alarm already at 1 returns without
// stepping: to reach the following tick, step once before calling again.
bool LiquidTest::StepToEve(const Value& id, int n, int limit) {
    for (int steps = 0; steps <= limit; ++steps) {
        if (!Exists(id)) return false;
        if (at(id)[v::alarm][n] == 1) return true;
        game.Step(1);
    }
    return false;
}

void LiquidTest::Perform(const Value& id, int n) {
    CallBuiltin("event_perform", id, {k::ev_alarm, n});
}

// A car's wheels are instances of their own and move by the same distance, or the car would be
// pulled apart. An instance without a physics body reads phy_position_x as undefined and has only
// x and y moved.
void LiquidTest::Shift(const Value& id, double dx, double dy) {
    std::vector<Value> parts = {id};
    if (Value(at(id)[v::object_index]) == o::obj_player.index)
        for (VarId wheel : {v::wheel, v::wheel2})
            if (b::instance_exists(at(id)[wheel])) parts.push_back(at(id)[wheel]);
    for (const Value& part : parts) {
        auto p = at(part);
        const bool body = !is_undefined(Value(p[v::phy_position_x]));
        p[v::x] += dx;
        p[v::y] += dy;
        if (body) {
            p[v::phy_position_x] += dx;
            p[v::phy_position_y] += dy;
        }
    }
}

// Puts the box over (x, y) while keeping awayX outside it, with the box's vertical middle on y.
// For a box 100 wide, x 500 and awayX 480, the inset is min(25, 10) = 10: the left edge lands on
// 490, between the two points.
void LiquidTest::Cover(const Value& id, double x, double y, double awayX) {
    auto t = at(id);
    const double ix = Value(t[v::x]).Real(), iy = Value(t[v::y]).Real();
    const double left = Value(t[v::bbox_left]).Real(), right = Value(t[v::bbox_right]).Real();
    const double top = Value(t[v::bbox_top]).Real(), bottom = Value(t[v::bbox_bottom]).Real();
    const double inset = std::min((right - left) / 4, std::fabs(x - awayX) / 2);
    const double nx = awayX < x ? ix + (x - inset - left) : ix + (x + inset - right);
    const double ny = iy + (y - (top + bottom) / 2);
    Shift(id, nx - ix, ny - iy);
}

// The whole car moves until its origin is 8 below the given point; WheelAt instead brings the
// first wheel's origin 8 above its point.
void LiquidTest::BodyAt(const Value& car, double x, double y) {
    Shift(car, x - Value(at(car)[v::x]).Real(), y + 8 - Value(at(car)[v::y]).Real());
}

void LiquidTest::WheelAt(const Value& car, double x, double y) {
    Value wheel = at(car)[v::wheel];
    Shift(car, x - Value(at(wheel)[v::x]).Real(), y - 8 - Value(at(wheel)[v::y]).Real());
}

std::vector<RecordedCall> LiquidTest::DrawsOf(const CallRecorder& calls, double sprite) {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls.Of("draw_sprite"))
        if (c.Arg(0) == sprite) out.push_back(c);
    return out;
}

// Only positions change, so the particles keep their velocities. A group without a range is left
// alone, and `end` is one past its last particle.
void LiquidTest::MoveGroup(const Value& group, double dx, double dy) {
    CPhysicsWorld* world = Physics_CurrentWorld();
    int first = 0, end = 0;
    if (!world || !world->GetParticleGroupRange(group.Int(), &first, &end)) return;
    for (int i = first; i < end; ++i) {
        world->particles->positions[(size_t)i].x += (float)(dx * world->scale);
        world->particles->positions[(size_t)i].y += (float)(dy * world->scale);
    }
}

void LiquidTest::Host() {
    Value adapter = s::rpc_adapter_create();
    // The adapter's slots are filled before hosting starts, so whatever hosting sends already
    // reaches the stubs.
    Shared(adapter)[0] = "test";
    for (int slot : {1, 4, 5, 6, 7}) Shared(adapter)[slot] = game.ScriptIndex("test_liquid_quiet");
    Shared(adapter)[3] = game.ScriptIndex("test_liquid_send");
    global[g::g_rpc_net_adapter] = adapter;
    global[g::g_rpc_net_version] = "1.0";
    s::rpc_net_host(0);
    s::rpc_adapter_server_created(0);
    // The version in the greeting matches g_rpc_net_version. The literal's implicit terminator is
    // left out by sizeof hello - 1, giving 13 bytes that end with the name's own zero.
    const char hello[] = "@1.0\0Someone\0";
    Value buffer = b::buffer_create(sizeof hello - 1, 0, 1);
    for (size_t i = 0; i + 1 < sizeof hello; ++i) b::buffer_write(buffer, 1, (double)(unsigned char)hello[i]);
    b::buffer_seek(buffer, 0, 0);
    s::rpc_adapter_receive("C", buffer, (double)(sizeof hello - 1));
    b::buffer_delete(buffer);
    ASSERT_EQ(b::ds_list_size(global[g::g_rpc_link_list]), Value(1)) << "the client is linked";
    global[g::playeruid][0] = global[g::g_rpc_net_local_uid];
    // Traffic from the joining is dropped, so tests see only calls sent after Host.
    Sent().clear();
}

// The send stub is a plain script with no fixture to reach, hence a static list; it outlives each
// test.
std::vector<SentCall>& Sent() {
    static std::vector<SentCall> sent;
    return sent;
}

std::vector<SentCall> LiquidTest::SentOf(int body) {
    std::vector<SentCall> out;
    for (const SentCall& c : Sent())
        if (c.body == body) out.push_back(c);
    return out;
}

}  // namespace effects_test
