/*
 * Converts, matches and builds zero-terminated texts for other parts of the runtime. Results
 * handed to a caller as new texts, and the entries of a StringList, are memory-manager blocks,
 * while a TextBuilder keeps its storage on the system heap and must be released with
 * TextBuilder_Free. Base64 decoding and sizing share one character table lookup, and the newline
 * conversion and character count share one UTF-8 length rule.
 */
#include "core/text_utils.h"
#include "core/memory.h"
#include "assets/layers.h"
#include "script/value.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

extern char** environ;

namespace {

const char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a base64 character, or -1.
int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Length in bytes of the UTF-8 sequence that starts with this byte; a stray byte counts as one character.
int Utf8SequenceLength(unsigned char c) {
    if (c < 0xC0) return 1;
    if (c < 0xE0) return 2;
    if (c < 0xF0) return 3;
    return 4;
}

int Utf8Count(const char* text) {
    int count = 0;
    for (const unsigned char* p = (const unsigned char*)text; *p; ++count) {
        // The step stops at the terminator, so a sequence cut off by the end of the text counts as
        // one character and nothing past the zero is read.
        int n = Utf8SequenceLength(*p);
        while (n-- > 0 && *p) ++p;
    }
    return count;
}

bool StartsWith(const char* text, const char* prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

}  // namespace

void Base64_Encode(const uint8_t* bytes, size_t length, char* out) {
    size_t o = 0;
    size_t i = 0;
    // Three bytes make four characters of 6 bits: "Man" is 0x4D616E, which splits into 19, 22, 5,
    // 46 and gives "TWFu".
    for (; i + 3 <= length; i += 3) {
        uint32_t v = (uint32_t)bytes[i] << 16 | (uint32_t)bytes[i + 1] << 8 | bytes[i + 2];
        out[o++] = BASE64_ALPHABET[(v >> 18) & 63];
        out[o++] = BASE64_ALPHABET[(v >> 12) & 63];
        out[o++] = BASE64_ALPHABET[(v >> 6) & 63];
        out[o++] = BASE64_ALPHABET[v & 63];
    }
    size_t rest = length - i;
    if (rest > 0) {
        // The one or two bytes left over are padded with zero bits: "M" gives 19 and 16, written
        // as "TQ==".
        uint32_t v = (uint32_t)bytes[i] << 16;
        if (rest == 2) v |= (uint32_t)bytes[i + 1] << 8;
        out[o++] = BASE64_ALPHABET[(v >> 18) & 63];
        out[o++] = BASE64_ALPHABET[(v >> 12) & 63];
        out[o++] = rest == 2 ? BASE64_ALPHABET[(v >> 6) & 63] : '=';
        out[o++] = '=';
    }
    out[o] = 0;
}

int Base64_Decode(const char* text, int size, uint8_t* out, bool terminate) {
    if (!out || size <= 0) return 0;
    // One byte is held back for the zero, so size 1 with terminate writes only the zero and
    // returns 0.
    int limit = terminate ? size - 1 : size;
    int written = 0;
    uint32_t group = 0;
    int inGroup = 0;
    for (const unsigned char* p = (const unsigned char*)(text ? text : ""); *p && *p != '='; ++p) {
        int v = Base64Value(*p);
        if (v < 0) break;
        group = group << 6 | (uint32_t)v;
        if (++inGroup == 4) {
            for (int s = 16; s >= 0 && written < limit; s -= 8) out[written++] = (uint8_t)(group >> s);
            group = 0;
            inGroup = 0;
        }
    }
    // A last group of k characters carries k - 1 whole bytes.
    if (inGroup >= 2) {
        // Shifting the short group up to 24 bits puts its bytes where a full group has them: "TQ"
        // is 0x4D0, becomes 0x4D0000 and gives the byte 0x4D. A single leftover character holds
        // only 6 bits and is dropped.
        group <<= 6 * (4 - inGroup);
        for (int k = 0, s = 16; k < inGroup - 1 && written < limit; ++k, s -= 8) out[written++] = (uint8_t)(group >> s);
    }
    if (terminate) out[written] = 0;
    return written;
}

int Base64_DecodedSize(const char* text) {
    if (!text || !*text) return 0;
    size_t length = strlen(text);
    // Groups before the last count three bytes each without being looked at. In the last, every
    // valid character after the first adds one: "TQ==" gives 1, "TWE=" 2 and "TWFu" 3. A
    // terminating zero is not included.
    size_t rounded = (length + 3) & ~(size_t)3;
    size_t lastGroup = rounded - 4;
    size_t count = 3 * (rounded / 4 - 1);
    for (size_t i = lastGroup + 1; i < length && Base64Value((unsigned char)text[i]) >= 0; ++i) ++count;
    return (int)count;
}

int Text_ConvertHashNewlines(char* text) {
    if (!text) return 0;
    if (g_Version2) return Utf8Count(text);
    char* out = text;
    int count = 0;
    for (const char* in = text; *in;) {
        // The escape is tested before the bare "#", and the output never overtakes the input,
        // which makes the in-place rewrite work. The text a\#b#c becomes a#b, a newline and c,
        // counted as 5.
        if (in[0] == '\\' && in[1] == '#') {
            *out++ = '#';
            in += 2;
        } else if (*in == '#') {
            *out++ = '\n';
            ++in;
        } else {
            int n = Utf8SequenceLength((unsigned char)*in);
            while (n-- > 0 && *in) *out++ = *in++;
        }
        ++count;
    }
    *out = 0;
    return count;
}

void StringList_Add(StringList** list, const char* text, bool prefix) {
    // New entries go to the front, so a walk meets the latest first. The text is copied, with null
    // stored as an empty text.
    StringList* entry = (StringList*)MemoryManager_Alloc(sizeof(StringList), __FILE__, __LINE__, true);
    size_t n = text ? strlen(text) : 0;
    entry->text = (char*)MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false);
    if (n) memcpy(entry->text, text, n);
    entry->text[n] = 0;
    entry->prefix = prefix;
    entry->next = *list;
    *list = entry;
}

