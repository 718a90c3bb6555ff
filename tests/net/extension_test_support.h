// Helpers of the extension tests: the test library copied beside the harness's data file, calls of
// builtins and extension functions by name, the text of the debug console, and a small game.
#pragma once
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "harness/game_harness.h"
#include "harness/test_value.h"
#include "script/builtins.h"
#include "script/code.h"

// The test library's name inside the game folder.
inline const char* kLibrary = "libext.so";

inline std::string GameFolder(const GameHarness& h) {
    std::string data = h.DataPath();
    return data.substr(0, data.rfind('/'));
}

// Copies the library built for the tests beside the harness's data file.
inline void CopyLibrary(const GameHarness& h, const std::string& as = kLibrary) {
    std::filesystem::copy_file(TEST_EXTENSION_LIBRARY, GameFolder(h) + "/" + as,
                               std::filesystem::copy_options::overwrite_existing);
}

// Calls the function a name resolves to (builtin, script or extension function).
inline Value CallByName(const char* name, std::initializer_list<Value> args) {
    std::vector<Value> values(args);
    std::vector<RValue*> argv;
    for (Value& v : values) argv.push_back(&v.v);
    Value result;
    Code_CallBuiltin(nullptr, nullptr, result.v, (int)argv.size(), Code_FindFunctionId(name), argv.data());
    return result;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One room holding one instance of obj_probe.
inline datafile::GameDesc ProbeGame(const GameHarness& h) {
    datafile::GameDesc game;
    game.objects.resize(1);
    game.objects[0].name = "obj_probe";
    h.BindEvents(game);
    datafile::RoomDesc room;
    room.name = "rm_probe";
    datafile::InstanceDesc probe;
    probe.object = 0;
    room.instances.push_back(probe);
    game.rooms.push_back(room);
    return game;
}

// A package function: the name the game calls, the library's export, argument types (1 text,
// 2 real) and the result type.
inline datafile::ExtensionFunctionDesc PackageFunction(const std::string& name, const std::string& external, int id,
                                                       std::vector<int> argTypes, int resultType) {
    datafile::ExtensionFunctionDesc f;
    f.name = name;
    f.externalName = external;
    f.id = id;
    f.argTypes = std::move(argTypes);
    f.resultType = resultType;
    return f;
}
