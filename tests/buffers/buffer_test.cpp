// The buffer itself: typed values, alignment, wrapping, copies, fills, codings and compression.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "core/memory.h"
#include "data/buffer.h"
#include "script/value_io.h"
#include "script/value_test_support.h"

namespace {

// Gives back what Write returns: in these tests 0 for a value placed, -2 for one that does not fit
// and -4 for a type the buffer does not take. A real owns no memory, so the value needs no release
// after the call.
int WriteReal(IBuffer& b, int type, double d) {
    RValue v = RValue_Real(d);
    return b.Write(type, &v);
}

// The text value is held only for the length of the call, while the code from Write is passed on.
// BUFFER_TEXT stores the characters alone and BUFFER_STRING adds a NUL, so "ab" takes 2 bytes or
// 3.
int WriteText(IBuffer& b, int type, const char* text) {
    Held v(Str(text));
    return b.Write(type, &v.v);
}

// Takes all m_Size bytes, not just the used ones, so an expected list must also give the bytes
// that a write left alone.
std::vector<uint8_t> Bytes(const IBuffer& b) { return std::vector<uint8_t>(b.m_pData, b.m_pData + b.m_Size); }

// A value that is not a text, or has none, becomes "": a comparison then fails with a message
// instead of reading through null. An expected "" could therefore not tell an empty text from a
// missing one.
std::string Text(const RValue& v) {
    const char* t = v.Kind() == VALUE_STRING ? RValue_GetText(&v) : nullptr;
    return t ? t : "";
}

// Each typed value written at the start of a grow buffer reads back as the kind and value of the
// type's read column.
TEST(Buffer, EveryDataTypeReadsBackAsItsKind) {
    struct Case { const char* name; int type; V written; int bytes; V read; };
    // The expected kind matters as much as the number: u8 keeps 300 - 256 = 44 as an int32, while
    // the top u32 value is too large for an int32 and comes back as an int64. The é takes two
    // bytes in UTF-8, so "héllo" is 6 bytes and its NUL makes 7.
    const Case cases[] = {
        {"u8 keeps the low 8 bits", BUFFER_U8, Real(300), 1, I32(44)},
        {"s8 sign-extends", BUFFER_S8, Real(255), 1, I32(-1)},
        {"u16", BUFFER_U16, Real(65535), 2, I32(65535)},
        {"s16 sign-extends", BUFFER_S16, Real(65534), 2, I32(-2)},
        {"u32 top value as int64", BUFFER_U32, Real(4294967295.0), 4, I64(4294967295ll)},
        {"s32", BUFFER_S32, Real(-5), 4, I32(-5)},
        {"f16", BUFFER_F16, Real(1.5), 2, Real(1.5)},
        {"f32 rounds to single", BUFFER_F32, Real(0.1), 4, Real((double)0.1f)},
        {"f64", BUFFER_F64, Real(0.1), 8, Real(0.1)},
        {"bool stores 1", BUFFER_BOOL, Real(7), 1, I32(1)},
        {"u64 whole", BUFFER_U64, I64(0x123456789abcdefll), 8, I64(0x123456789abcdefll)},
        {"string carries its NUL", BUFFER_STRING, Str("héllo"), 7, Str("héllo")},
        {"a number written as text", BUFFER_STRING, Real(5), 2, Str("5")},
    };
    for (const Case& c : cases) {
        // Starts with one byte, so the wider values also have to grow the buffer. Alignment 1 adds
        // no padding, which lets the position equal the bytes written.
        Buffer_Standard b(1, BUFFER_GROW, 1);
        Held w(c.written);
        ASSERT_EQ(b.Write(c.type, &w.v), 0) << c.name;
        EXPECT_EQ(b.m_Position, c.bytes) << c.name;
        // Reads and writes share one position, so it has to go back to the start before the read.
        b.Seek(BUFFER_SEEK_START, 0);
        Held r;
        ASSERT_EQ(b.Read(c.type, &r.v), 0) << c.name;
        EXPECT_TRUE(Matches(r.v, c.read)) << c.name << ": got " << Describe(r.v);
    }
}

TEST(Buffer, AlignmentIsReducedAndRoundedUp) {
    struct Case { int given, effective; };
    // The results fit a remainder by 512 followed by rounding up to a power of two: 3 gives 4, 600
    // leaves 88 and gives 128, while 512 and 1024 leave 0 and give 1.
    const Case cases[] = {{1, 1}, {3, 4}, {4, 4}, {600, 128}, {512, 1}, {1024, 1}, {0, 1}};
    for (const Case& c : cases) EXPECT_EQ(Buffer_Standard(8, BUFFER_FIXED, c.given).m_Alignment, c.effective) << c.given;
}

TEST(Buffer, WritesAlignTheirPositionAndNeverLandHalfInAFixedBuffer) {
    Buffer_Standard fits(8, BUFFER_FIXED, 4);
    // Position 1 is rounded up to 4, so the value takes bytes 4 to 7, lowest byte first, and the
    // position ends at 8.
    fits.Seek(BUFFER_SEEK_START, 1);
    EXPECT_EQ(WriteReal(fits, BUFFER_U32, 0x01020304), 0);
    EXPECT_EQ(fits.m_Position, 8);
    EXPECT_EQ(Bytes(fits), (std::vector<uint8_t>{0, 0, 0, 0, 4, 3, 2, 1}));

    Buffer_Standard tooSmall(6, BUFFER_FIXED, 4);
    tooSmall.Seek(BUFFER_SEEK_START, 1);
    // Position 1 becomes 4 again, but 4 + 4 = 8 is past the 6 bytes. The value is refused whole,
    // yet the position keeps its alignment step and stays at 4.
    EXPECT_EQ(WriteReal(tooSmall, BUFFER_U32, 0x01020304), -2);
    EXPECT_EQ(tooSmall.m_Position, 4);
    EXPECT_EQ(Bytes(tooSmall), std::vector<uint8_t>(6, 0));
    EXPECT_EQ(tooSmall.m_UsedSize, 0);

    // A block that ends exactly at the end of a fixed buffer is written.
    Buffer_Standard exact(4, BUFFER_FIXED, 1);
    const uint8_t four[4] = {1, 2, 3, 4};
    EXPECT_EQ(exact.WriteArray(BUFFER_U8, four, 4), 0);
    EXPECT_EQ(exact.WriteArray(BUFFER_U8, four, 1), -2);
    // The buffer is full by now, so -4 in place of -2 shows that the type is judged before the
    // room.
    EXPECT_EQ(exact.WriteArray(BUFFER_U16, four, 1), -4);
}

TEST(Buffer, WrapBufferFollowsTheAlignmentOfEveryBytePassedThrough) {
    // Ten bytes are not a multiple of the alignment 4, so each trip round the end shifts which
    // positions are aligned.
    Buffer_Standard b(10, BUFFER_WRAP, 4);
    for (uint32_t v : {0x11111111u, 0x22222222u}) ASSERT_EQ(WriteReal(b, BUFFER_U32, v), 0);
    EXPECT_EQ(b.m_Position, 8);
    // The third value crosses the end: bytes 8, 9, 0, 1.
    ASSERT_EQ(WriteReal(b, BUFFER_U32, 0x33333333u), 0);
    // One pass over 10 bytes leaves 10 mod 4 = 2. Position 2 plus this offset is a multiple of 4;
    // without it the next value would be padded on to position 4.
    EXPECT_EQ(b.m_WrapOffset, 2);
    EXPECT_EQ(b.m_Position, 2);
    // Stream position 12 is aligned, so the fourth lands at 2 without padding.
    ASSERT_EQ(WriteReal(b, BUFFER_U32, 0x44444444u), 0);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x33, 0x33, 0x44, 0x44, 0x44, 0x44, 0x22, 0x22, 0x33, 0x33}));
    EXPECT_EQ(b.m_Position, 6);
    // The wrapped write reached the end: every byte counts as used.
    EXPECT_EQ(b.m_UsedSize, 10);

    // Reading follows the same path round the end.
    b.Seek(BUFFER_SEEK_START, 8);
    Held r;
    ASSERT_EQ(b.Read(BUFFER_U32, &r.v), 0);
    EXPECT_TRUE(Matches(r.v, I64(0x33333333)));
    EXPECT_EQ(b.m_Position, 2);
}

