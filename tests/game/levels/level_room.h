// What the level-file tests share: the packed game brought into the small editor room (106) with
// the level editor on, as the level-edit page leaves it, and the room's own editor controller;
// level files written and read in the save area; and a room's level parts as one sorted list of
// lines, so that two rooms can be compared part for part.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game_code.h"
#include "harness/console_capture.h"
#include "harness/game_harness.h"
#include "harness/save_area_files.h"

namespace levels_test {

using namespace tsl;

constexpr int kEditorRoom = 106;

// The family parents whose instances a level records.
inline const ObjectId kFamilyParents[] = {o::obj_destruct_parent, o::obj_indestructible_parent, o::obj_static_parent,
                                          o::obj_dynamic_parent,  o::obj_goocanon_mount,        o::obj_special_parent,
                                          o::obj_particle_parent};

// The 34 lists of a level document, in its key order.
inline const char* const kListKeys[] = {
    "destobj",  "destobjx",  "destobjy",  "destobjspr", "cpobj",      "cpobjx",   "cpobjy",     "statobjcol", "statobj",
    "statobjx", "statobjy",  "statobjb",  "statobjr",   "dynobj",     "dynobjx",  "dynobjy",    "dynobjb",    "dynobjr",
    "dynobjflip", "gooobj",  "gooobjx",   "gooobjy",    "gooobjb",    "gooobjr",  "goophyrot",  "specobj",    "specobjx",
    "specobjy", "specobjb",  "specobjr",  "specobjflip", "partobj",   "partobjx", "partobjy"};

// A level document made by hand: the 34 lists, empty, and "bgsaved" 0; the test adds elements.
// Destroyed with the object.
struct LevelDoc {
    Value map;
    LevelDoc() {
        map = s::qs_map_create();
        for (const char* key : kListKeys) s::qs_map_add_list(map, key, s::qs_list_create());
        s::qs_map_replace(map, "bgsaved", 0);
    }
    ~LevelDoc() {
        if (s::qs_exists(map, 1)) s::qs_map_destroy(map);
    }
    LevelDoc(const LevelDoc&) = delete;
    LevelDoc& operator=(const LevelDoc&) = delete;
    // Appends one element to each named list, in order: Add({"statobj", "statobjx"}, {name, x}).
    LevelDoc& Add(std::initializer_list<const char*> keys, std::initializer_list<Value> values) {
        auto value = values.begin();
        for (const char* key : keys) s::qs_list_add(s::qs_map_find_value(map, key), *value++);
        return *this;
    }
    LevelDoc& Set(const char* key, const Value& value) {
        s::qs_map_replace(map, key, value);
        return *this;
    }
    std::string Text() const { return Value(s::qs_json_encode(map)).Text(); }
};

// A number of a part as a line shows it: whole numbers without a point, others to two places.
inline std::string Shown(const Value& value) {
    if (is_string(value)) return value.Text();
    if (is_undefined(value)) return "undefined";
    double d = value.Real();
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string((long long)d);
    char text[32];
    snprintf(text, sizeof text, "%.2f", d);
    return text;
}

// A part variable, or "-" when the part never set it.
inline std::string Optional(const Value& id, VarId var) {
    RValue r = RValue_Undefined();
    CInstance* inst = nullptr;
    TSL_WITH(id) { inst = Frame::Current()->self.p; }
    if (!inst || !Var(inst, var.id).Get(&r)) return "-";
    return Shown(Value::Adopt(r));
}

// Every instance of the family parents as "name x y builder col rotation", sorted.
inline std::vector<std::string> LevelParts() {
    std::vector<std::string> parts;
    std::vector<double> seen;
    for (ObjectId parent : kFamilyParents) {
        Value n = b::instance_number(parent);
        for (Value i = 0; i < n; ++i) {
            Value id = b::instance_find(parent, i);
            if (std::find(seen.begin(), seen.end(), id.Real()) != seen.end()) continue;
            seen.push_back(id.Real());
            auto p = at(id);
            parts.push_back(Shown(b::object_get_name(p[v::object_index])) + " " + Shown(p[v::x]) + " " + Shown(p[v::y]) +
                            " b" + Optional(id, v::builder) + " c" + Optional(id, v::col) + " r" +
                            Shown(Value(p[v::phy_rotation])));
        }
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

class EditorRoom : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        game.Step(1);
        {
            Frame enter("test", nullptr, nullptr);
            global[g::leveledit] = 1;
            b::room_goto(kEditorRoom);
        }
        ASSERT_TRUE(game.StepToRoom(kEditorRoom, 5)) << "the editor room";
        frame = std::make_unique<Frame>("test", nullptr, nullptr);
        editor = b::instance_find(o::obj_level_editor, 0);
        ASSERT_EQ(at(editor)[v::levelmap], Value(0));
        game.Step(1);
    }
    void TearDown() override { frame.reset(); }

    static Value Place(ObjectId object, double x, double y) {
        return b::instance_create_layer(x, y, "instances", object);
    }
    // The saver run by the editor controller, with the flag or with the name only.
    void Save(const char* name, Value flag) {
        TSL_WITH(editor) { s::scr_save_custom_level(name, flag); }
    }
    void Save(const char* name) {
        TSL_WITH(editor) { s::scr_save_custom_level(name); }
    }
    Value EditorMap() const { return at(editor)[v::levelmap]; }
    // A level file read back as a new map (the caller destroys it), or -1.
    static Value ReadLevel(const std::string& path) { return s::qs_json_load(path.c_str()); }

    GameHarness game;
    SaveAreaFiles files;
    std::unique_ptr<Frame> frame;
    Value editor;
};

}  // namespace levels_test
