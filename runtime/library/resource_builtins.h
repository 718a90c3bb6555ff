// The "Resource.." group: the builtins that make, change, query and free sprites, backgrounds,
// textures, legacy sounds, fonts, scripts, paths, time lines, objects and rooms at run time, and
// find assets by name. Which names exist, and with how many arguments, follows the data file's
// format generation and version-2 mode.
#pragma once

void InitResourceFunctions();

// The families, in the group's order (registered by InitResourceFunctions).
void Resource_RegisterSpriteFunctions();
void Resource_RegisterBackgroundFunctions();
void Resource_RegisterTextureFunctions();
void Resource_RegisterSoundFunctions();
void Resource_RegisterFontFunctions();
void Resource_RegisterAssetFamilies();
