// The high-score table and the layout of its file.
#include "input/highscore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>


namespace {
struct Entry {
    std::string name;
    int32_t score = 0;
};

Entry g_table[HIGHSCORE_PLACES];
std::string g_nobody = "<nobody>";
int g_latestPlace = -1;
bool g_changed = false;

// Bounds names on both sides: the writer cuts longer ones and the reader stops at a larger length.
constexpr uint32_t NAME_MAX = 256;

// A cursor over the file that refuses to read past its end.
struct Reader {
    const uint8_t* data;
    int64_t size, pos = 0;
    // Compares by subtraction, so a large n cannot overflow pos + n.
    bool Has(int64_t n) const { return n >= 0 && size - pos >= n; }
    // Does no bounds check itself; callers make sure four bytes remain first. Bytes are joined low
    // first, matching PutU32.
    uint32_t U32() {
        uint32_t v = (uint32_t)data[pos] | (uint32_t)data[pos + 1] << 8 | (uint32_t)data[pos + 2] << 16 |
                     (uint32_t)data[pos + 3] << 24;
        pos += 4;
        return v;
    }
};

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back((uint8_t)(v >> (8 * i)));
}

// A name fits the file's 256 bytes, cut where a character starts.
std::string FileName(const std::string& name) {
    if (name.size() <= NAME_MAX) return name;
    // name[n] is the first byte dropped. If a three-byte character starts at byte 255, byte 256 is
    // a continuation byte, so n steps back to 255 and the whole character goes.
    size_t n = NAME_MAX;
    while (n > 0 && ((unsigned char)name[n] & 0xC0) == 0x80) --n;
    return name.substr(0, n);
}
}  // namespace

void HighScore_Clear() {
    for (Entry& e : g_table) {
        e.name = g_nobody;
        e.score = 0;
    }
}

// Entries already in the table keep their text; the new one shows up at the next HighScore_Clear.
// Null counts as empty.
void HighScore_SetNobodyText(const char* text) { g_nobody = text ? text : ""; }

bool HighScore_Read(const uint8_t* bytes, int64_t size) {
    if (!bytes || size < 8 || memcmp(bytes, "HISC", 4) != 0) return false;
    Reader r{bytes, size};
    r.pos = 4;
    uint32_t total = r.U32();
    if ((int64_t)total > size) return false;
    for (Entry& e : g_table) {
        if (!r.Has(4)) break;
        uint32_t n = r.U32();
        // Checked before rounding up, so n + 3 cannot wrap.
        if (n > NAME_MAX) break;
        int64_t padded = (n + 3) & ~3u;
        // Covers the padded name and the score together, so an entry is replaced whole or not at
        // all. Stopping here keeps the places already read and still returns true.
        if (!r.Has(padded + 4)) break;
        std::string name((const char*)bytes + r.pos, n);
        r.pos += padded;
        e.name = name;
        e.score = (int32_t)r.U32();
    }
    g_changed = false;
    return true;
}

uint8_t* HighScore_Write(int64_t* size) {
    std::vector<uint8_t> out = {'H', 'I', 'S', 'C'};
    // Holds the place of the total size, filled in once all entries are written. Ten "<nobody>"
    // entries take 16 bytes each, giving 168.
    PutU32(&out, 0);
    for (const Entry& e : g_table) {
        std::string name = FileName(e.name);
        PutU32(&out, (uint32_t)name.size());
        out.insert(out.end(), name.begin(), name.end());
        while (out.size() % 4) out.push_back(0xF0);
        // An entry whose name is empty keeps its score: the reader takes a score after any length.
        PutU32(&out, (uint32_t)e.score);
    }
    uint32_t total = (uint32_t)out.size();
    for (int i = 0; i < 4; ++i) out[(size_t)(4 + i)] = (uint8_t)(total >> (8 * i));
    uint8_t* block = (uint8_t*)malloc(out.size());
    memcpy(block, out.data(), out.size());
    *size = (int64_t)out.size();
    return block;
}

void HighScore_Insert(const char* name, int32_t score) {
    int place = -1;
    for (int i = 0; i < HIGHSCORE_PLACES && place < 0; ++i)
        if (g_table[i].score < score) place = i;
    if (place < 0) return;
    g_latestPlace = place;
    // Runs from the bottom up so each entry is copied before it is overwritten; the last place
    // drops out.
    for (int i = HIGHSCORE_PLACES - 1; i > place; --i) g_table[i] = g_table[i - 1];
    g_table[place].name = name ? name : "";
    g_table[place].score = score;
    g_changed = true;
}

// The pointer refers to the table's own string, so use it before the table changes.
const char* HighScore_GetName(int place) {
    return place >= 1 && place <= HIGHSCORE_PLACES ? g_table[place - 1].name.c_str() : "";
}

int32_t HighScore_GetValue(int place) { return place >= 1 && place <= HIGHSCORE_PLACES ? g_table[place - 1].score : 0; }

bool HighScore_Changed() { return g_changed; }
void HighScore_SetChanged(bool changed) { g_changed = changed; }

void HighScore_Reset() {
    // Every game starts from the runtime's defaults, whatever the last one set.
    g_nobody = "<nobody>";
    g_changed = false;
    g_latestPlace = -1;
    // Must follow the g_nobody assignment, since clearing copies that text into each place.
    HighScore_Clear();
}

