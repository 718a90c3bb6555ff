// MD5, SHA-1 and the runtime's CRC-32: every user (buffers, map keys, packets, secure files)
// must produce the same bytes, so the codings live in one place.
#pragma once
#include <cstddef>
#include <cstdint>

struct MD5_CTX {
    uint32_t count[2];   // bit count, low word first
    uint32_t state[4];
    uint8_t buffer[64];
    uint8_t digest[16];
};

void MD5Init(MD5_CTX* ctx);
void MD5Update(MD5_CTX* ctx, const void* bytes, size_t length);
// Pads, and leaves the 16-byte digest in ctx->digest.
void MD5Final(MD5_CTX* ctx);
void MD5Transform(uint32_t state[4], const uint32_t block[16]);

struct SHA1Context {
    uint32_t digest[5];
    uint32_t lengthLow;    // message length in bits
    uint32_t lengthHigh;
    uint8_t block[64];
    int32_t blockIndex;
    bool computed;
    bool corrupted;
};

void SHA1_Reset(SHA1Context* ctx);
// Input after SHA1_Result, or past 2^64 bits, marks the context corrupted and is ignored.
void SHA1_Input(SHA1Context* ctx, const void* bytes, size_t length);
// True with the five digest words; pads only on the first call.
bool SHA1_Result(SHA1Context* ctx);
void SHA1_PadMessage(SHA1Context* ctx);
void SHA1_ProcessBlock(SHA1Context* ctx);

// The table is built at compile time; kept for callers that initialise it explicitly.
void Crc32_InitTable();
// Reflected 0xEDB88320 from 0xFFFFFFFF with no final inversion (the complement of the usual CRC-32).
uint32_t Crc32_Calc(const void* bytes, size_t length);
// Of a NUL-terminated text; 0xFFFFFFFF for null.
uint32_t Crc32_CalcText(const char* text);
// Continues a running value over more bytes.
uint32_t Crc32_Update(uint32_t crc, const void* bytes, size_t length);

// Lower-case hexadecimal texts: 33 and 41 bytes with the terminator.
void MD5_ToHex(const uint8_t digest[16], char out[33]);
void SHA1_ToHex(const uint32_t digest[5], char out[41]);
// Whole-range conveniences.
void MD5_HexOf(const void* bytes, size_t length, char out[33]);
void SHA1_HexOf(const void* bytes, size_t length, char out[41]);
