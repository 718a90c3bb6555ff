#include "data/secure_map.h"

#include <cstdio>
#include <cstring>

#include "core/memory.h"
#include "core/text_utils.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/digest.h"
#include "data/json.h"
#include "data/save_area.h"
#include "platform/device_id.h"

namespace {

// The two bytes mixed into the key's middle part, by whether its position is odd or even. Records
// load only on builds that use the same pair.
constexpr int KEY_BYTE_ODD = 0x5C;
constexpr int KEY_BYTE_EVEN = 0x36;

constexpr const char* EMPTY_MAP_TEXT = "{ }";

char* NewBlock(size_t size) { return (char*)MemoryManager_Alloc(size, __FILE__, __LINE__, true); }

// The first 80 bytes in a zero-filled block, so a shorter record cannot match.
bool KeyMatches(const char* record, int64_t size) {
    char head[SECURE_MAP_KEY_LENGTH + 1] = {};
    memcpy(head, record, (size_t)(size < SECURE_MAP_KEY_LENGTH ? (size > 0 ? size : 0) : SECURE_MAP_KEY_LENGTH));
    char* key = SecureMap_MachineKey();
    bool matches = SecureMap_KeyMatches(head, key);
    MemoryManager_Free(key);
    return matches;
}

// The JSON text in the body (base64 of the text and its NUL) as a new map.
int32_t DecodeBody(const char* body, int64_t bodySize) {
    if (bodySize < 0) return -1;
    // The body as a text of its own, ending at its last byte.
    char* text = NewBlock((size_t)bodySize + 1);
    memcpy(text, body, (size_t)bodySize);
    int capacity = (int)(3 * (bodySize + 1) / 4 + 4);
    uint8_t* json = (uint8_t*)NewBlock((size_t)capacity);
    Base64_Decode(text, capacity, json, true);
    int32_t map = Json_DecodeText((const char*)json, -1);
    MemoryManager_Free(json);
    MemoryManager_Free(text);
    return map;
}

}  // namespace

char* SecureMap_MachineKeyFor(const char* deviceId) {
    // The machine id is never empty; the guard keeps the arithmetic below defined whatever comes.
    const char* id = deviceId && *deviceId ? deviceId : PLATFORM_DEVICE_ID_UNKNOWN;
    const int n = (int)strlen(id);
    int k = (int)(signed char)id[2 % n] % n;
    if (k < 0) k += n;
    const int c = (int)(signed char)id[k] ^ ((k & 1) ? KEY_BYTE_ODD : KEY_BYTE_EVEN);
    char t[16];
    snprintf(t, sizeof t, "%03d", c);
    const size_t tn = strlen(t);
    char* m = NewBlock((size_t)n + tn + 1);
    memcpy(m, id, (size_t)k);
    memcpy(m + k, t, tn);
    memcpy(m + k + tn, id + k, (size_t)(n - k) + 1);

    SHA1Context a, b;
    SHA1_Reset(&a);
    SHA1_Input(&a, m, (size_t)n + tn + 1);   // with its NUL
    SHA1_Result(&a);
    SHA1_Reset(&b);
    SHA1_Input(&b, t, tn + 1);
    SHA1_Result(&b);
    MemoryManager_Free(m);

    char* key = NewBlock(SECURE_MAP_KEY_LENGTH + 1);
    for (int i = 0; i < 5; ++i) snprintf(key + i * 16, 17, "%08x%08x", a.digest[i], b.digest[i]);
    return key;
}

char* SecureMap_MachineKey() {
    char* id = Platform_GetDeviceId();
    char* key = SecureMap_MachineKeyFor(id);
    MemoryManager_Free(id);
    return key;
}

char* SecureMap_MakeRecord(int32_t map) {
    char* json = Json_EncodeMapText(map);
    const char* text = json ? json : EMPTY_MAP_TEXT;
    size_t length = strlen(text) + 1;   // the NUL travels too
    size_t encoded = 4 * ((length + 2) / 3) + 1;
    char* record = NewBlock(SECURE_MAP_KEY_LENGTH + encoded);
    char* key = SecureMap_MachineKey();
    memcpy(record, key, SECURE_MAP_KEY_LENGTH);
    MemoryManager_Free(key);
    Base64_Encode((const uint8_t*)text, length, record + SECURE_MAP_KEY_LENGTH);
    MemoryManager_Free(json);
    return record;
}

int32_t SecureMap_ReadRecord(const char* record, int64_t size) {
    if (!record || size < SECURE_MAP_KEY_LENGTH || !KeyMatches(record, size)) return -1;
    return DecodeBody(record + SECURE_MAP_KEY_LENGTH, size - SECURE_MAP_KEY_LENGTH);
}

int32_t SecureMap_SaveFile(int32_t map, const char* name) {
    char* record = SecureMap_MakeRecord(map);
    if (!LoadSave_WriteFile(name, record, (int64_t)strlen(record))) LoadSave_ReportFailedWrite();
    MemoryManager_Free(record);
    return 0;
}

int32_t SecureMap_LoadFile(const char* name) {
    // Only the save area: a record is this machine's own writing.
    char path[LOADSAVE_NAME_MAX];
    LoadSave_SaveFileName(path, sizeof path, name);
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadFile(path, &size);
    if (!bytes) return -1;
    int32_t map = SecureMap_ReadRecord((const char*)bytes, size);
    MemoryManager_Free(bytes);
    return map;
}

int32_t SecureMap_SaveBuffer(int32_t map, int32_t buffer) {
    char* record = SecureMap_MakeRecord(map);
    RValue text;
    RValue_InitString(&text, record);
    text.flags = 0;
    MemoryManager_Free(record);
    int32_t result = Direct_buffer_write(buffer, BUFFER_TEXT, &text);
    RValue_Free(&text);
    return result;
}

int32_t SecureMap_LoadBuffer(int32_t index) {
    IBuffer* buffer = Buffer_Get(index);
    if (!buffer) return -1;
    const int64_t size = buffer->m_Size;
    if (size <= SECURE_MAP_KEY_LENGTH) return -1;
    char head[SECURE_MAP_KEY_LENGTH + 1] = {};
    buffer->ReadBytes(head, 1, SECURE_MAP_KEY_LENGTH);
    if (!KeyMatches(head, SECURE_MAP_KEY_LENGTH)) return -1;
    // The rest of the buffer from there, as much as it holds.
    char* body = NewBlock((size_t)(size - SECURE_MAP_KEY_LENGTH + 2));
    int32_t read = buffer->ReadBytes(body, 1, (int32_t)(size - SECURE_MAP_KEY_LENGTH + 1));
    int32_t map = DecodeBody(body, read);
    MemoryManager_Free(body);
    return map;
}
