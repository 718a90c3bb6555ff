// Secure map files: a map's JSON text, base64-coded, behind an 80-character key derived from the
// machine identifier, so that only the machine that wrote a record loads it again. The content
// itself is not enciphered. (SecureMap_KeyMatches is in buffer_table.h.)
#pragma once
#include <cstdint>

constexpr int SECURE_MAP_KEY_LENGTH = 80;

// A new 81-byte block (MemoryManager_Free): this machine's key and a NUL.
char* SecureMap_MachineKey();
// The key a machine with this identifier uses.
char* SecureMap_MachineKeyFor(const char* deviceId);
// A new block with the whole record of the map: key, then base64 of its JSON text and NUL ("{ }"
// when the index names no map).
char* SecureMap_MakeRecord(int32_t map);
// The map a record holds, as a new map's index; -1 when the key is not this machine's or the body
// is not a JSON object. size counts the record's bytes.
int32_t SecureMap_ReadRecord(const char* record, int64_t size);

// The builtins' work: ds_map_secure_save (always 0), ds_map_secure_load, ds_map_secure_save_buffer
// (the buffer write's result) and ds_map_secure_load_buffer (-1 without a report for no buffer).
int32_t SecureMap_SaveFile(int32_t map, const char* name);
int32_t SecureMap_LoadFile(const char* name);
int32_t SecureMap_SaveBuffer(int32_t map, int32_t buffer);
int32_t SecureMap_LoadBuffer(int32_t buffer);
