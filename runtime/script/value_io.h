// The save form of a script value, written to and read from a byte stream.
#pragma once
#include <cstdint>

struct RValue;

// What the save form needs of a byte stream, in the buffers' own terms: typed writes and reads with
// the buffer data-type codes (buffer_s32 6, buffer_f64 9, buffer_string 11, buffer_u64 12), 0 on
// success. Buffers implement it; tests use a stream over memory.
class ValueStream {
public:
    virtual ~ValueStream() = default;
    virtual int Write(int type, const RValue* value) = 0;
    // out holds nothing on entry and holds the value read afterwards (also on failure).
    virtual int Read(int type, RValue* out) = 0;
    virtual void WriteString(const char* text) = 0;
    // A new copy of the text read (free with Code_FreeMemory), or null.
    virtual char* ReadString() = 0;
};

void RValue_Serialise(const RValue* value, ValueStream* stream);
// value must hold nothing. False when the stream ran out or held something no value writes; the
// value is then undefined.
bool RValue_Deserialise(RValue* value, ValueStream* stream);
