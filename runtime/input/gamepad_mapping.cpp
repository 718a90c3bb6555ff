// Mapping strings: the text that assigns a joystick's raw buttons, axes and hats to the standard
// controls, the database of them (newest first) and its loading from the built-in text, a file and
// the environment.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/console.h"
#include "input/gamepad.h"

namespace {
GamepadMapping* g_database = nullptr;

// The platform code of this build, as os_type reports it: mappings of other platforms are never found.
constexpr int32_t RUNNING_PLATFORM = 0;

const char* const kControlNames[GAMEPAD_MAPPING_ENTRIES] = {
    "a", "b", "x", "y", "leftshoulder", "rightshoulder", "lefttrigger", "righttrigger", "guide", "start",
    "leftstick", "rightstick", "dpup", "dpdown", "dpleft", "dpright", "leftx", "lefty", "rightx", "righty", "back",
};

#include "gamepad_mapping_database.inc"

char* CopyRange(const char* begin, size_t n) {
    char* text = (char*)malloc(n + 1);
    memcpy(text, begin, n);
    text[n] = 0;
    return text;
}

// The decimal digits that start the text (reading stops at the first other character); a number
// too large for the entry keeps its largest value.
int32_t LeadingNumber(const char* p) {
    int64_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n > 0x7fffffff) n = 0x7fffffff;
    }
    return (int32_t)n;
}

void ParseValue(GamepadMappingEntry* e, const char* value) {
    size_t length = strlen(value);
    size_t at = 0;
    e->flags = 0;
    if (value[0] == '+') {
        e->flags = 1;
        at = 1;
    } else if (value[0] == '-') {
        e->flags = 2;
        at = 1;
    }
    char kind = at < length ? value[at] : 0;
    // Characters at fixed distances after the letter are read only when the value reaches them.
    auto charAt = [&](size_t offset) { return at + offset < length ? value[at + offset] : 0; };
    switch (kind) {
        case 'a':
            e->kind = MAPPING_AXIS;
            e->index = LeadingNumber(value + at + 1);
            if (charAt(2) == '~') e->flags |= 4;
            break;
        case 'b':
            e->kind = MAPPING_BUTTON;
            e->index = LeadingNumber(value + at + 1);
            break;
        case 'h':
            e->kind = MAPPING_HAT;
            e->index = LeadingNumber(value + at + 1);
            e->hatMask = at + 3 < length ? LeadingNumber(value + at + 3) : 0;
            break;
        default:
            Console_Debug("Unable to parse gamepad mapping value - %s", value);
            break;
    }
}

int32_t PlatformCode(const char* value) {
    if (!strcasecmp(value, "windows")) return 0;
    if (!strcasecmp(value, "mac os x")) return 1;
    if (!strcasecmp(value, "linux")) return 6;
    if (!strcasecmp(value, "android")) return 4;
    return 0;
}

void AppendEntry(std::string* out, const char* name, const GamepadMappingEntry& e) {
    char number[64];
    *out += name;
    *out += ':';
    if (e.kind == MAPPING_AXIS) snprintf(number, sizeof number, "a%d", e.index);
    else if (e.kind == MAPPING_BUTTON) snprintf(number, sizeof number, "b%d", e.index);
    else snprintf(number, sizeof number, "h%d.%d", e.index, e.hatMask);
    *out += number;
    *out += ',';
}
}  // namespace

GamepadMapping::~GamepadMapping() {
    free(guid);
    free(name);
}

const char* GamepadMapping_BuiltinText() { return kBuiltinDatabase; }

GamepadMapping* GamepadMapping_Parse(const char* text) {
    if (!text) return nullptr;
    const char* first = strchr(text, ',');
    if (!first) return nullptr;
    const char* second = strchr(first + 1, ',');
    if (!second) return nullptr;
    GamepadMapping* m = new GamepadMapping();
    m->guid = CopyRange(text, (size_t)(first - text));
    m->name = CopyRange(first + 1, (size_t)(second - first - 1));
    m->platform = RUNNING_PLATFORM;
    std::string item;
    for (const char* p = second + 1;;) {
        const char* end = strchr(p, ',');
        item.assign(p, end ? (size_t)(end - p) : strlen(p));
        size_t colon = item.find(':');
        // An item without a colon ends the list, as does the end of the text.
        if (colon == std::string::npos) break;
        std::string key = item.substr(0, colon), value = item.substr(colon + 1);
        if (!value.empty()) {
            if (!strcasecmp(key.c_str(), "platform")) {
                m->platform = PlatformCode(value.c_str());
            } else {
                for (int i = 0; i < GAMEPAD_MAPPING_ENTRIES; ++i)
                    if (!strcasecmp(key.c_str(), kControlNames[i])) ParseValue(&m->entries[i], value.c_str());
            }
        }
        if (!end) break;
        p = end + 1;
    }
    return m;
}

char* GamepadMapping_ToString(const GamepadMapping* m) {
    if (!m) return nullptr;
    std::string out = m->guid ? m->guid : "";
    out += ',';
    out += m->name ? m->name : "";
    out += ",platform:";
    out += m->platform == 1 ? "Mac OS X" : m->platform == 4 ? "android" : m->platform == 6 ? "linux" : "Windows";
    out += ',';
    for (int i = 0; i < GAMEPAD_MAPPING_ENTRIES; ++i)
        if (m->entries[i].kind != MAPPING_NONE) AppendEntry(&out, kControlNames[i], m->entries[i]);
    return strdup(out.c_str());
}

void GamepadMapping_AddToDatabase(GamepadMapping* m) {
    if (!m) return;
    m->inDatabase = true;
    m->next = g_database;
    g_database = m;
}

const GamepadMapping* GamepadMapping_DatabaseHead() { return g_database; }

void GamepadMapping_FreeDatabase() {
    while (GamepadMapping* m = g_database) {
        g_database = m->next;
        delete m;
    }
}

const GamepadMapping* GamepadMapping_Find(const uint8_t* bytes) {
    char text[33];
    for (int i = 0; i < 16; ++i) snprintf(text + 2 * i, 3, "%02x", bytes[i]);
    for (const GamepadMapping* m = g_database; m; m = m->next)
        if (m->platform == RUNNING_PLATFORM && m->guid && !strcasecmp(m->guid, text)) return m;
    return nullptr;
}

int GamepadMapping_ParseDatabase(const char* text, int64_t length) {
    if (!text || length < 0) return 0;
    // A NUL inside the text ends it, as it ends the text's copy.
    size_t n = strnlen(text, (size_t)length);
    std::string copy(text, n);
    int added = 0;
    size_t pos = 0;
    std::string line;
    while (pos < n) {
        size_t end = copy.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = n;
        line.assign(copy, pos, end - pos);
        pos = copy.find_first_not_of("\r\n", end);
        if (pos == std::string::npos) pos = n;
        if (!line.empty() && line[0] == '#') continue;
        if (GamepadMapping* m = GamepadMapping_Parse(line.c_str())) {
            GamepadMapping_AddToDatabase(m);
            ++added;
        } else {
            Console_Debug("Unable to parse mapping string - %s\n", line.c_str());
        }
    }
    return added;
}
