// What the crate tests share: the players' empty room in a party build phase, the crate rules of
// a test, the drops as the server's calls make them, and the crates read back by their index.
#pragma once
#include <algorithm>
#include <vector>

#include "harness/console_capture.h"
#include "placer_room.h"

namespace crates_test {

using namespace tsl;

// One crate as the tests compare it.
struct CrateSeen {
    double object, index, x, y, cat, mp;
    std::vector<double> parts, objects;
    bool operator==(const CrateSeen& o) const {
        return object == o.object && index == o.index && x == o.x && y == o.y && cat == o.cat && mp == o.mp &&
               parts == o.parts && objects == o.objects;
    }
};

inline std::ostream& operator<<(std::ostream& out, const CrateSeen& c) {
    return out << "object " << c.object << " index " << c.index << " at (" << c.x << ", " << c.y << ") cat " << c.cat
               << " mp " << c.mp;
}

class CrateRoom : public build_test::PlacerRoom {
protected:
    void SetUp() override {
        PlacerRoom::SetUp();
        global[g::gamemode] = "farfaraway";
        global[g::tankgame] = 0;
        global[g::playercount] = 0;
        global[g::current_gameround] = 3;
        global[g::easycrates] = 0;
        global[g::extracrates] = 0;
        global[g::spawnx] = 1920;
        Rules({0, 1, 2}, 3);
    }

    // The crate rules: the categories (each once) and parts per crate; every category's parts
    // are its first four catalogue parts.
    static void Rules(std::vector<int> categories, int perCrate) {
        Value cats = s::qs_list_create();
        for (int c : categories) s::qs_list_add(cats, c);
        global[g::cratecat_list] = cats;
        for (int c = 0; c < 6; ++c) {
            Value parts = s::qs_list_create();
            for (int p = 0; p < 4; ++p) s::qs_list_add(parts, p);
            global[g::cratepart_list][c] = parts;
        }
        global[g::maxpartsincrate] = perCrate;
    }

    // The server's drop call, run as every peer runs it.
    static void Drop(double seed, double centre) {
        s::rpc_call(b::int64(seed), centre, si::__lf_scr_spawn_crates_1);
    }
    static void TankDrop(double seed) { s::rpc_call(b::int64(seed), si::__lf_scr_spawn_crates_tankgame_1); }

    // Element j of an array, -1 for none or for a value that is no number.
    static double NumberAt(const Value& array, int j) {
        if (j >= array.Length()) return -1;
        Value e = array.Peek(j);
        return e.IsReal() ? e.Real() : -1;
    }

    static CrateSeen See(const Value& id) {
        auto c = at(id);
        CrateSeen seen{Value(c[v::object_index]).Real(), Value(c[v::index]).Real(), Value(c[v::x]).Real(),
                       Value(c[v::y]).Real(), 0, 0, {}, {}};
        if (seen.object == o::obj_crate.index) {
            seen.cat = Value(c[v::cat_id]).Real();
            seen.mp = Value(c[v::mp]).Real();
            for (int j = 0; j < seen.mp; ++j) {
                Value parts = c[v::part_id], objects = c[v::partincrate];
                seen.parts.push_back(NumberAt(parts, j));
                seen.objects.push_back(NumberAt(objects, j));
            }
        }
        return seen;
    }

    // Every crate and toolbox, by index.
    static std::vector<CrateSeen> Crates() {
        std::vector<CrateSeen> out;
        TSL_WITH(o::obj_crate) { out.push_back(See(target::self[v::id])); }
        TSL_WITH(o::obj_toolbox) { out.push_back(See(target::self[v::id])); }
        std::sort(out.begin(), out.end(), [](const CrateSeen& a, const CrateSeen& b) { return a.index < b.index; });
        return out;
    }

    static void ClearCrates() {
        TSL_WITH(o::obj_crate_parent) { b::instance_destroy(); }
    }

    // A crate of `parts` of category `cat` at (x, y), numbered `index`, as a drop fills it.
    static Value MakeCrate(double x, double y, int index, int cat, std::vector<int> parts) {
        Value id = b::instance_create_layer(x, y, "foreground", o::obj_crate);
        auto c = at(id);
        c[v::index] = index;
        c[v::cat_id] = cat;
        c[v::mp] = (double)parts.size();
        for (size_t j = 0; j < parts.size(); ++j) {
            c[v::part_id][(int)j] = parts[j];
            c[v::partincrate][(int)j] = global[g::trackpart][cat][parts[j]];
        }
        return id;
    }

    static std::vector<double> Inventory(int player) {
        std::vector<double> out;
        Value list = global[g::partslist][player];
        for (Value i = 0; i < s::qs_list_size(list); ++i) out.push_back(Value(s::qs_list_find_value(list, i)).Real());
        return out;
    }
};

}  // namespace crates_test
