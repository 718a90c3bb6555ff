// What the background and room-layer readers need of the rest of the runtime, in the smallest
// form: the loaded game data, no running room, no instances, no textures.
#include <cstring>

#include "assets/layers.h"
#include "core/game_data.h"
#include "core/int_ptr_map.h"
#include "core/room.h"
#include "graphics/image_bitmap.h"
#include "graphics/texture.h"
#include "script/instance.h"

bool g_Version2 = false;
CRoom* Run_Room = nullptr;
int Run_RoomIndex = -1;

bool GameData_Fail(const char*, ...) { return false; }

CRoom* Room_Data(int) { return nullptr; }
CInstance* Instance_FindById(int) { return nullptr; }
void InstanceIdMap_ForEach(void (*)(CInstance*, void*), void*) {}
void Command_DestroyInstance(CInstance*, bool) {}
CInstance* Layer_ScriptHost(bool) { return nullptr; }
void Layer_DeleteScriptHost() {}

// A room of layers only.
CRoom::CRoom() { Layers_InitRoom(this); }
CRoom::~CRoom() { Layers_FreeRoom(this); }

bool GR_Texture_Exists(int) { return false; }
void GR_Texture_Free(int) {}
void PageEntry_Unregister(const TexturePageEntry*) {}
CBitmap32::~CBitmap32() {}