TEST(Buffer, SeekFromEveryBase) {
    struct Case { const char* name; int type; int32_t start; int base; int32_t offset; int32_t position; int32_t wrapOffset; };
    // Passing the end of the 10 bytes forward adds 10 mod 4 = 2 to the wrap offset: 8 + 5 = 13
    // lands at 3. Passing the start backward takes 10 away, which is also 2 modulo 4: 2 - 5 = -3
    // lands at 7. The far seek goes round 100000000 times, and 1000000000 is a multiple of 4, so
    // its offset is 0.
    const Case cases[] = {
        {"end 3 back", BUFFER_FIXED, 0, BUFFER_SEEK_END, 3, 7, 0},
        {"end past the start", BUFFER_FIXED, 0, BUFFER_SEEK_END, 20, 0, 0},
        {"end with a negative offset", BUFFER_FIXED, 0, BUFFER_SEEK_END, -5, 10, 0},
        {"start has no upper clamp", BUFFER_FIXED, 0, BUFFER_SEEK_START, 50, 50, 0},
        {"start clamps below", BUFFER_FIXED, 5, BUFFER_SEEK_START, -5, 0, 0},
        {"relative clamps at 0", BUFFER_FIXED, 5, BUFFER_SEEK_RELATIVE, -9, 0, 0},
        {"unknown base", BUFFER_FIXED, 5, 7, 3, 5, 0},
        {"wrap forward passes the end once", BUFFER_WRAP, 8, BUFFER_SEEK_RELATIVE, 5, 3, 2},
        {"wrap backward passes the start once", BUFFER_WRAP, 2, BUFFER_SEEK_RELATIVE, -5, 7, 2},
        {"wrap far forward", BUFFER_WRAP, 0, BUFFER_SEEK_RELATIVE, 1000000007, 7, 0},
    };
    for (const Case& c : cases) {
        Buffer_Standard b(10, c.type, 4);
        b.Seek(BUFFER_SEEK_START, c.start);
        // Seek returns the position it settled on. From the end the offset counts backward, so 3
        // gives 10 - 3 = 7 and -5 would give 15, which is held at 10. A base it does not know
        // leaves the position at 5.
        EXPECT_EQ(b.Seek(c.base, c.offset), c.position) << c.name;
        EXPECT_EQ(b.m_WrapOffset, c.wrapOffset) << c.name;
    }
}

