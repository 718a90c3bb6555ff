// The probe description of the pack benchmark and size test: ten 1920x1080 sprites, fifty
// 288x48 sprites of 3 frames and one 440x64 sprite of 22 frames, all placeholders, in one room.
#pragma once
#include <fstream>
#include <string>

inline void WritePackProbe(const std::string& dir) {
    std::string sprites = "[";
    for (int i = 0; i < 10; ++i) sprites += R"({"name": "spr_screen_)" + std::to_string(i) + R"(", "width": 1920, "height": 1080},)";
    for (int i = 0; i < 50; ++i)
        sprites += R"({"name": "spr_button_)" + std::to_string(i) + R"(", "width": 288, "height": 48, "frames": 3},)";
    sprites += R"({"name": "spr_strip", "width": 440, "height": 64, "frames": 22}])";
    std::ofstream(dir + "/sprites.json") << sprites;
    std::ofstream(dir + "/game.json") << R"({"name": "probe", "roomOrder": ["rm_probe"]})";
    std::ofstream(dir + "/objects.json") << R"([{"name": "obj_probe", "sprite": "spr_strip"}])";
    std::string mk = "mkdir -p '" + dir + "/rooms'";
    if (system(mk.c_str()) != 0) return;
    std::ofstream(dir + "/rooms/rm_probe.json")
        << R"({"index": 0, "name": "rm_probe", "instances": [{"object": "obj_probe", "x": 10, "y": 10}]})";
}