bool StringList_MatchesPrefix(const StringList* list, const char* text) {
    if (!text) return false;
    for (const StringList* e = list; e; e = e->next) {
        if (e->prefix && StartsWith(text, e->text)) return true;
    }
    return false;
}

bool StringList_Matches(const StringList* list, const char* text) {
    if (!text) return false;
    for (const StringList* e = list; e; e = e->next) {
        if (e->prefix ? StartsWith(text, e->text) : strcmp(text, e->text) == 0) return true;
    }
    return false;
}

void StringList_Free(StringList** list) {
    while (StringList* e = *list) {
        *list = e->next;
        MemoryManager_Free(e->text);
        MemoryManager_Free(e);
    }
}

char* Text_WideToNarrow(const uint16_t* wide) {
    size_t n = 0;
    if (wide) while (wide[n]) ++n;
    char* out = (char*)MemoryManager_Alloc(n + 1, "Files/Base/Common", __LINE__, false);
    // Units above 0xff lose their high byte: 0x0141 comes out as 0x41, the letter A. A null input
    // gives an empty text.
    for (size_t i = 0; i < n; ++i) out[i] = (char)(wide[i] & 0xff);
    out[n] = 0;
    return out;
}

char* Platform_GetEnvironmentVariable(const char* name) {
    if (!name || !*name) return nullptr;
    const char* value = getenv(name);
    if (!value) {
        size_t n = strlen(name);
        for (char** e = environ; e && *e; ++e) {
            // Reached only when the exact name is not set. The "=" test right after the name keeps
            // a search for "path" from stopping at an entry such as PATHEXT.
            if (strncasecmp(*e, name, n) == 0 && (*e)[n] == '=') {
                value = *e + n + 1;
                break;
            }
        }
    }
    if (!value) return nullptr;
    size_t length = strlen(value);
    char* out = (char*)MemoryManager_Alloc(length + 1, __FILE__, __LINE__, false);
    memcpy(out, value, length + 1);
    return out;
}

void Value_SetDirectory(RValue* value, const char* path) {
    if (!path) path = "";
    size_t n = strlen(path);
    if (n > 0 && (path[n - 1] == '/' || path[n - 1] == '\\')) {
        RValue_AssignString(value, path);
        return;
    }
    // Room for the path, the added backslash and the zero: "saves" becomes "saves\".
    char* text = (char*)MemoryManager_Alloc(n + 2, __FILE__, __LINE__, false);
    memcpy(text, path, n);
    text[n] = '\\';
    text[n + 1] = 0;
    RValue_AssignString(value, text);
    MemoryManager_Free(text);
}

uint32_t NextPowerOfTwo(uint32_t n) {
    if (n == 0) return 0;
    // Subtracting first keeps exact powers unchanged; the shifts then fill every bit below the
    // highest. 5 goes 4, 7, 8, while 8 goes 7, 7, 8. Above 2^31 the final addition overflows to 0.
    --n;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

void TextBuilder_Grow(TextBuilder* builder, int32_t needed) {
    if (needed < 0) return;
    int64_t capacity = builder->capacity;
    if (capacity - builder->length - 1 >= needed) return;
    // Appending "hello" to an empty builder asks for 6 bytes and gets 6 * 3 / 2 = 9. If one step
    // from the old capacity is too little, the size is taken from the length plus the need.
    int64_t grown = (capacity ? capacity : needed) * 3 / 2;
    if (grown - builder->length - 1 < needed) grown = ((int64_t)builder->length + needed) * 3 / 2;
    // The builder stays as it was here, which is why TextBuilder_Append checks the room again
    // after the call.
    if (grown > 0x7fffffff) {
        MemoryManager_ReportFailure((uint64_t)grown);
        return;
    }
    char* storage = (char*)malloc((size_t)grown);
    if (!storage) OutOfMemory_Handler((size_t)grown);
    if (builder->storage) memcpy(storage, builder->storage, (size_t)builder->length + 1);
    else storage[0] = 0;
    free(builder->storage);
    builder->storage = storage;
    builder->capacity = (int32_t)grown;
}

// The text must not point into the builder's own storage, because growing frees that storage
// before the copy.
void TextBuilder_Append(TextBuilder* builder, const char* text) {
    if (!text) return;
    size_t n = strlen(text);
    if (n >= 0x7fffffff) return;
    TextBuilder_Grow(builder, (int32_t)n + 1);
    if ((int64_t)builder->capacity - builder->length - 1 < (int64_t)n) return;
    memcpy(builder->storage + builder->length, text, n + 1);
    builder->length += (int32_t)n;
}

void TextBuilder_Free(TextBuilder* builder) {
    free(builder->storage);
    builder->storage = nullptr;
    builder->capacity = 0;
    builder->length = 0;
}