TEST(Buffer, ReadsOutsideTheBufferGiveMinusThree) {
    Buffer_Standard b(4, BUFFER_FIXED, 1);
    b.Seek(BUFFER_SEEK_START, 2);
    Held r;
    // Two bytes are left and four are wanted. The return code is -1 and the value itself becomes
    // -3, which is how a caller that sees just the value learns of the failure.
    EXPECT_EQ(b.Read(BUFFER_U32, &r.v), -1);
    EXPECT_TRUE(Matches(r.v, Real(-3)));
    b.Seek(BUFFER_SEEK_START, 4);
    EXPECT_EQ(b.Read(BUFFER_U8, &r.v), -1);
    EXPECT_TRUE(Matches(r.v, Real(-3)));
    b.Seek(BUFFER_SEEK_START, 0);
    EXPECT_EQ(b.Read(99, &r.v), -1);
    // An unknown type also returns -1, but its value is 0 and not -3. The earlier -3 in the same
    // holder is replaced, so the read does set a result here.
    EXPECT_TRUE(Matches(r.v, Real(0)));
}

TEST(Buffer, TextsReadUpToTheirTerminatorOrTheEnd) {
    Buffer_Standard b(16, BUFFER_FIXED, 1);
    // No NUL is stored after "ab", so the "cd" that follows joins it. The bytes are a, b, c, d and
    // NUL, and one read takes them as a single text.
    ASSERT_EQ(WriteText(b, BUFFER_TEXT, "ab"), 0);
    EXPECT_EQ(b.m_Position, 2);
    ASSERT_EQ(WriteText(b, BUFFER_STRING, "cd"), 0);
    b.Seek(BUFFER_SEEK_START, 0);
    Held r;
    ASSERT_EQ(b.Read(BUFFER_TEXT, &r.v), 0);
    EXPECT_EQ(Text(r.v), "abcd");
    // Past the terminator, as for a string.
    EXPECT_EQ(b.m_Position, 5);

    Buffer_Standard full(3, BUFFER_FIXED, 1);
    ASSERT_EQ(WriteText(full, BUFFER_TEXT, "xyz"), 0);
    full.Seek(BUFFER_SEEK_START, 0);
    Held s;
    // No terminator exists in these 3 bytes, so the end of the buffer closes the text and the read
    // still succeeds.
    ASSERT_EQ(full.Read(BUFFER_STRING, &s.v), 0);
    EXPECT_EQ(Text(s.v), "xyz");
    // The read left the position at the end, and "q" with its NUL needs 2 more bytes.
    EXPECT_EQ(WriteText(full, BUFFER_STRING, "q"), -2);
}

