/*
 * Computes MD5, SHA-1 and a table-driven CRC-32 over bytes in memory and writes the two digests as
 * hexadecimal text. Both digests run through a context the caller owns: initialise it, feed input
 * in pieces of any length, then finish, which pads the message, appends its bit length and leaves
 * the digest in the context. Input gathers in a 64-byte block, and each full block is folded into
 * the running state. The CRC needs no context, since its running value is passed in and returned.
 * Only constant tables are shared, so separate contexts do not affect one another.
 */
#include "data/digest.h"

#include <cstdio>
#include <cstring>

// ---- MD5 ----

namespace {

// n must stay within 1..31: a shift by 32 is undefined. Callers pass 1 to 30.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Building the word from bytes gives the same value on any host and needs no alignment: 78 56 34
// 12 reads as 0x12345678.
inline uint32_t LoadLE32(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
inline void StoreLE32(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v; p[1] = (uint8_t)(v >> 8); p[2] = (uint8_t)(v >> 16); p[3] = (uint8_t)(v >> 24);
}

// A bitwise choice: y where x has a 1, z where it has a 0. G chooses in the same way, with z as
// the selector between x and y.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// Only a changes. Callers rotate the argument order instead of moving values, so after four steps
// each variable is back in its own place.
#define MD5_STEP(f, a, b, c, d, x, s, ac) a = b + Rotl(a + f(b, c, d) + (x) + (uint32_t)(ac), s)

void MD5TransformBytes(uint32_t state[4], const uint8_t block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadLE32(block + 4 * i);
    MD5Transform(state, x);
}

}  // namespace

// Takes words already decoded from little-endian. Each group of sixteen steps uses every word
// once, in its own order: by 1 from x[0], by 5 from x[1], by 3 from x[5], by 7 from x[0], all
// modulo 16.
void MD5Transform(uint32_t state[4], const uint32_t x[16]) {
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    MD5_STEP(F, a, b, c, d, x[0], 7, 0xd76aa478);   MD5_STEP(F, d, a, b, c, x[1], 12, 0xe8c7b756);
    MD5_STEP(F, c, d, a, b, x[2], 17, 0x242070db);  MD5_STEP(F, b, c, d, a, x[3], 22, 0xc1bdceee);
    MD5_STEP(F, a, b, c, d, x[4], 7, 0xf57c0faf);   MD5_STEP(F, d, a, b, c, x[5], 12, 0x4787c62a);
    MD5_STEP(F, c, d, a, b, x[6], 17, 0xa8304613);  MD5_STEP(F, b, c, d, a, x[7], 22, 0xfd469501);
    MD5_STEP(F, a, b, c, d, x[8], 7, 0x698098d8);   MD5_STEP(F, d, a, b, c, x[9], 12, 0x8b44f7af);
    MD5_STEP(F, c, d, a, b, x[10], 17, 0xffff5bb1); MD5_STEP(F, b, c, d, a, x[11], 22, 0x895cd7be);
    MD5_STEP(F, a, b, c, d, x[12], 7, 0x6b901122);  MD5_STEP(F, d, a, b, c, x[13], 12, 0xfd987193);
    MD5_STEP(F, c, d, a, b, x[14], 17, 0xa679438e); MD5_STEP(F, b, c, d, a, x[15], 22, 0x49b40821);

    MD5_STEP(G, a, b, c, d, x[1], 5, 0xf61e2562);   MD5_STEP(G, d, a, b, c, x[6], 9, 0xc040b340);
    MD5_STEP(G, c, d, a, b, x[11], 14, 0x265e5a51); MD5_STEP(G, b, c, d, a, x[0], 20, 0xe9b6c7aa);
    MD5_STEP(G, a, b, c, d, x[5], 5, 0xd62f105d);   MD5_STEP(G, d, a, b, c, x[10], 9, 0x02441453);
    MD5_STEP(G, c, d, a, b, x[15], 14, 0xd8a1e681); MD5_STEP(G, b, c, d, a, x[4], 20, 0xe7d3fbc8);
    MD5_STEP(G, a, b, c, d, x[9], 5, 0x21e1cde6);   MD5_STEP(G, d, a, b, c, x[14], 9, 0xc33707d6);
    MD5_STEP(G, c, d, a, b, x[3], 14, 0xf4d50d87);  MD5_STEP(G, b, c, d, a, x[8], 20, 0x455a14ed);
    MD5_STEP(G, a, b, c, d, x[13], 5, 0xa9e3e905);  MD5_STEP(G, d, a, b, c, x[2], 9, 0xfcefa3f8);
    MD5_STEP(G, c, d, a, b, x[7], 14, 0x676f02d9);  MD5_STEP(G, b, c, d, a, x[12], 20, 0x8d2a4c8a);

    MD5_STEP(H, a, b, c, d, x[5], 4, 0xfffa3942);   MD5_STEP(H, d, a, b, c, x[8], 11, 0x8771f681);
    MD5_STEP(H, c, d, a, b, x[11], 16, 0x6d9d6122); MD5_STEP(H, b, c, d, a, x[14], 23, 0xfde5380c);
    MD5_STEP(H, a, b, c, d, x[1], 4, 0xa4beea44);   MD5_STEP(H, d, a, b, c, x[4], 11, 0x4bdecfa9);
    MD5_STEP(H, c, d, a, b, x[7], 16, 0xf6bb4b60);  MD5_STEP(H, b, c, d, a, x[10], 23, 0xbebfbc70);
    MD5_STEP(H, a, b, c, d, x[13], 4, 0x289b7ec6);  MD5_STEP(H, d, a, b, c, x[0], 11, 0xeaa127fa);
    MD5_STEP(H, c, d, a, b, x[3], 16, 0xd4ef3085);  MD5_STEP(H, b, c, d, a, x[6], 23, 0x04881d05);
    MD5_STEP(H, a, b, c, d, x[9], 4, 0xd9d4d039);   MD5_STEP(H, d, a, b, c, x[12], 11, 0xe6db99e5);
    MD5_STEP(H, c, d, a, b, x[15], 16, 0x1fa27cf8); MD5_STEP(H, b, c, d, a, x[2], 23, 0xc4ac5665);

    MD5_STEP(I, a, b, c, d, x[0], 6, 0xf4292244);   MD5_STEP(I, d, a, b, c, x[7], 10, 0x432aff97);
    MD5_STEP(I, c, d, a, b, x[14], 15, 0xab9423a7); MD5_STEP(I, b, c, d, a, x[5], 21, 0xfc93a039);
    MD5_STEP(I, a, b, c, d, x[12], 6, 0x655b59c3);  MD5_STEP(I, d, a, b, c, x[3], 10, 0x8f0ccc92);
    MD5_STEP(I, c, d, a, b, x[10], 15, 0xffeff47d); MD5_STEP(I, b, c, d, a, x[1], 21, 0x85845dd1);
    MD5_STEP(I, a, b, c, d, x[8], 6, 0x6fa87e4f);   MD5_STEP(I, d, a, b, c, x[15], 10, 0xfe2ce6e0);
    MD5_STEP(I, c, d, a, b, x[6], 15, 0xa3014314);  MD5_STEP(I, b, c, d, a, x[13], 21, 0x4e0811a1);
    MD5_STEP(I, a, b, c, d, x[4], 6, 0xf7537e82);   MD5_STEP(I, d, a, b, c, x[11], 10, 0xbd3af235);
    MD5_STEP(I, c, d, a, b, x[2], 15, 0x2ad7d2bb);  MD5_STEP(I, b, c, d, a, x[9], 21, 0xeb86d391);
    // Adding to the old state, modulo 2^32, chains this block to those before it.
    state[0] += a; state[1] += b; state[2] += c; state[3] += d;
}
#undef MD5_STEP

void MD5Init(MD5_CTX* ctx) {
    memset(ctx, 0, sizeof *ctx);
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xefcdab89;
    ctx->state[2] = 0x98badcfe;
    ctx->state[3] = 0x10325476;
}

void MD5Update(MD5_CTX* ctx, const void* bytes, size_t length) {
    const uint8_t* in = (const uint8_t*)bytes;
    if (!in || length == 0) return;
    // Bytes waiting in the buffer, derived from the bit count, so it must be read before the count
    // moves: 80 bits give index 10.
    size_t index = (ctx->count[0] >> 3) & 0x3f;
    // Summed in 64 bits so that a carry out of the low word reaches the high one.
    uint64_t bits = ((uint64_t)ctx->count[1] << 32 | ctx->count[0]) + ((uint64_t)length << 3);
    ctx->count[0] = (uint32_t)bits;
    ctx->count[1] = (uint32_t)(bits >> 32);
    size_t room = 64 - index;
    size_t i = 0;
    // With 10 bytes waiting and 130 arriving, 54 fill the buffer, one block of 64 is hashed
    // straight from the input, and 12 are left for the buffer.
    if (length >= room) {
        memcpy(ctx->buffer + index, in, room);
        MD5TransformBytes(ctx->state, ctx->buffer);
        for (i = room; i + 63 < length; i += 64) MD5TransformBytes(ctx->state, in + i);
        index = 0;
    }
    // When the input did not fill the block, i is still 0 and index unchanged, so the bytes join
    // those already waiting.
    memcpy(ctx->buffer + index, in + i, length - i);
}

void MD5Final(MD5_CTX* ctx) {
    uint8_t bits[8];
    // The length is saved before padding, because the padding goes through MD5Update and raises
    // the count.
    StoreLE32(bits, ctx->count[0]);
    StoreLE32(bits + 4, ctx->count[1]);
    static const uint8_t padding[64] = {0x80};
    size_t index = (ctx->count[0] >> 3) & 0x3f;
    // Pads to 56 bytes modulo 64, always by at least the 0x80 byte: index 10 takes 46, index 55
    // takes 1, index 56 takes 64 and so spills into another block.
    size_t padLength = index < 56 ? 56 - index : 120 - index;
    MD5Update(ctx, padding, padLength);
    // These 8 bytes complete the block, which runs the last transform; the state is final only
    // after this.
    MD5Update(ctx, bits, 8);
    for (int i = 0; i < 4; ++i) StoreLE32(ctx->digest + 4 * i, ctx->state[i]);
}

// ---- SHA-1 ----

void SHA1_Reset(SHA1Context* ctx) {
    memset(ctx, 0, sizeof *ctx);
    ctx->digest[0] = 0x67452301;
    ctx->digest[1] = 0xEFCDAB89;
    ctx->digest[2] = 0x98BADCFE;
    ctx->digest[3] = 0x10325476;
    ctx->digest[4] = 0xC3D2E1F0;
}

void SHA1_ProcessBlock(SHA1Context* ctx) {
    static const uint32_t K[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        const uint8_t* p = ctx->block + 4 * t;
        // Big-endian, unlike MD5.
        w[t] = ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
    }
    for (int t = 16; t < 80; ++t) w[t] = Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = ctx->digest[0], b = ctx->digest[1], c = ctx->digest[2], d = ctx->digest[3], e = ctx->digest[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        if (t < 20) f = (b & c) | (~b & d);
        else if (t < 40) f = b ^ c ^ d;
        else if (t < 60) f = (b & c) | (b & d) | (c & d);
        else f = b ^ c ^ d;
        uint32_t temp = Rotl(a, 5) + f + e + w[t] + K[t / 20];
        // Assigned from e back to a, so each variable takes its neighbour's old value.
        e = d; d = c; c = Rotl(b, 30); b = a; a = temp;
    }
    ctx->digest[0] += a; ctx->digest[1] += b; ctx->digest[2] += c; ctx->digest[3] += d; ctx->digest[4] += e;
    // The block's old bytes stay in place, which is why padding writes its zeros explicitly.
    ctx->blockIndex = 0;
}

void SHA1_Input(SHA1Context* ctx, const void* bytes, size_t length) {
    if (length == 0 || !bytes) return;
    if (ctx->computed || ctx->corrupted) {
        ctx->corrupted = true;
        return;
    }
    const uint8_t* in = (const uint8_t*)bytes;
    for (size_t i = 0; i < length && !ctx->corrupted; ++i) {
        ctx->block[ctx->blockIndex++] = in[i];
        ctx->lengthLow += 8;
        // Steps of 8 meet 2^32 exactly, so the low word passes through zero every 2^29 bytes and
        // the carry is not missed.
        if (ctx->lengthLow == 0) {
            ctx->lengthHigh++;
            if (ctx->lengthHigh == 0) ctx->corrupted = true;   // past 2^64 bits
        }
        // A full block is hashed at once, so blockIndex is 0..63 between calls and padding has
        // room for its first byte.
        if (ctx->blockIndex == 64) SHA1_ProcessBlock(ctx);
    }
}

void SHA1_PadMessage(SHA1Context* ctx) {
    ctx->block[ctx->blockIndex++] = 0x80;
    // The length needs the last 8 bytes. With 55 bytes waiting the marker makes 56 and one block
    // is enough; with 56 it makes 57, so this block is zero-filled and hashed, and the length goes
    // into a second.
    if (ctx->blockIndex > 56) {
        while (ctx->blockIndex < 64) ctx->block[ctx->blockIndex++] = 0;
        SHA1_ProcessBlock(ctx);
    }
    while (ctx->blockIndex < 56) ctx->block[ctx->blockIndex++] = 0;
    uint8_t* p = ctx->block + 56;
    p[0] = (uint8_t)(ctx->lengthHigh >> 24); p[1] = (uint8_t)(ctx->lengthHigh >> 16);
    p[2] = (uint8_t)(ctx->lengthHigh >> 8);  p[3] = (uint8_t)ctx->lengthHigh;
    p[4] = (uint8_t)(ctx->lengthLow >> 24);  p[5] = (uint8_t)(ctx->lengthLow >> 16);
    p[6] = (uint8_t)(ctx->lengthLow >> 8);   p[7] = (uint8_t)ctx->lengthLow;
    SHA1_ProcessBlock(ctx);
}

bool SHA1_Result(SHA1Context* ctx) {
    if (ctx->corrupted) return false;
    if (!ctx->computed) {
        SHA1_PadMessage(ctx);
        // Message bytes and length are wiped but the digest words stay, so later calls return true
        // with the same digest.
        memset(ctx->block, 0, sizeof ctx->block);
        ctx->lengthLow = ctx->lengthHigh = 0;
        ctx->computed = true;
    }
    return true;
}

// ---- CRC-32 ----

namespace {

struct Crc32Table {
    uint32_t entry[256];
    constexpr Crc32Table() : entry() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // One step for each bit of the index, lowest first. Index 128 shifts down to 1 in
            // seven steps, and the eighth gives 0xEDB88320.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entry[i] = c;
        }
    }
};
constexpr Crc32Table g_Crc32{};

}  // namespace

