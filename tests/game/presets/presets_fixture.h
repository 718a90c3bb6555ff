// The packed game started to its title menu, with the save area's preset files at hand: what the
// preset tests share.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "data/save_area.h"
#include "game_code.h"
#include "harness/game_harness.h"

namespace presets_test {

using namespace tsl;
namespace fs = std::filesystem;

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Presets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        game.Step(1);
    }
    std::string Saved(const std::string& name) const { return std::string(LoadSave_SaveRoot()) + name; }
    void Write(const std::string& name, const std::string& text) const {
        fs::create_directories(fs::path(Saved(name)).parent_path());
        std::ofstream(Saved(name), std::ios::binary) << text;
    }
    // The controller stands in for the screen whose table a listing or loader fills.
    Value Caller() const { return game.Get(o::obj_control, v::id); }
    GameHarness game;
};

// A list's entries as an array, read from a list text.
inline Value ListFromText(const Value& text) {
    Value list = s::qs_list_create();
    s::qs_list_read(list, text);
    Value array = s::qs_list_to_array(list);
    s::qs_list_destroy(list);
    return array;
}

// The list text of the numbers, as the presets store a list.
inline Value ListText(std::initializer_list<double> entries) {
    Value list = s::qs_list_create();
    for (double e : entries) s::qs_list_add(list, e);
    Value text = s::qs_list_write(list);
    s::qs_list_destroy(list);
    return text;
}

inline std::string Joined(const Value& array) {
    std::string out;
    for (int i = 0; i < array.Length(); ++i) {
        if (i) out += " ";
        Value entry = array.Peek(i);
        double d = entry.Real();
        out += d == static_cast<long long>(d) ? std::to_string(static_cast<long long>(d)) : std::to_string(d);
    }
    return out;
}

// A checked list's entries, space-separated.
inline std::string Entries(const Value& list) { return Joined(s::qs_list_to_array(list)); }

}  // namespace presets_test