TEST(Buffer, PeekAndPokeUseExactOffsets) {
    Buffer_Standard b(8, BUFFER_FIXED, 4);
    RValue v = RValue_Real(0xBEEF);
    // Offset 1 is used as given although the alignment is 4. The two bytes end at 3, which raises
    // the used size, but the position is not moved.
    b.Poke(1, BUFFER_U16, &v);
    EXPECT_EQ(b.m_Position, 0);
    EXPECT_EQ(b.m_UsedSize, 3);
    struct Case { const char* name; int32_t offset; int type; V expected; };
    // A fresh holder is undefined, so Undef() as the expected value means that Peek wrote nothing.
    // A text type is different: it does write a result, the number 0. Offset 7 fails for a u16
    // because 7 + 2 = 9 is past 8.
    const Case cases[] = {
        {"unaligned u16", 1, BUFFER_U16, I32(0xBEEF)},
        {"texts are not peeked", 0, BUFFER_STRING, Real(0)},
        {"past the end leaves the preset", 7, BUFFER_U16, Undef()},
        {"negative offset leaves the preset", -1, BUFFER_U8, Undef()},
    };
    for (const Case& c : cases) {
        Held r;
        b.Peek(c.offset, c.type, &r.v);
        EXPECT_TRUE(Matches(r.v, c.expected)) << c.name << ": got " << Describe(r.v);
    }
    // A poke that would end past the buffer changes nothing.
    RValue big = RValue_Real(0xFFFFFFFF);
    // Bytes 6 and 7 would have room, but 6 + 4 = 10 does not fit in 8. Testing byte 6 shows that
    // no first half was stored.
    b.Poke(6, BUFFER_U32, &big);
    EXPECT_EQ(b.m_pData[6], 0);
    EXPECT_EQ(b.m_UsedSize, 3);

    // A wrap buffer folds the offset and the bytes round its end.
    Buffer_Standard w(4, BUFFER_WRAP, 1);
    RValue word = RValue_Real(0x04030201);
    // Offset 6 folds to 6 mod 4 = 2: bytes 1 and 2 go to places 2 and 3, then 3 and 4 to places 0
    // and 1.
    w.Poke(6, BUFFER_U32, &word);
    EXPECT_EQ(Bytes(w), (std::vector<uint8_t>{3, 4, 1, 2}));
    Held r;
    // Offset 5 folds to 1, where the bytes are 4 and then 1. Lowest byte first, that is 0x0104.
    w.Peek(5, BUFFER_U16, &r.v);
    EXPECT_TRUE(Matches(r.v, I32(0x0104)));
}

TEST(Buffer, GrowBufferDoublesUntilTheValueFits) {
    Buffer_Standard b(3, BUFFER_GROW, 1);
    ASSERT_EQ(WriteReal(b, BUFFER_F64, 1.25), 0);
    // Eight bytes are needed: 3 doubles to 6, which is too small, and then to 12. The size grows
    // further than the used size of 8.
    EXPECT_EQ(b.m_Size, 12);
    EXPECT_EQ(b.m_UsedSize, 8);
    Buffer_Standard empty(0, BUFFER_GROW, 1);
    ASSERT_EQ(WriteReal(empty, BUFFER_U32, 7), 0);
    // Doubling 0 would stay at 0, so an empty buffer needs a start of its own; here it ends with
    // just the 4 bytes of the value.
    EXPECT_EQ(empty.m_Size, 4);
    // A seek past the end of a grow buffer grows it on the next write.
    empty.Seek(BUFFER_SEEK_START, 100);
    ASSERT_EQ(WriteReal(empty, BUFFER_U8, 9), 0);
    EXPECT_EQ(empty.m_pData[100], 9);
    EXPECT_GE(empty.m_Size, 101);
}

// A wrap buffer with no bytes has nowhere to wrap to: it behaves as a full fixed buffer instead of
// looping for ever.
TEST(Buffer, EmptyWrapBufferNeitherHangsNorTouchesMemory) {
    // Folding an offset means a remainder by the size, and here the size is 0. Each call that
    // folds has to handle this first.
    Buffer_Standard b(0, BUFFER_WRAP, 4);
    EXPECT_EQ(WriteReal(b, BUFFER_U32, 1), -2);
    Held r;
    EXPECT_EQ(b.Read(BUFFER_U8, &r.v), -1);
    EXPECT_EQ(b.Seek(BUFFER_SEEK_RELATIVE, -7), 0);
    Held p;
    b.Peek(3, BUFFER_U8, &p.v);
    EXPECT_TRUE(Matches(p.v, Undef()));
    RValue one = RValue_Real(1);
    b.Poke(3, BUFFER_U8, &one);
    // Neither the poke nor the fill gives a result to compare; the test relies on both returning.
    b.Fill(0, 10, BUFFER_U8, &one, -1, true);
    // Once it has bytes the buffer is an ordinary wrap buffer again, and the write that failed
    // above succeeds.
    b.Resize(4);
    EXPECT_EQ(WriteReal(b, BUFFER_U32, 5), 0);
}

