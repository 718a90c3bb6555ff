#include <cstring>
#include <vector>

#include "core/memory.h"
#include "script/value_io.h"
#include "value_test_support.h"

namespace {

// A stream over memory that reads and writes as a grow buffer of alignment 1 does.
class MemoryStream : public ValueStream {
public:
    std::vector<uint8_t> bytes;
    size_t position = 0;

    int Write(int type, const RValue* value) override {
        switch (type) {
        case 6: Put((uint32_t)RValue_ToInt32(value), 4); return 0;
        case 9: {
            double d = RValue_ToReal(value);
            uint64_t bits;
            memcpy(&bits, &d, 8);
            Put(bits, 8);
            return 0;
        }
        case 11: {
            const char* text = RValue_GetText(value);
            if (!text) return -1;
            bytes.insert(bytes.end(), text, text + strlen(text) + 1);
            return 0;
        }
        case 12: Put((uint64_t)RValue_ToInt64(value), 8); return 0;
        default: return -1;
        }
    }

    int Read(int type, RValue* out) override {
        *out = RValue_Real(-3);
        if (type == 11) {
            if (position >= bytes.size()) return -1;
            const char* start = (const char*)bytes.data() + position;
            size_t n = strnlen(start, bytes.size() - position);
            std::string text(start, n);
            position += n + 1;
            RValue_InitString(out, text.c_str());
            return 0;
        }
        size_t size = type == 6 ? 4 : (type == 9 || type == 12) ? 8 : 0;
        if (size == 0 || position + size > bytes.size()) return -1;
        uint64_t bits = 0;
        memcpy(&bits, bytes.data() + position, size);
        position += size;
        if (type == 6) *out = RValue_Int32((int32_t)bits);
        else if (type == 12) *out = RValue_Int64((int64_t)bits);
        else memcpy(&out->real, &bits, 8);
        return 0;
    }

    void WriteString(const char* text) override {
        RValue v = RValue_Undefined();
        RValue_InitString(&v, text ? text : "\x04");
        Write(11, &v);
        RValue_Free(&v);
    }
    char* ReadString() override {
        RValue v;
        if (Read(11, &v) != 0) return nullptr;
        char* copy = String_Duplicate(RValue_GetText(&v));
        RValue_Free(&v);
        return copy;
    }

