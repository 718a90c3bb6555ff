// Digests and base64 of texts and files, as lower-case hexadecimal text.
#include "data/digest_builtins.h"

#include <cstring>
#include <vector>

#include "core/memory.h"
#include "core/text_utils.h"
#include "data/digest.h"
#include "data/save_area.h"
#include "library/utf8.h"
#include "script/builtins.h"
#include "script/code.h"

namespace {

// The old value is cleared before a new one is written over it. The file builtins pass null when
// no digest could be made.
void SetText(RValue& result, const char* text) {
    RValue_Clear(&result);
    RValue_InitString(&result, text);
    result.flags = 0;
}

// The text as 16-bit little-endian units: a code point above U+FFFF gives its low 16 bits and
// then the bits above them (not a surrogate pair), as the digests of texts were first made.
std::vector<uint8_t> UnicodeUnits(const char* text) {
    std::vector<uint8_t> bytes;
    const char* cursor = text;
    while (*cursor) {
        uint32_t cp = UTF8_GetChar(&cursor);
        auto put = [&](uint32_t unit) {
            bytes.push_back((uint8_t)unit);
            bytes.push_back((uint8_t)(unit >> 8));
        };
        // U+1F600 gives the units F600 and 0001, so the bytes 00 F6 01 00. Correcting this to
        // surrogate pairs would change existing digests.
        put(cp & 0xFFFF);
        if (cp > 0xFFFF) put(cp >> 16);
    }
    return bytes;
}

// Feeds a file's bytes to a digest: the save area first, read in pieces, then the game's own
// files. False when neither has the name.
template <class Feed>
bool DigestFile(const char* name, Feed feed) {
    // A save file hides a game file of the same name: if it exists but cannot be opened, the
    // answer is false, without trying the other.
    if (LoadSave_SaveFileExists(name)) {
        char path[LOADSAVE_NAME_MAX];
        LoadSave_SaveFileName(path, sizeof path, name);
        FILE* f = LoadSave_fopen(path, "rb");
        if (!f) return false;
        // Pieces keep memory use constant whatever the file's size. An empty file never calls feed
        // and still returns true, giving the digest of empty input.
        uint8_t piece[2048];
        size_t n;
        while ((n = fread(piece, 1, sizeof piece, f)) > 0) feed(piece, n);
        fclose(f);
        return true;
    }
    if (LoadSave_BundleFileExists(name)) {
        int32_t size = 0;
        uint8_t* block = LoadSave_ReadBundleFile(name, &size);
        if (!block) return false;
        // The block is freed right after this call, so feed must not keep the pointer.
        feed(block, (size_t)size);
        MemoryManager_Free(block);
        return true;
    }
    return false;
}

void Md5Text(RValue& result, const void* bytes, size_t length) {
    char hex[33];
    MD5_HexOf(bytes, length, hex);
    SetText(result, hex);
}

void Sha1Text(RValue& result, const void* bytes, size_t length) {
    char hex[41];
    SHA1_HexOf(bytes, length, hex);
    SetText(result, hex);
}

void F_Base64Encode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // Without an argument the result is left as the caller set it; the other builtins here do the
    // same.
    if (argc < 1) return;
    const char* text = Arg_GetString(args, 0);
    size_t n = strlen(text);
    // Four characters for every three bytes begun, plus the terminator: 5 bytes need 9, an empty
    // text needs 1.
    std::vector<char> out((n + 2) / 3 * 4 + 1);
    Base64_Encode((const uint8_t*)text, n, out.data());
    SetText(result, out.data());
}

void F_Base64Decode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) return;
    const char* text = Arg_GetString(args, 0);
    // Sized from the text, so no input writes past the block; the result ends at the first zero.
    std::vector<uint8_t> out((size_t)Base64_DecodedSize(text) + 1);
    // The vector starts zeroed, so bytes the decoder leaves unwritten read as the end of the text.
    Base64_Decode(text, (int)out.size(), out.data(), true);
    SetText(result, (const char*)out.data());
}

void F_Md5StringUtf8(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) return;
    const char* text = Arg_GetString(args, 0);
    // Hashes the stored bytes without the terminator.
    Md5Text(result, text, strlen(text));
}

void F_Md5StringUnicode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) return;
    // Even plain ASCII differs from the UTF-8 form: "A" is hashed as 41 00. An empty text gives no
    // units, which the digest takes as empty input.
    std::vector<uint8_t> units = UnicodeUnits(Arg_GetString(args, 0));
    Md5Text(result, units.data(), units.size());
}

void F_Sha1StringUtf8(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) return;
    const char* text = Arg_GetString(args, 0);
    Sha1Text(result, text, strlen(text));
}

void F_Sha1StringUnicode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) return;
    std::vector<uint8_t> units = UnicodeUnits(Arg_GetString(args, 0));
    Sha1Text(result, units.data(), units.size());
}

void F_Md5File(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) return;
    MD5_CTX ctx;
    MD5Init(&ctx);
    // The context is captured by reference, so it gathers all the pieces; when this fails it is
    // dropped without being finished.
    if (!DigestFile(Arg_GetString(args, 0), [&](const uint8_t* p, size_t n) { MD5Update(&ctx, p, n); }))
        return SetText(result, nullptr);
    MD5Final(&ctx);
    char hex[33];
    MD5_ToHex(ctx.digest, hex);
    SetText(result, hex);
}

void F_Sha1File(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) return;
    SHA1Context ctx;
    SHA1_Reset(&ctx);
    if (!DigestFile(Arg_GetString(args, 0), [&](const uint8_t* p, size_t n) { SHA1_Input(&ctx, p, n); }))
        return SetText(result, nullptr);
    // Must come before the hexadecimal step: until then the digest words lack the last partial
    // block and the length.
    SHA1_Result(&ctx);
    char hex[41];
    SHA1_ToHex(ctx.digest, hex);
    SetText(result, hex);
}

}  // namespace

// The handlers are local to this source, so scripts reach them only through the names registered
// here; a new handler needs its own entry.
void InitDigestFunctions() {
    Function_Add("base64_encode", F_Base64Encode, 1);
    Function_Add("base64_decode", F_Base64Decode, 1);
    Function_Add("md5_string_utf8", F_Md5StringUtf8, 1);
    Function_Add("md5_string_unicode", F_Md5StringUnicode, 1);
    Function_Add("md5_file", F_Md5File, 1);
    Function_Add("sha1_string_utf8", F_Sha1StringUtf8, 1);
    Function_Add("sha1_string_unicode", F_Sha1StringUnicode, 1);
    Function_Add("sha1_file", F_Sha1File, 1);
}