TEST(Buffer, HalfFloatsRoundAndSaturateAsSpecified) {
    struct Case { const char* name; float value; uint16_t half; };
    // 65520 lies halfway between 65504 and 65536: rounding up carries out of the fraction into the
    // exponent, which gives infinity. 1 + 2^-11 lies halfway between 1 and the next half, and goes
    // up to 0x3C01, where rounding to even would give 0x3C00.
    const Case cases[] = {
        {"one", 1.0f, 0x3C00},
        {"minus two", -2.0f, 0xC000},
        {"largest half", 65504.0f, 0x7BFF},
        {"rounding carry into infinity", 65520.0f, 0x7C00},
        {"too large", 1e6f, 0x7C00},
        {"infinity", INFINITY, 0x7C00},
        {"quiet NaN", NAN, 0x7E00},
        {"smallest subnormal", std::ldexp(1.0f, -24), 0x0001},
        {"rounded half away from zero", 1.0f + std::ldexp(1.0f, -11), 0x3C01},
        {"far too small", 1e-10f, 0x0000},
        {"negative zero keeps its sign", -0.0f, 0x8000},
    };
    for (const Case& c : cases) EXPECT_EQ(Half_FromFloat(c.value), c.half) << c.name;
    // Every half that is a number widens exactly and narrows back to itself.
    for (uint32_t h = 0; h < 0x10000; ++h) {
        // All exponent bits set with a fraction other than 0 is a NaN. Those are skipped because
        // their fraction bits need not survive the trip; the two infinities have fraction 0 and
        // are tested.
        bool nan = (h & 0x7C00) == 0x7C00 && (h & 0x3FF);
        if (nan) continue;
        ASSERT_EQ(Half_FromFloat(Half_ToFloat((uint16_t)h)), h) << std::hex << h;
    }
}

TEST(Buffer, FastBufferHoldsBytesAndReadsReals) {
    // Alignment 8 is asked for, yet the four bytes below fill the 4-byte buffer one after another,
    // so this kind does not pad.
    Buffer_Fast b(4, BUFFER_FAST, 8);
    // A type other than u8 is refused with -4, before a single byte is written.
    EXPECT_EQ(WriteReal(b, BUFFER_U16, 1), -4);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(WriteReal(b, BUFFER_U8, 10 + i), 0);
    EXPECT_EQ(WriteReal(b, BUFFER_U8, 1), -2);
    // Every byte written counts as used, the last one too, so a save keeps it.
    EXPECT_EQ(b.m_UsedSize, 4);
    b.Seek(BUFFER_SEEK_START, 0);
    Held r;
    ASSERT_EQ(b.Read(BUFFER_U8, &r.v), 0);
    // The standard buffer reads a u8 as an int32; this one gives a real.
    EXPECT_TRUE(Matches(r.v, Real(10)));
    EXPECT_EQ(b.Read(BUFFER_S8, &r.v), -4);
    Held p;
    b.Peek(3, BUFFER_U8, &p.v);
    EXPECT_TRUE(Matches(p.v, Real(13)));

    Buffer_Fast poked(4, BUFFER_FAST, 1);
    RValue v = RValue_Real(9);
    poked.Poke(3, BUFFER_U8, &v);
    // Poking the last byte sets the used size to offset 3 + 1 = 4, though no write came before it.
    EXPECT_EQ(poked.m_UsedSize, 4);
}