    void PutS32(int32_t n) { Put((uint32_t)n, 4); }

private:
    void Put(uint64_t bits, size_t size) {
        for (size_t k = 0; k < size; ++k) bytes.push_back((uint8_t)(bits >> (8 * k)));
    }
};

RValue RoundTrip(const RValue& v, size_t* written = nullptr) {
    MemoryStream stream;
    RValue_Serialise(&v, &stream);
    if (written) *written = stream.bytes.size();
    RValue back;
    EXPECT_TRUE(RValue_Deserialise(&back, &stream));
    EXPECT_EQ(stream.position, stream.bytes.size());
    return back;
}

TEST(ValuesSaveForm, ScalarsRoundTrip) {
    struct Case { V value; V back; size_t bytes; };
    const Case cases[] = {
        {Real(-2.5), Real(-2.5), 12},
        {Real(std::nan("")), Real(std::nan("")), 12},
        {Str("héllo"), Str("héllo"), 11},
        {Str(""), Str(""), 5},
        {I32(-7), I32(-7), 8},
        {I64(INT64_MIN), I64(INT64_MIN), 12},
        {Bool(1), Bool(1), 12},
        {Undef(), Undef(), 4},                  // the kind word alone
        {Null(), Null(), 4},
        {Unset(), Unset(), 4},
        {Ptr(0x123456789abLL), Ptr(0x456789abLL), 12},   // a pointer comes back as its low 32 bits
    };
    for (const Case& c : cases) {
        Held v(c.value);
        size_t written = 0;
        RValue back = RoundTrip(v.v, &written);
        EXPECT_TRUE(Matches(back, c.back)) << Describe(v.v) << " came back as " << Describe(back);
        EXPECT_EQ(written, c.bytes) << Describe(v.v);
        if (c.value.kind == VALUE_PTR) {
            EXPECT_EQ(back.ptr, (void*)0x456789ab);
        }
        RValue_Free(&back);
    }

    // A string value without a record is saved as the empty text.
    RValue missing = RValue_Undefined();
    missing.kind = VALUE_STRING;
    RValue back = RoundTrip(missing);
    EXPECT_TRUE(Matches(back, Str("")));
    RValue_Free(&back);
}

TEST(ValuesSaveForm, ArraysOfArraysOfStrings) {
    Held outer(Unset());
    for (int i = 0; i < 2; ++i) {
        Held inner(Unset());
        for (int j = 0; j <= i + 1; ++j) {
            const std::string text = std::string("t").append(std::to_string(i)).append(std::to_string(j));
            Held s(Str(text.c_str()));
            RValue_SetIndexed(&inner.v, &s.v, j);
        }
        RValue_SetIndexed(&outer.v, &inner.v, i * ARRAY_INDEX_STRIDE + 1);   // element (i, 1); (i, 0) is 0
    }
    RValue back = RoundTrip(outer.v);
    ASSERT_EQ(back.Kind(), VALUE_ARRAY);
    char* original = RValue_ToNewText(&outer.v);
    char* restored = RValue_ToNewText(&back);
    EXPECT_STREQ(restored, original);
    EXPECT_STREQ(restored, "{ { 0,{ { t00,t01 },  } }, { 0,{ { t10,t11,t12 },  } },  }");
    Code_FreeMemory(original);
    Code_FreeMemory(restored);
    RValue_Free(&back);

    // A read array belongs to the value it was read into; an array value without record comes
    // back as an empty array.
    RValue noRecord = RValue_Undefined();
    noRecord.kind = VALUE_ARRAY;
    MemoryStream stream;
    RValue_Serialise(&noRecord, &stream);
    RValue read;
    ASSERT_TRUE(RValue_Deserialise(&read, &stream));
    ASSERT_EQ(read.Kind(), VALUE_ARRAY);
    EXPECT_EQ(read.arr->rowCount, 0);
    EXPECT_TRUE(RValue_IsArrayOwner(&read));
    RValue_Free(&read);
}

TEST(ValuesSaveForm, ArrayInsideItselfIsSavedOnce) {
    Held a(Arr(1));
    RValue_SetIndexed(&a.v, &a.v, 1);
    RValue back = RoundTrip(a.v);
    ASSERT_EQ(back.Kind(), VALUE_ARRAY);
    ASSERT_EQ(back.arr->rows[0].length, 2);
    EXPECT_EQ(back.arr->rows[0].items[1].Kind(), VALUE_UNDEFINED);
    RValue_Free(&back);
    RValue_Clear(RValue_ArrayElementIfPresent(&a.v, 1));   // unlinks the cycle in place
}

// Saves come from outside: a short, forged or nonsensical one gives false and an undefined
// value, never a crash or an allocation sized by a forged count.
std::string g_Refused;

TEST(ValuesSaveForm, BadInputIsRefused) {
    // A request sized by a forged count would be refused by the allocator, and reported here.
    MemoryManager_SetFailureCallback([](const char* message) { g_Refused = message; });
    struct Case { const char* name; std::vector<int32_t> words; };
    const Case cases[] = {
        {"nothing at all", {}},
        {"real without payload", {VALUE_REAL}},
        {"int32 without payload", {VALUE_INT32}},
        {"huge row count", {VALUE_ARRAY, 0x7fffffff}},
        {"negative row count", {VALUE_ARRAY, -1}},
        {"huge row length", {VALUE_ARRAY, 1, 0x7fffffff, VALUE_INT32, 5}},
        {"negative row length", {VALUE_ARRAY, 1, -4}},
        {"element cut short", {VALUE_ARRAY, 1, 2, VALUE_INT32, 5, VALUE_INT32}},
    };
    for (const Case& c : cases) {
        MemoryStream stream;
        for (int32_t w : c.words) stream.PutS32(w);
        RValue v;
        EXPECT_FALSE(RValue_Deserialise(&v, &stream)) << c.name;
        EXPECT_EQ(v.Kind(), VALUE_UNDEFINED) << c.name;
        EXPECT_EQ(g_Refused, "") << c.name;
    }

    // Nesting deeper than any save holds is refused instead of recursing without end.
    MemoryStream deep;
    for (int k = 0; k < 100000; ++k) {
        deep.PutS32(VALUE_ARRAY);
        deep.PutS32(1);
        deep.PutS32(1);
    }
    RValue v;
    EXPECT_FALSE(RValue_Deserialise(&v, &deep));
    MemoryManager_SetFailureCallback(nullptr);

    // Unknown kinds carry no payload and come back as the bare kind.
    MemoryStream odd;
    odd.PutS32(0x7f000063);
    EXPECT_TRUE(RValue_Deserialise(&v, &odd));
    EXPECT_EQ(v.kind, 0x63u);
    EXPECT_EQ(v.v64, 0);
}

}  // namespace
