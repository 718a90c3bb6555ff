// The bodies that write a controlling peer's player state into the copy of that player on every
// other peer: the driver on foot, the car's flags, its body and damage, its two wheels, and the
// build-phase helicopter. Positions are eased towards the received ones; everything else is taken
// as received. Only the peer that owns the player is obeyed.
#include "game_code.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

bool IsNumber(const Value& a) { return is_real(a) || is_int32(a) || is_int64(a) || is_bool(a); }

// The first `count` arguments are numbers or truth values, or the call is dropped with one warning.
bool NumberArgs(const Args& args, int count, const char* body) {
    bool ok = args.Count() >= count;
    for (int k = 0; ok && k < count; ++k) ok = IsNumber(args.Peek(k));
    if (!ok) s::rpc_warn(Value(body) + ": ignored a call whose arguments are not numbers");
    return ok;
}

// Two wheel records of six numbers each.
bool WheelRecords(const Value& records) {
    if (!is_array(records) || records.Length() != 2) return false;
    for (int i = 0; i < 2; ++i) {
        Value record = records.Peek(i);
        if (!is_array(record) || record.Length() != 6) return false;
        for (int k = 0; k < 6; ++k)
            if (!IsNumber(record.Peek(k))) return false;
    }
    return true;
}

Value Lerp(const Value& from, const Value& to, const Value& amount) { return from + (to - from) * amount; }

// The received position, eased in from where the copy stands.
void EasePosition(const Value& x, const Value& y, const Value& amount) {
    self[v::phy_position_x] = Lerp(self[v::phy_position_x], x, amount);
    self[v::phy_position_y] = Lerp(self[v::phy_position_y], y, amount);
}

void SetMotion(const Args& args) {
    self[v::phy_speed_x] = args[3];
    self[v::phy_speed_y] = args[4];
    self[v::phy_rotation] = args[5];
}

}  // namespace

// The driver on foot: its body, sprite and animation, facing, and walk and jump flags. A received
// frame counts only for a still animation; a running one goes on from the copy's own frame.
TSL_SCRIPT(__lf_obj_player_step_) {
    if (!NumberArgs(args, 13, "__lf_obj_player_step_")) return 0;
    Value player = s::rpc_player(args[0]);
    TSL_WITH(player) {
        EasePosition(args[1], args[2], 0.7);
        SetMotion(args);
        self[v::sprite_index] = args[6];
        self[v::outline_sprite] = args[7];
        self[v::image_speed] = args[9];
        if (args[9] == 0) self[v::image_index] = args[8];
        self[v::image_xscale] = args[10];
        self[v::walk] = args[11];
        self[v::just_jumped] = args[12];
        self[v::holdvisual] = 5;
    }
    return 0;
}

// The car's engine, brake, jump and collision-sound flags, which the copy's own car scripts read.
TSL_SCRIPT(__lf_obj_player_step_1) {
    if (!NumberArgs(args, 5, "__lf_obj_player_step_1")) return 0;
    Value player = s::rpc_player(args[0]);
    TSL_WITH(player) {
        self[v::started] = args[1];
        self[v::braking] = args[2];
        self[v::bangsound] = args[4];
        self[v::jump] = args[3];
    }
    return 0;
}

// The car body with its damage and fire; the sender chooses how far the copy is pulled in.
TSL_SCRIPT(__lf_obj_player_step_2) {
    if (!NumberArgs(args, 10, "__lf_obj_player_step_2")) return 0;
    Value player = s::rpc_player(args[0]);
    TSL_WITH(player) {
        EasePosition(args[1], args[2], args[9]);
        SetMotion(args);
        self[v::hp] = args[7];
        self[v::criticalhp] = args[8];
        self[v::fire] = args[6];
        self[v::holdvisual] = 2;
    }
    return 0;
}

// The two wheels, placed at the sender's offsets from the copy's own car; a wheel that is gone is
// skipped and the other still placed.
TSL_SCRIPT(__lf_obj_player_step_3) {
    if (args.Count() < 2 || !IsNumber(args.Peek(0)) || !WheelRecords(args.Peek(1))) {
        s::rpc_warn("__lf_obj_player_step_3: ignored a call whose wheels are not two records of six numbers");
        return 0;
    }
    Value player = s::rpc_player(args[0]);
    Value records = args[1];
    TSL_WITH(player) {
        for (int i = 0; i < 2; ++i) {
            Value record = records[i];
            Value wheel = i != 0 ? self[v::wheel2] : self[v::wheel];
            if (!b::instance_exists(wheel)) continue;
            TSL_WITH(wheel) {
                self[v::phy_position_x] = other[v::phy_position_x] + record[0];
                self[v::phy_position_y] = other[v::phy_position_y] + record[1];
                self[v::phy_angular_velocity] = record[2];
                self[v::phy_speed_x] = record[3];
                self[v::phy_speed_y] = record[4];
                self[v::phy_rotation] = record[5];
            }
        }
    }
    return 0;
}

// The build-phase helicopter: body, facing, directions and buttons. A copy that is not a
// helicopter (any more) takes none of it.
TSL_SCRIPT(__lf_obj_player_step_4) {
    if (!NumberArgs(args, 13, "__lf_obj_player_step_4")) return 0;
    Value player = s::rpc_player(args[0]);
    TSL_WITH(player) {
        if (self[v::playerstate] != 2) continue;
        EasePosition(args[1], args[2], 0.7);
        SetMotion(args);
        self[v::image_xscale] = args[6];
        self[v::left] = args[9];
        self[v::up] = args[10];
        self[v::right] = args[11];
        self[v::down] = args[12];
        self[v::holdvisual] = 2;
        self[v::saw] = args[7];
        self[v::use] = args[8];
    }
    return 0;
}
