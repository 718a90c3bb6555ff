// A cursor over bytes that refuses to run past the end: the one way outside data is read.
#pragma once
#include <cstdint>
#include <cstring>

struct ByteReader {
    const uint8_t* data;
    uint32_t size;
    uint32_t pos = 0;
    bool failed = false;

    ByteReader(const uint8_t* d, uint32_t s, uint32_t p = 0) : data(d), size(s), pos(p) {
        if (p > s) failed = true;
    }
    // Counts read from a file times their record size can pass 32 bits: compare in 64.
    bool Has(uint64_t n) const { return !failed && pos <= size && (uint64_t)(size - pos) >= n; }
    uint32_t U32() {
        if (!Has(4)) { failed = true; return 0; }
        uint32_t v;
        memcpy(&v, data + pos, 4);
        pos += 4;
        return v;
    }
    int32_t I32() { return (int32_t)U32(); }
    float F32() { uint32_t u = U32(); float f; memcpy(&f, &u, 4); return f; }
    void Seek(uint32_t p) { if (p > size) failed = true; else pos = p; }
    void Skip(uint32_t n) { if (!Has(n)) failed = true; else pos += n; }
};

// Reads a u32 at an absolute offset; false when it does not fit.
inline bool ReadU32At(const uint8_t* data, uint32_t size, uint32_t offset, uint32_t* out) {
    if (offset > size || size - offset < 4) return false;
    memcpy(out, data + offset, 4);
    return true;
}
