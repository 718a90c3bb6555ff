// The part crates of a party build round: the server draws one seed and sends it with the drop's
// centre; every peer seeds its generator with it and makes the same crates, at the same points,
// with the same contents and numbers, from the same sequence of draws.
#include "crates/crates.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kLargestSeed = 4294967295.0;

bool Mode(const char* mode) { return global[g::gamemode] == mode; }

// The entry of a live list at a uniformly drawn position; undefined when the list is no live list
// or the position lies outside it. The draw is made whenever the list is live, empty or not.
Value Pick(const Value& list) {
    if (!s::qs_exists(list, 2)) return Value();
    Value size = s::qs_list_size(list);
    Value at = b::irandom(size - 1);
    if (!(at >= 0 && at < size)) return Value();
    return s::qs_list_find_value(list, at);
}

// The part list of a category, or undefined where the rules hold none for it.
Value PartList(const Value& cat) {
    Value lists = global[g::cratepart_list].Peek();
    if (!is_array(lists) || !crates::Whole(cat, 0, lists.Length() - 1)) return Value();
    return lists.Peek(cat.Int());
}

// A crate that holds the catalogue's first part in its first place.
void FirstPart() {
    self[v::cat_id] = 0;
    self[v::part_id][0] = 0;
    self[v::partincrate][0] = global[g::trackpart][0][0];
}

// Fills the crate that is self by the crate rules.
void Fill() {
    Value categories = global[g::cratecat_list].Peek();
    if (!s::qs_exists(categories, 2)) {
        FirstPart();
        return;
    }
    self[v::cat_id] = Pick(categories);
    Value round = global[g::current_gameround], easy = global[g::easycrates];
    if (round == 1 && easy > 0) self[v::cat_id] = b::choose(0, 1);
    if (round == 2 && easy > 1) self[v::cat_id] = b::choose(0, 1, 2, 5);
    if (is_undefined(Value(self[v::cat_id]))) {
        FirstPart();
        return;
    }
    Value most = global[g::maxpartsincrate];
    self[v::mp] = most != 0 ? most : b::irandom(3) + 1;
    for (Value j = 0; j < self[v::mp]; ++j) {
        Value part = Pick(PartList(self[v::cat_id]));
        self[v::part_id][j] = part;
        // A part the catalogue lacks counts as no part, like a pick that found nothing.
        double object = is_undefined(part) ? -1 : crates::CatalogueObject(self[v::cat_id], part);
        if (object >= 0) self[v::partincrate][j] = object;
        else FirstPart();
    }
}

}  // namespace

TSL_SCRIPT(scr_spawn_crates) {
    if (!Value(global[g::g_rpc_net_is_server])) return 0;
    b::randomize();
    Value seed = b::int64(b::irandom(b::power(2, 32) - 1));
    s::rpc_call(seed, global[g::spawnx], si::__lf_scr_spawn_crates_1);
    return 0;
}

// (seed, drop centre x), sent by the server alone.
TSL_SCRIPT(__lf_scr_spawn_crates_1) {
    constexpr const char* body = "__lf_scr_spawn_crates_1";
    if (!crates::FromServer()) {
        crates::Ignore(body, "from a peer that is not the server");
        return 0;
    }
    if (!crates::Numbers(args, 2) || !crates::Whole(args[0], 0, kLargestSeed)) {
        crates::Ignore(body, "whose arguments are not a seed from 0 to 4294967295 and a centre");
        return 0;
    }
    Value seed = args[0], centre = args[1];
    TSL_WITH(o::obj_control) {
        b::random_set_seed(seed);
        bool perPlayer = Mode("farfaraway") || Mode("alltogether") || Value(global[g::tankgame]);
        global[g::cratecount] = (perPlayer ? global[g::playercount] : Value(1)) + global[g::extracrates];
        Value n = global[g::cratecount];
        for (Value i = 0; i < n; ++i) {
            Value width = global[g::room_width];
            Value x = centre + b::irandom_range(-1000, 1000);
            for (int tries = 1; !(x > -200 && x < width + 200) && tries < crates::kMaxRedraws; ++tries)
                x = centre + b::irandom_range(-1000, 1000);
            Value y = b::irandom_range(-1500, -200);
            if (b::instance_exists(o::obj_destruct_parent)) {
                Value toolboxes = b::instance_number(o::obj_toolbox);
                if (b::irandom(2 * n + 2 * toolboxes) == 0) {
                    Value box = b::instance_create_layer(x, y, "foreground", o::obj_toolbox);
                    self[v::crate][i] = box;
                    at(box)[v::index] = i;
                    continue;
                }
            }
            Value crate = b::instance_create_layer(x, y, "foreground", o::obj_crate);
            self[v::crate][i] = crate;
            TSL_WITH(crate) {
                self[v::index] = i;
                Fill();
            }
        }
    }
    return 0;
}
