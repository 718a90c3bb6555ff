// What the crates' events, their drops and their call bodies share: the checks of a received
// call's arguments, the bounded redraw of a drop point and the pickups' sound and fixture set-up.
#pragma once

#include <cmath>

#include "game_code.h"

namespace crates {

// A finite number, as a peer may send it (a real, an integer or a boolean).
inline bool Number(const tsl::Value& n) {
    using namespace tsl;
    return is_int32(n) || is_int64(n) || is_bool(n) || (is_real(n) && std::isfinite(n.Real()));
}

// A whole number from `low` to `high`, both included.
inline bool Whole(const tsl::Value& n, double low, double high) {
    if (!Number(n)) return false;
    double d = n.Real();
    return d >= low && d <= high && std::trunc(d) == d;
}

// The first `count` arguments are finite numbers.
inline bool Numbers(const tsl::Args& args, int count) {
    if (args.Count() < count) return false;
    for (int k = 0; k < count; ++k)
        if (!Number(tsl::Value(args.Peek(k)))) return false;
    return true;
}

// Element i of an array when it holds a number: not past the end, not a hole the array grew over.
bool Element(const tsl::Value& array, const tsl::Value& i, tsl::Value* out);

// One "[RPC:Warn] " line for a call a body ignores.
void Ignore(const char* body, const char* why);

// Whether a server-only body may run: offline always, online only when the server sent it.
bool FromServer();

// A drop point's redraw gives up after this many tries and keeps the last point: a centre far
// outside the room (or a room full of solid parts) would otherwise never end the drop. Every peer
// makes the same draws, so every peer gives up at the same point.
constexpr int kMaxRedraws = 10000;

// The player's inventory list of `lists` (partslist, cat_info or part_info), or noone when it is
// not a live list.
tsl::Value InventoryList(tsl::GlobalId lists, const tsl::Value& player);

// The object number of catalogue part [cat, part], or -1 when the catalogue has none there.
double CatalogueObject(const tsl::Value& cat, const tsl::Value& part);

// The box fixture of a crate or toolbox, 120 x 120 inside its 144 x 144 sprite, bound to self.
tsl::Value BindCrateFixture(double density, double restitution);

// Crate sounds, all on the crate's own emitter: five falling, four lava, three of each bounce.
tsl::Value PlayOnEmitter(double sound);
double FallingSound();
double LavaSound();
double HardBounceSound();
double SoftBounceSound();

// A path the instance runs, deleting the one it ran before (paths outlive their instances).
tsl::Value StartOwnPath(double asset, const tsl::Value& speed, double endAction);
void DeleteOwnPath();

// "INVENTORY FULL" over self where the screen shows it, while a full helicopter touches it.
void DrawInventoryFull();

// The catalogue's three floating paths, one picked with `choose`.
tsl::Value FloatPath();

}  // namespace crates