void Crc32_InitTable() {}

// Feeding a range in pieces gives the same value as feeding it whole, provided each result is
// passed to the next call.
uint32_t Crc32_Update(uint32_t crc, const void* bytes, size_t length) {
    const uint8_t* p = (const uint8_t*)bytes;
    for (size_t i = 0; i < length; ++i) crc = g_Crc32.entry[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
    return crc;
}

uint32_t Crc32_Calc(const void* bytes, size_t length) {
    // Null gives the same value as an empty range.
    if (!bytes) return 0xFFFFFFFFu;
    return Crc32_Update(0xFFFFFFFFu, bytes, length);
}

uint32_t Crc32_CalcText(const char* text) {
    uint32_t crc = 0xFFFFFFFFu;
    if (!text) return crc;
    for (const uint8_t* p = (const uint8_t*)text; *p; ++p) crc = g_Crc32.entry[(crc ^ *p) & 0xff] ^ (crc >> 8);
    return crc;
}

// ---- Text forms ----

void MD5_ToHex(const uint8_t digest[16], char out[33]) {
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // High half first: byte 0x3f becomes "3f".
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 15];
    }
    out[32] = 0;
}

void SHA1_ToHex(const uint32_t digest[5], char out[41]) {
    // Zero padding keeps every word at eight digits. Each terminator falls where the next word
    // starts and is overwritten by it.
    for (int i = 0; i < 5; ++i) snprintf(out + 8 * i, 9, "%08x", digest[i]);
    out[40] = 0;
}

void MD5_HexOf(const void* bytes, size_t length, char out[33]) {
    MD5_CTX ctx;
    MD5Init(&ctx);
    // A null pointer is ignored here, so it gives the digest of empty input.
    MD5Update(&ctx, bytes, length);
    MD5Final(&ctx);
    MD5_ToHex(ctx.digest, out);
}

void SHA1_HexOf(const void* bytes, size_t length, char out[41]) {
    SHA1Context ctx;
    SHA1_Reset(&ctx);
    SHA1_Input(&ctx, bytes, length);
    // The result can go unchecked: a fresh context fed once is refused only past 2^64 bits.
    SHA1_Result(&ctx);
    SHA1_ToHex(ctx.digest, out);
}
