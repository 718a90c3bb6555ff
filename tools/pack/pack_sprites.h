// Sprites of the game description: data/sprites.json, with masks generated as shapes or read
// from the alpha of PNG art.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "game_writer.h"

// Reads data/sprites.json when present (a missing file means no sprites). names receives each
// sprite's index by name.
bool Pack_ReadSprites(const std::string& dataDir, std::vector<datafile::SpriteDesc>* sprites,
                      std::map<std::string, int>* names, std::string* error);

// The RGBA pixels of a PNG file; false with a reason for a file that is missing, damaged or too
// large to be a sprite.
bool Pack_ReadPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba, std::string* error);
