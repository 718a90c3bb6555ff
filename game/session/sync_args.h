// What the state-sync bodies share: a received call is checked whole before anything is written,
// and a physics state is read and written only on an instance that has a body.
#pragma once

#include <cmath>
#include <initializer_list>

#include "game_code.h"

namespace sync_args {

inline bool Finite(const tsl::Value& a) {
    using namespace tsl;
    return (is_real(a) || is_int32(a) || is_int64(a)) && std::isfinite(a.Real());
}

// A travel flag: the sender sends a boolean, an older or other peer may send a number.
inline bool Flag(const tsl::Value& a) { return tsl::is_bool(a) || Finite(a); }

// The call has exactly `count` arguments, every one a finite number except those at `flags`,
// which are flags; otherwise one warning naming the body.
inline bool Fits(const tsl::Args& args, int count, const char* body, std::initializer_list<int> flags = {}) {
    using namespace tsl;
    bool ok = args.Count() == count;
    for (int k = 0; ok && k < count; ++k) {
        bool flag = false;
        for (int f : flags) flag = flag || f == k;
        Value a = args.Peek(k);
        ok = flag ? Flag(a) : Finite(a);
    }
    if (!ok) s::rpc_warn(Value(body) + ": ignored a call whose arguments do not fit");
    return ok;
}

// Whether the running instance has a physics body: without one its physics variables read
// undefined, and writing them is an error.
inline bool HasBody() { return !tsl::is_undefined(tsl::Value(tsl::target::self[v::phy_active])); }
inline bool HasBody(const tsl::Value& id) {
    using namespace tsl;
    return b::instance_exists(id) && !is_undefined(Value(at(id)[v::phy_active]));
}

// Whether the running instance has set every one of the variables. A hazard whose own events have
// not given it its state yet (a stand-in, or a part placed before its first swing) has none a peer
// could take, and reading an unset variable would stop the whole walk.
inline bool Holds(std::initializer_list<tsl::VarId> vars) {
    using namespace tsl;
    Frame* f = Frame::Current();
    if (!f || !f->self.p) return false;
    for (VarId var : vars) {
        RValue r = RValue_Undefined();
        if (!Var(f->self.p, var.id).Get(&r)) return false;
        Value held = Value::Adopt(r);
        if (held.Kind() == VALUE_UNSET) return false;
    }
    return true;
}

// The prop kind a call names: its number truncated toward zero, when the prop list holds it;
// -1 otherwise, so that no peer moves any other object.
inline double KineticObject(const tsl::Value& number) {
    using namespace tsl;
    double object = std::trunc(number.Real());
    Value list = global[g::_simple_kinetic];
    for (int32_t k = 0; k < list.Length(); ++k)
        if (Value(list.Peek(k)).Real() == object) return object;
    return -1;
}

}  // namespace sync_args
