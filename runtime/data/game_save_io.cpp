/*
 * Turns each typed number into a script value and passes it through the buffer's own Read and
 * Write. The reading side keeps its failure state in ok, so callers may check once after several
 * reads.
 */
#include "data/game_save_io.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "data/buffer.h"

namespace {
// A double holds every 32-bit integer exactly, so nothing is lost on the way.
void Put(IBuffer* b, int type, double v) {
    RValue r = RValue_Real(v);
    b->Write(type, &r);
}

double Get(SaveReader* r, int type) {
    // After a failure the buffer is not touched again, so its position stays put.
    if (!r->ok) return 0;
    RValue v = RValue_Undefined();
    r->ok = r->b->Read(type, &v) == 0;
    double d = r->ok ? RValue_ToReal(&v) : 0;
    RValue_Free(&v);
    return d;
}
}  // namespace

int32_t Save_ToInt32(double v) {
    // Written as a negated range so that NaN also gives 0; -2147483648.5 passes and truncates to
    // the lowest s32.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
    return (int32_t)v;
}

void SaveWriter::S32(int32_t v) { Put(b, BUFFER_S32, v); }
void SaveWriter::U32(uint32_t v) { Put(b, BUFFER_U32, v); }
void SaveWriter::F32(float v) { Put(b, BUFFER_F32, v); }
void SaveWriter::F64(double v) { Put(b, BUFFER_F64, v); }
void SaveWriter::I16(int16_t v) { Put(b, BUFFER_S16, v); }
void SaveWriter::String(const char* text) { b->WriteString(text); }

int32_t SaveReader::S32() { return Save_ToInt32(Get(this, BUFFER_S32)); }

uint32_t SaveReader::U32() {
    double d = Get(this, BUFFER_U32);
    return d >= 0 && d < 4294967296.0 ? (uint32_t)d : 0;
}

float SaveReader::F32() { return (float)Get(this, BUFFER_F32); }
double SaveReader::F64() { return Get(this, BUFFER_F64); }

char* SaveReader::String() {
    if (!ok) return nullptr;
    char* text = b->ReadString();
    if (!text) {
        ok = false;
        return nullptr;
    }
    // Copied so that callers can release it with free().
    char* copy = strdup(text);
    Code_FreeMemory(text);
    return copy;
}

int64_t SaveReader::Remaining() const {
    int64_t left = (int64_t)b->m_Size - (int64_t)b->m_Position;
    return left > 0 ? left : 0;
}
