// The game data file: a FORM of chunks read whole into memory and kept for the run.
#pragma once
#include <cstdint>
#include <string>

struct GameHeader {
    bool quiet = false;
    int bytecodeVersion = 0;
    int formatGeneration = 800;
    const char* configName = "";
    const char* projectName = "";
    const char* displayName = "";
    int32_t lastInstanceId = 100000;
    int32_t lastTileId = 10000000;
    int32_t gameId = 0;
    uint8_t saveGuid[16] = {};
    int32_t majorVersion = 1;
    int32_t windowWidth = 640, windowHeight = 480;
    uint32_t flags = 0;
    int splashMode = 0;
    int64_t value64 = 0;
    int64_t optionMask = -1;
    int32_t steamId = 0;
    int32_t word31 = 0;
    float gameSpeed = 30;
    bool hasGameSpeed = false;
};

enum HeaderFlags : uint32_t {
    HEADER_FULLSCREEN = 0x1, HEADER_INTERPOLATE = 0x8, HEADER_NO_EXTERNAL = 0x1000,
    HEADER_ROAMING = 0x2000, HEADER_NEW_OBJECT_MODEL = 0x8000, HEADER_BUILTIN_SPLASH = 0x10000,
};

extern GameHeader g_Header;
extern const uint8_t* g_GameData;
extern uint32_t g_GameDataSize;
extern bool g_NewObjectModel;
// Version-2 mode: the header's major version is above 1 (layers, cameras, the game speed in frames
// per second, and the other differences of newer data). Set by the header readers alone; every
// part of the runtime asks this one flag.
extern bool g_Version2;

// A NUL-terminated text at an absolute file offset; null for 0 or one that leaves the file.
const char* GameData_String(uint32_t offset);
bool GameData_Contains(const void* p);

// Records why the load failed (the first reason wins) and returns false.
bool GameData_Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
const std::string& GameData_Error();

// Checks the FORM frame: the length word and every chunk header lie inside the file.
bool GameData_CheckFrame(const uint8_t* data, uint32_t size);
bool Code_Load(const uint8_t* data, uint32_t size);
bool LoadGameData();
bool ChunkFile_Process(const uint8_t* data, uint32_t size);
bool Game_PrepareResources();
void GameData_Set(const uint8_t* data, uint32_t size);
// The same for bytes mapped from the game file (mmap): GameData_Free unmaps them.
void GameData_SetMapped(const uint8_t* data, uint32_t size);
void GameData_Free();
