// Reply headers from a peer, read as the HTTP layer reads them into the header map: every piece
// lies inside the input and on one line, and a name the map holds already keeps its first value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/ds_map.h"
#include "net/http_headers.h"

namespace {
struct Seen {
    const char* begin;
    const char* end;
    CDS_Map map;
    std::string firstName, firstValue;
    bool any = false;
};

bool Inside(const Seen* s, const char* p, size_t n) { return p >= s->begin && p + n <= s->end && p + n >= p; }

bool OnOneLine(const char* p, size_t n) { return !memchr(p, '\r', n) && !memchr(p, '\n', n); }

void Sink(void* context, const char* name, size_t nameLength, const char* value, size_t valueLength) {
    Seen* s = (Seen*)context;
    if (!Inside(s, name, nameLength) || !Inside(s, value, valueLength)) __builtin_trap();
    if (!OnOneLine(name, nameLength) || !OnOneLine(value, valueLength)) __builtin_trap();
    // The name ends where the first ": " of its line begins.
    if (value != name + nameLength + 2 || name[nameLength] != ':' || name[nameLength + 1] != ' ') __builtin_trap();
    for (size_t i = 0; i + 1 < nameLength; ++i)
        if (name[i] == ':' && name[i + 1] == ' ') __builtin_trap();
    std::string n(name, nameLength), v(value, valueLength);
    s->map.AddPair(n.c_str(), 0, v.c_str());
    if (!s->any) {
        s->any = true;
        s->firstName = n.c_str();
        s->firstValue = v.c_str();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // A copy of exactly the input's size: a read past the end is caught.
    char* text = new char[size ? size : 1];
    memcpy(text, data, size);
    Seen s{text, text + size, CDS_Map(), {}, {}, false};
    HttpReq_ParseHeaders(text, size, Sink, &s);
    if (s.any) {
        RValue key = RValue_Undefined();
        RValue_InitString(&key, s.firstName.c_str());
        DsMapNode* node = s.map.Find(&key);
        const char* kept = node ? RValue_GetText(&node->value) : nullptr;
        if (!kept || s.firstValue != kept) __builtin_trap();
        RValue_Free(&key);
    }
    delete[] text;
    return 0;
}
