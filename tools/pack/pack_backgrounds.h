// Backgrounds and what rooms hold besides instances: data/backgrounds.json, and the views, legacy
// backgrounds and tiles, and layers of a room file.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "game_writer.h"

struct json_object;

// Reads data/backgrounds.json when present (a missing file means no backgrounds); art from a PNG
// ("image") or a placeholder grid of one colour per tile. names receives each index by name.
bool Pack_ReadBackgrounds(const std::string& dataDir, std::vector<datafile::BackgroundDesc>* backgrounds,
                          std::map<std::string, int>* names, std::string* error);

struct PackNames {
    const std::map<std::string, int>* sprites;
    const std::map<std::string, int>* backgrounds;
    const std::map<std::string, int>* objects;
};

// "viewsEnabled", "views", "backgrounds", "tiles" and "layers" of a room file; instances join the
// layer their "layer" member names.
bool Pack_ReadRoomExtras(json_object* room, const std::string& file, const PackNames& names,
                         datafile::RoomDesc* desc, std::string* error);
