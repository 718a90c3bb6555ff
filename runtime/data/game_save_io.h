// Typed values of the game save over a buffer. The reader takes outside bytes: a read that runs
// out clears ok and gives 0 (or no text), and Fits tells whether a count of records of a least
// size can still lie in the bytes left, before anything is allocated for them.
#pragma once
#include <cstdint>

class IBuffer;

struct SaveWriter {
    IBuffer* b;
    void S32(int32_t v);
    void U32(uint32_t v);
    void F32(float v);
    void F64(double v);
    void I16(int16_t v);
    void Bool(bool v) { S32(v ? 1 : 0); }
    // A null text is the missing text, 0x04.
    void String(const char* text);
};

struct SaveReader {
    IBuffer* b;
    bool ok = true;
    int32_t S32();
    uint32_t U32();
    float F32();
    double F64();
    bool Bool() { return S32() != 0; }
    // A new copy (free()), or null with ok cleared.
    char* String();
    int64_t Remaining() const;
    bool Fits(int64_t count, int64_t leastBytesEach) const {
        return ok && count >= 0 && count <= Remaining() / (leastBytesEach > 0 ? leastBytesEach : 1);
    }
};

// A whole-number value saved as s32: truncated, and 0 for what an s32 cannot hold.
int32_t Save_ToInt32(double v);
