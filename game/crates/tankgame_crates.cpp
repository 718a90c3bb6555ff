// The tank game's part crates: two per player, dropped from one seed the server sends, at free
// places of the arena's top band. The first batch holds building parts, the second one item that
// suits the arena.
#include "crates/crates.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kLargestSeed = 4294967295.0;

// What an arena crate of arena `level` holds: a category, or a `choose` between two, and its part,
// or a `choose` among parts (a part listed twice comes twice as often). A fixed value takes no draw.
void ArenaContents(int level, Value* cat, Value* part) {
    switch (level) {
    case 0: case 1: case 4: case 10: *cat = 3; *part = b::choose(0, 3, 11); break;
    case 2: *cat = 2; *part = 9; break;
    case 3: *cat = 4; *part = b::choose(1, 1, 4); break;
    case 5: *cat = b::choose(3, 4); *part = *cat == 3 ? Value(8) : Value(6); break;
    case 6: *cat = 2; *part = 8; break;
    case 7: *cat = 3; *part = b::choose(0, 3, 11, 2, 5, 6, 9); break;
    case 8: *cat = b::choose(2, 4); *part = *cat == 2 ? b::choose(7, 12, 10) : Value(0); break;
    case 9: *cat = b::choose(3, 4); *part = *cat == 3 ? Value(6) : Value(2); break;
    case 11: *cat = 0; *part = b::choose(5, 6); break;
    case 12: *cat = b::choose(2, 3); *part = *cat == 2 ? b::choose(1, 4, 11, 9, 9) : Value(10); break;
    case 13: *cat = b::choose(2, 4); *part = *cat == 2 ? Value(4) : Value(7); break;
    case 14: *cat = b::choose(2, 3); *part = *cat == 2 ? Value(7) : b::choose(8, 10); break;
    case 15: *cat = 4; *part = b::choose(4, 7); break;
    default: *cat = 2; *part = b::choose(0, 8); break;   // 16
    }
}

// A free point of the band for the controller's mask; after the last try the last point drawn.
void FreePoint(Value* x, Value* y) {
    Value width = global[g::room_width];
    for (int tries = 0; tries < crates::kMaxRedraws; ++tries) {
        *x = b::irandom_range(100, width - 100);
        *y = b::irandom_range(0, 150);
        if (b::place_free(*x, *y)) return;
    }
}

void SetPart(int k, const Value& cat, const Value& part) {
    self[v::part_id][k] = part;
    self[v::partincrate][k] = global[g::trackpart][cat][part];
}

}  // namespace

TSL_SCRIPT(scr_spawn_crates_tankgame) {
    if (!Value(global[g::g_rpc_net_is_server])) return 0;
    b::randomize();
    Value seed = b::int64(b::irandom(b::power(2, 32) - 1));
    s::rpc_call(seed, si::__lf_scr_spawn_crates_tankgame_1);
    return 0;
}

// (seed), sent by the server alone.
TSL_SCRIPT(__lf_scr_spawn_crates_tankgame_1) {
    constexpr const char* body = "__lf_scr_spawn_crates_tankgame_1";
    if (!crates::FromServer()) {
        crates::Ignore(body, "from a peer that is not the server");
        return 0;
    }
    if (!crates::Numbers(args, 1) || !crates::Whole(args[0], 0, kLargestSeed)) {
        crates::Ignore(body, "whose argument is not a seed from 0 to 4294967295");
        return 0;
    }
    Value seed = args[0];
    TSL_WITH(o::obj_control) {
        b::random_set_seed(seed);
        global[g::cratecount] = global[g::playercount];
        Value n = global[g::cratecount];
        for (Value i = 0; i < n; ++i) {
            Value x, y;
            FreePoint(&x, &y);
            Value crate = b::instance_create_layer(x, y, "foreground", o::obj_crate);
            self[v::crate][i] = crate;
            TSL_WITH(crate) {
                self[v::index] = i;
                self[v::cat_id] = b::choose(0, 1);
                self[v::mp] = 2;
                for (int k = 0; k < 2; ++k) {
                    Value part = self[v::cat_id] == 0 ? b::choose(1, 2, 3, 5, 7, 8, 10) : b::choose(0, 1, 2, 3);
                    SetPart(k, self[v::cat_id], part);
                }
            }
        }
        Value level = global[g::currentlevel];
        bool known = crates::Whole(level, 0, 16);
        for (Value i = n; i < 2 * n; ++i) {
            Value x, y;
            FreePoint(&x, &y);
            Value crate = b::instance_create_layer(x, y, "foreground", o::obj_crate);
            self[v::crate][i] = crate;
            TSL_WITH(crate) {
                self[v::index] = i;
                if (!known) continue;
                Value cat, part;
                ArenaContents(level.Int(), &cat, &part);
                self[v::cat_id] = cat;
                SetPart(0, cat, part);
                self[v::mp] = 1;
            }
        }
    }
    return 0;
}