TEST(Buffer, FillWritesAlignedValuesAndZeroesTheGaps) {
    struct Case { const char* name; int type; int32_t size; int32_t alignment; int32_t offset; int32_t count;
                  int dataType; V value; int32_t valueLength; std::vector<uint8_t> bytes; };
    // A count of -1 fills up to the end. In the first case a u16 needs 2 bytes but the next
    // aligned place is 4 on, so values start at 0, 4 and 8 with zeroes between them. In the
    // second, offset 1 moves to 4: bytes 1 to 3 become zero and byte 0, before the offset, is left
    // alone.
    const Case cases[] = {
        {"u16 at every fourth byte", BUFFER_FIXED, 10, 4, 0, -1, BUFFER_U16, Real(0x0201), -1,
         {1, 2, 0, 0, 1, 2, 0, 0, 1, 2}},
        {"starts at the next aligned place", BUFFER_FIXED, 8, 4, 1, -1, BUFFER_U16, Real(0x0201), -1,
         {0xEE, 0, 0, 0, 1, 2, 0, 0}},
        {"a tail too short for the value is zeroed", BUFFER_FIXED, 7, 1, 0, -1, BUFFER_U32, Real(0x04030201), -1,
         {1, 2, 3, 4, 0, 0, 0}},
        {"value length cuts and spaces the value", BUFFER_FIXED, 9, 1, 0, -1, BUFFER_TEXT, Str("abcd"), 3,
         {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'}},
        {"wrap buffer runs round its end", BUFFER_WRAP, 4, 1, 2, 4, BUFFER_U16, Real(0x0201), -1, {1, 2, 1, 2}},
        {"offset outside a fixed buffer", BUFFER_FIXED, 4, 1, 4, -1, BUFFER_U8, Real(7), -1, {0xEE, 0xEE, 0xEE, 0xEE}},
        {"empty text has nothing to repeat", BUFFER_FIXED, 4, 1, 0, -1, BUFFER_TEXT, Str(""), -1, {0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        Buffer_Standard b(c.size, c.type, c.alignment);
        // The 0xEE pattern separates bytes the fill left alone from bytes it set to zero, which a
        // new buffer's zeroes could not do.
        memset(b.m_pData, 0xEE, (size_t)c.size);
        Held v(c.value);
        b.Fill(c.offset, c.count, c.dataType, &v.v, c.valueLength, true);
        EXPECT_EQ(Bytes(b), c.bytes) << c.name;
    }
}

TEST(Buffer, CopiesClipAndWrapOnEitherSide) {
    const uint8_t source[6] = {1, 2, 3, 4, 5, 6};
    struct Case { const char* name; int destType; int32_t destSize; int32_t srcOffset; int32_t size; int32_t destOffset;
                  bool srcWraps; int32_t result; std::vector<uint8_t> bytes; };
    // The result is the place in the destination just after the last byte copied, or -1 when
    // nothing could be. With wrapping, 3 bytes from place 3 of 4 end at (3 + 3) mod 4 = 2. A
    // source offset of -1 becomes 5 of 6, so the copy takes 6 and then 1.
    const Case cases[] = {
        {"clipped to the destination", BUFFER_FIXED, 4, 0, -1, 2, false, 4, {0, 0, 1, 2}},
        {"clipped to the source", BUFFER_FIXED, 4, 4, 10, 0, false, 2, {5, 6, 0, 0}},
        {"destination offset past the end", BUFFER_FIXED, 4, 0, 2, 4, false, -1, {0, 0, 0, 0}},
        {"destination wraps", BUFFER_WRAP, 4, 0, 3, 3, false, 2, {2, 3, 0, 1}},
        {"source wraps", BUFFER_FIXED, 4, 4, 4, 0, true, 4, {5, 6, 1, 2}},
        {"source offset brought into range", BUFFER_FIXED, 4, -1, 2, 0, true, 2, {6, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        Buffer_Standard dest(c.destSize, c.destType, 1);
        int32_t end = Buffer_CopyMemoryToBuffer(&dest, source, 6, c.srcOffset, c.size, c.destOffset, false,
                                                c.destType == BUFFER_WRAP, c.srcWraps);
        EXPECT_EQ(end, c.result) << c.name;
        EXPECT_EQ(Bytes(dest), c.bytes) << c.name;
    }
    // A grow destination grows to hold the whole copy.
    Buffer_Standard grow(2, BUFFER_GROW, 1);
    EXPECT_EQ(Buffer_CopyMemoryToBuffer(&grow, source, 6, 0, -1, 3, true, false, false), 9);
    // The copy sizes the buffer to exactly 3 + 6 = 9; the doubling that a typed write uses would
    // go from 2 to 4, 8 and 16.
    EXPECT_EQ(grow.m_Size, 9);
    EXPECT_EQ(grow.m_UsedSize, 9);
    // Raw blocks follow the same rules.
    uint8_t block[4] = {};
    // Same numbers as the wrapping destination case above, but on plain memory with no buffer
    // object.
    EXPECT_EQ(Buffer_CopyBetweenMemory(block, 4, source, 6, 0, 3, 3, true, false), 2);
    EXPECT_EQ(std::vector<uint8_t>(block, block + 4), (std::vector<uint8_t>{2, 3, 0, 1}));
}

TEST(Buffer, ResizeKeepsTheBytesThatStillFit) {
    Buffer_Standard b(4, BUFFER_FIXED, 1);
    for (int i = 0; i < 4; ++i) WriteReal(b, BUFFER_U8, i + 1);
    b.Resize(2);
    // The position was 4, past the new size. It goes back to 0 and is not held at the new end, 2.
    EXPECT_EQ(b.m_Position, 0);
    EXPECT_EQ(b.m_UsedSize, 2);
    b.Resize(6);
    // The bytes 3 and 4 cut off earlier do not come back: the added room is zero.
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{1, 2, 0, 0, 0, 0}));
    // A negative size is ignored, so the buffer keeps its 6 bytes.
    b.Resize(-1);
    EXPECT_EQ(b.m_Size, 6);
}

TEST(Buffer, DigestsCoverTheWholeSizeAndBase64TheUsedRange) {
    Buffer_Standard b(8, BUFFER_FIXED, 1);
    // Three of the 8 bytes are used. This gap is what separates the two rules: a digest of size -1
    // from offset 3 covers the 5 bytes after the text, while base64 of size -1 stops at the used
    // 3.
    WriteText(b, BUFFER_TEXT, "abc");
    struct Case { const char* name; int32_t offset, size; const char* md5; };
    const Case cases[] = {
        {"the written bytes", 0, 3, "900150983cd24fb0d6963f7d28e17f72"},
        {"an empty range", 0, 0, "d41d8cd98f00b204e9800998ecf8427e"},
        {"negative size to the end", 3, -1, "ca9c491ac66b2c62500882e93f3719a8"},
    };
    for (const Case& c : cases) {
        Held r;
        b.MD5(&r.v, c.offset, c.size);
        EXPECT_EQ(Text(r.v), c.md5) << c.name;
    }
    Held sha;
    b.SHA1(&sha.v, 0, 3);
    EXPECT_EQ(Text(sha.v), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // A wrap buffer's digest runs round its end.
    Buffer_Standard w(3, BUFFER_WRAP, 1);
    WriteText(w, BUFFER_TEXT, "cab");
    Held wrapped;
    // Starting at 1 and going round the end, the bytes of "cab" are taken as a, b, c, hence the
    // digest of "abc".
    w.MD5(&wrapped.v, 1, 3);
    EXPECT_EQ(Text(wrapped.v), "900150983cd24fb0d6963f7d28e17f72");

    Held encoded;
    b.Base64Encode(&encoded.v, 0, -1);
    EXPECT_EQ(Text(encoded.v), "YWJj");

    Buffer_Standard d(0, BUFFER_GROW, 1);
    // Decoding ends at the space, so just the first group, 3 bytes, is stored and the call still
    // counts as a success.
    EXPECT_TRUE(d.Base64Decode("YWJj ZGVm", 0, -1));
    EXPECT_EQ(d.m_UsedSize, 3);
    EXPECT_FALSE(d.Base64Decode("!!!!", 0, -1));
    EXPECT_FALSE(d.Base64Decode(nullptr, 0, -1));
}

TEST(Buffer, CompressedBytesInflateBackToTheSame) {
    Buffer_Standard b(0, BUFFER_GROW, 1);
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "level " + std::to_string(i % 17) + ";";
    // Written without a NUL, so the inflated bytes can be compared with the text at its exact
    // length.
    WriteText(b, BUFFER_TEXT, text.c_str());
    int32_t packedSize = 0;
    uint8_t* packed = b.Compress(0, -1, &packedSize);
    ASSERT_NE(packed, nullptr);
    // The text repeats after 17 entries, so a quarter of its length is an easy bound that does not
    // depend on exact zlib output.
    EXPECT_LT(packedSize, (int32_t)text.size() / 4);
    // The last argument is true, which leaves the packed block to the buffer: the test frees the
    // inflated block but not this one. Tests that wrap a vector's memory pass false.
    Buffer_Standard z(packed, packedSize, BUFFER_FIXED, 1, true);
    // Wrapping existing memory does not by itself mark it as used, and a buffer with nothing used
    // gives null, as the empty one below shows.
    z.m_UsedSize = packedSize;
    int32_t size = 0;
    uint8_t* inflated = z.Decompress(&size);
    ASSERT_NE(inflated, nullptr);
    EXPECT_EQ(std::string((const char*)inflated, (size_t)size), text);
    MemoryManager_Free(inflated);

    Buffer_Standard empty(8, BUFFER_FIXED, 1);
    EXPECT_EQ(empty.Compress(0, -1, &size), nullptr);
    EXPECT_EQ(empty.Decompress(&size), nullptr);
}

// A stream that is cut, damaged or inflates past the limit gives null, never a partial result.
TEST(Buffer, HostileStreamsAreRefused) {
    auto pack = [](const std::vector<uint8_t>& plain) {
        // compressBound gives the worst case; compress2 then sets size to the real length, and the
        // vector is cut to it.
        std::vector<uint8_t> out(compressBound((uLong)plain.size()));
        uLongf size = (uLongf)out.size();
        EXPECT_EQ(compress2(out.data(), &size, plain.data(), (uLong)plain.size(), 9), Z_OK);
        out.resize(size);
        return out;
    };
    // One mebibyte of zeroes packs into a small stream, and inflating it passes the limit of 65536
    // bytes set below.
    const std::vector<uint8_t> bomb = pack(std::vector<uint8_t>(1 << 20, 0));
    std::vector<uint8_t> plain;
    // 2000 bytes stay under the limit, so this stream has to inflate when whole. That way its cut
    // and damaged forms can fail just for what was done to them.
    for (int i = 0; i < 2000; ++i) plain.push_back((uint8_t)(i * 7 + i / 13));
    const std::vector<uint8_t> small = pack(plain);
    const std::vector<uint8_t> cut(small.begin(), small.begin() + (long)small.size() / 2);
    std::vector<uint8_t> damaged = small;
    // An XOR with a value other than 0 is sure to change the byte.
    damaged[small.size() / 2] ^= 0x55;
    const std::vector<uint8_t> garbage = {0x78, 0x9c, 0xff, 0xff, 0xff, 0x00};
    const std::vector<uint8_t> noHeader = {0x00, 0x01, 0x02, 0x03};
    // The limit is a global that other code reads too, so its value is kept here and written back
    // by the last line.
    int64_t savedLimit = Buffer_DecompressLimit;
    Buffer_DecompressLimit = 64 * 1024;
    struct Case { const char* name; const std::vector<uint8_t>* bytes; };
    const Case cases[] = {{"past the output limit", &bomb}, {"cut short", &cut}, {"damaged", &damaged},
                          {"invalid block", &garbage}, {"no zlib header", &noHeader}};
    for (const Case& c : cases) {
        // The vector keeps its memory, hence false as the last argument.
        Buffer_Standard b((void*)c.bytes->data(), (int32_t)c.bytes->size(), BUFFER_FIXED, 1, false);
        b.m_UsedSize = b.m_Size;
        // Preset to -1, so the 0 expected below shows that a failed call sets the size as well.
        int32_t size = -1;
        EXPECT_EQ(b.Decompress(&size), nullptr) << c.name;
        EXPECT_EQ(size, 0) << c.name;
    }
    // The same limit lets a stream that fits through.
    Buffer_Standard fits((void*)small.data(), (int32_t)small.size(), BUFFER_FIXED, 1, false);
    fits.m_UsedSize = fits.m_Size;
    int32_t size = 0;
    uint8_t* out = fits.Decompress(&size);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(out, out + size), plain);
    MemoryManager_Free(out);
    Buffer_DecompressLimit = savedLimit;
}

TEST(Buffer, CarriesTheValueSaveForm) {
    Buffer_Standard b(0, BUFFER_GROW, 1);
    Held array;
    RValue_SetNewArray(&array.v);
    RValue one = RValue_Real(1.5);
    RefArray_SetValue(&array.v, &one, 0);
    Held text(Str("save me"));
    RefArray_SetValue(&array.v, &text.v, 1);
    RValue_Serialise(&array.v, &b);
    // A null text is stored as a marker that reads back as the one-character text "\x04" and not
    // as null. Reading it right after the array also shows that the array's reader stopped exactly
    // at its own end.
    b.WriteString(nullptr);
    b.Seek(BUFFER_SEEK_START, 0);
    Held back;
    ASSERT_TRUE(RValue_Deserialise(&back.v, &b));
    ASSERT_EQ(back.v.Kind(), VALUE_ARRAY);
    EXPECT_TRUE(Matches(*RValue_ArrayElement(&back.v, 0), Real(1.5)));
    EXPECT_TRUE(Matches(*RValue_ArrayElement(&back.v, 1), Str("save me")));
    char* marker = b.ReadString();
    EXPECT_STREQ(marker, "\x04");
    // ReadString hands its text over to the caller, who has to free it.
    Code_FreeMemory(marker);
    b.Seek(BUFFER_SEEK_END, 0);
    EXPECT_EQ(b.ReadString(), nullptr);
}

TEST(Buffer, RawByteTransfersClipOrWrap) {
    Buffer_Standard fixed(4, BUFFER_FIXED, 1);
    const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
    // The arguments are an item size and a count, but the result is in bytes: 4 of the 6 fit.
    EXPECT_EQ(fixed.WriteBytes(six, 1, 6), 4);
    EXPECT_EQ(fixed.WriteBytes(six, 1, 1), 0);
    fixed.Seek(BUFFER_SEEK_START, 2);
    uint8_t out[6] = {};
    // Two bytes are left from position 2, and one item of 2 gives 2, not 1 as a count of items
    // would.
    EXPECT_EQ(fixed.ReadBytes(out, 2, 3), 2);

    Buffer_Standard wrap(4, BUFFER_WRAP, 1);
    wrap.Seek(BUFFER_SEEK_START, 3);
    EXPECT_EQ(wrap.WriteBytes(six, 1, 3), 3);
    EXPECT_EQ(Bytes(wrap), (std::vector<uint8_t>{2, 3, 0, 1}));
    wrap.Seek(BUFFER_SEEK_START, 3);
    // Six bytes out of a 4-byte buffer: the read runs 3, 0, 1, 2 and then 3 and 0 again, so a
    // transfer may pass its own start.
    EXPECT_EQ(wrap.ReadBytes(out, 1, 6), 6);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{1, 2, 3, 0, 1, 2}));

    Buffer_Standard grow(0, BUFFER_GROW, 1);
    EXPECT_EQ(grow.WriteBytes(six, 2, 3), 6);
    // Two times three bytes make the empty buffer exactly 6 long.
    EXPECT_EQ(grow.m_Size, 6);
}

}  // namespace
