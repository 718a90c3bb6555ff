// Arithmetic, bitwise, logical, comparison and conversion instructions, through the assembler.
#include <cmath>
#include <limits>

#include "vm_operands.h"

namespace {

// Instruction numbers handed to `a.Binary` and `a.Unary`, running without a gap from 0x08 to 0x14.
// Comparisons are not among them: they go through `a.Set`, which takes a small kind number
// instead.
constexpr uint8_t MUL = 0x08, DIV = 0x09, REM = 0x0A, MOD = 0x0B, ADD = 0x0C, SUB = 0x0D, AND = 0x0E, OR = 0x0F,
                  XOR = 0x10, NEG = 0x11, NOT = 0x12, SHL = 0x13, SHR = 0x14;

// One row for `Check`: two operands, the instruction between them and what must come out. The
// expectation is either a value, such as `RealIs(3)`, or an error text given with `Fails`, so
// results and failures share one table.
struct BinaryCase {
    const char* name;
    uint8_t op;
    Operand left, right;
    // It has to agree with what the instruction leaves for these operand types. An int32 with an
    // int64 leaves L, an int32 with a real leaves D, and a row with a variable on either side
    // leaves V, whatever number the variable holds.
    int resultType;   // the static type of the result slot
    Expect expect;
    // 0 picks the typed rules, 1 and 2 the script object rules. 0x80 is a separate bit that makes
    // a right shift unsigned, and it can be joined to the others, as in `1 | 0x80`.
    int mode = 0;
};

// Fixture of the whole table-driven suite. A row becomes a short program that pushes its operands,
// runs one instruction and returns the slot. The program runs in the game that the base class
// provides, and the value it returns is compared together with the errors caught on the way.
class VmArithmetic : public VmGame {
protected:
    void Check(const BinaryCase& c) {
        // Held in a named variable so that it lives until the check ends. A return value that is
        // not kept would be destroyed at the end of this statement.
        const auto row = Row(c.name);
        // Must exist before `Run`, because the messages that a `Fails` row expects are raised
        // while the program runs.
        ErrorCapture errors;
        Asm a;
        // Push order decides which side is which: the left operand goes first, so `SUB` of 5 and 7
        // gives -2. The last argument numbers the operand, and it gives two variable operands a
        // global each, so the second does not overwrite the first.
        Emit(a, c.left, 0);
        Emit(a, c.right, 1);
        a.Binary(c.op, c.left.type, c.right.type, c.mode);
        ReturnAs(a, c.resultType);
        Held r;
        Run(a, &r);
        // The texts are gathered even for rows that expect a value, so `Matches` sees the result
        // and the errors together and can judge either sort of row.
        std::vector<std::string> messages;
        for (auto& e : errors.All()) messages.push_back(e.message);
        EXPECT_TRUE(Matches(r, c.expect, messages)) << c.name;
    }
};

TEST_F(VmArithmetic, TypedPathTable) {
    const double inf = std::numeric_limits<double>::infinity();
    // Some results, traced. Remainder truncates both reals first: 7.9 by 2.5 is 7 by 2, giving 3,
    // while 7.9 by 0.5 becomes 7 by 0 and fails. An int32 shift count wraps, so 33 acts as 1 and 1
    // becomes 2. A real 6.9 enters the bitwise operation as 6, and 6 with 3 leaves 2. Adding 1.0
    // and the text "2.9" gives 3.0, not 3.9.
    const BinaryCase cases[] = {
        {"int32 add wraps", ADD, Int(2147483647), Int(1), I, RealIs(-2147483648.0)},
        {"int32 plus int64 is int64", ADD, Int(4), Long(5), L, LongIs(9)},
        {"int32 variables stay int32", ADD, VInt(2), VInt(3), V, Int32Is(5)},
        {"int64 variables wrap", ADD, VLong(INT64_MAX), VInt(1), V, LongIs(INT64_MIN)},
        {"real plus text truncates the number", ADD, Real(1.0), Str("2.9"), D, RealIs(3.0)},
        {"texts concatenate", ADD, Str("ab"), Str("cd"), S, TextIs("abcd")},
        {"variable texts concatenate", ADD, VStr("ab"), VStr("cd"), V, TextIs("abcd")},
        {"variable text plus real", ADD, VStr("ab"), VReal(1), V, Fails("DoAdd :: Execution Error")},
        {"array operand", ADD, VArray(), VReal(1), V, Fails("DoAdd :2: illegal array use")},
        {"undefined operand", ADD, VReal(1), VUndefined(), V, Fails("DoAdd :1: undefined value")},
        {"real minus variable", SUB, Real(5), VReal(7), V, RealIs(-2)},
        {"sub reads texts as numbers", SUB, VStr("10"), VReal(4), V, RealIs(6)},
        {"sub of an unreadable text", SUB, VStr("abc"), VReal(4), V,
         Fails("DoSub :: Execution Engine - Cannot operate on string type")},
        {"number times text repeats it", MUL, VReal(3), VStr("ab"), V, TextIs("ababab")},
        {"zero times text is empty", MUL, VReal(0), VStr("ab"), V, TextIs("")},
        {"any count times the empty text is empty at once", MUL, VReal(4611686018427387904.0), VStr(""), V, TextIs("")},
        {"text times number", MUL, VStr("ab"), VReal(3), V, Fails("DoMul :: Execution Error")},
        {"int32 product wraps", MUL, Int(65536), Int(65536), I, RealIs(0)},
        {"int32 quotient truncates", DIV, Int(7), Int(2), I, RealIs(3)},
        {"int32 divide by zero", DIV, Int(7), Int(0), I, Fails("DoDiv :: Divide by zero")},
        {"real divide by zero", DIV, Real(1), Real(0), D, RealIs(inf)},
        {"int32 min over minus one", DIV, Int(INT32_MIN), Int(-1), I, RealIs(INT32_MIN)},
        {"rem of reals", REM, Real(7.9), Real(2.5), D, RealIs(3)},
        {"rem by a fraction", REM, Real(7.9), Real(0.5), D, Fails("DoRem :: Divide by zero")},
        {"mod by a tiny real", MOD, Real(1), Real(1e-11), D, Fails("DoMod :: Divide by zero")},
        {"int32 mod keeps the dividend's sign", MOD, Int(-7), Int(2), I, RealIs(-1)},
        {"real mod", MOD, Real(7.5), Real(2), D, RealIs(1.5)},
        {"int32 shift counts wrap at 32", SHL, Int(1), Int(33), I, RealIs(2)},
        {"int64 shift by 64 is 0", SHL, Long(1), Long(64), L, LongIs(0)},
        {"int64 shift right by 64 keeps the sign", SHR, Long(-8), Long(64), L, LongIs(-1)},
        {"real shifts as int64", SHL, Real(3), Real(2), D, RealIs(12)},
        {"bools and logically", AND, Bool(true), Bool(false), B, BoolIs(false)},
        {"bool variables are numbers", OR, VBool(false), VReal(5), V, RealIs(5)},
        {"reals and bitwise", AND, Real(6.9), Real(3), D, RealIs(2)},
        {"int32 xor", XOR, Int(6), Int(3), I, RealIs(5)},
    };
    // `Check` reports with `EXPECT_TRUE`, so a failing row does not stop the rows after it.
    for (const BinaryCase& c : cases) Check(c);
}

// The integer operations at the edges of 32 and 64 bits, by operand kind: a quotient or remainder
// that would trap the machine wraps or is a divide-by-zero error, and a divisor is checked at the
// width it is divided at (an int32 by a real divides by the real's low 32 bits).
TEST_F(VmArithmetic, IntegerEdgesTable) {
    // As a real this divisor is not zero, but its low 32 bits are. `REM` of an int32 by it
    // therefore fails as a divide by zero, while `DIV` yields the small real 7 / 2^32. With 2^32 +
    // 2 the low bits are 2, so 5 gives 2.
    const double two32 = 4294967296.0, nan = std::nan("");
    // The same 2^32 as an int64. Here the division is done in 64 bits, so the divisor stays whole:
    // 5 divided by it is 0 and 5 mod it is 5, with no error.
    const int64_t big = 1ll << 32;
    // Two results need tracing. A count of -1 acts as 31 for an int32, so 1 becomes INT32_MIN, but
    // as 255 for an int64, which is past the width and gives 0. NaN turns into the least int64
    // before a bitwise operation; setting bit 0 gives -9223372036854775807, which a double cannot
    // hold, so the expected real is rounded to -2^63.
    const BinaryCase cases[] = {
        {"div int32 max by -1", DIV, Int(INT32_MAX), Int(-1), I, RealIs(-INT32_MAX)},
        {"div int64 min by -1 wraps", DIV, Long(INT64_MIN), Long(-1), L, LongIs(INT64_MIN)},
        {"div int64 min by int32 -1 wraps", DIV, Long(INT64_MIN), Int(-1), L, LongIs(INT64_MIN)},
        {"div int32 by 2^32 is a 64-bit quotient", DIV, Int(5), Long(big), L, LongIs(0)},
        {"div int32 by int64 0", DIV, Int(1), Long(0), L, Fails("DoDiv :: Divide by zero")},
        {"div 2^32 by int32 0", DIV, Long(big), Int(0), L, Fails("DoDiv :: Divide by zero")},
        {"div int32 by real 2^32 is real", DIV, Int(7), Real(two32), D, RealIs(7 / two32)},
        {"div int32 variables min by -1", DIV, VInt(INT32_MIN), VInt(-1), V, Int32Is(INT32_MIN)},
        {"div int64 variable by int32", DIV, VLong(6 * big), VInt(2), V, LongIs(3 * big)},
        {"rem int32 by real 2^32", REM, Int(5), Real(two32), D, Fails("DoRem :: Divide by zero")},
        {"rem int32 by a multiple of 2^32", REM, Int(5), Real(3 * two32), D, Fails("DoRem :: Divide by zero")},
        {"rem int32 by -2^32", REM, Int(-5), Real(-two32), D, Fails("DoRem :: Divide by zero")},
        {"rem int32 by real 2^63", REM, Int(INT32_MAX), Real(9223372036854775808.0), D, Fails("DoRem :: Divide by zero")},
        {"rem int32 by real NaN", REM, Int(1), Real(nan), D, Fails("DoRem :: Divide by zero")},
        {"rem int32 by 2^32 + 2 takes the low bits", REM, Int(5), Real(two32 + 2), D, RealIs(2)},
        {"rem int32 min by real -1 wraps", REM, Int(INT32_MIN), Real(-1), D, RealIs(INT32_MIN)},
        {"rem int32 by a real with a fraction", REM, Int(7), Real(2.9), D, RealIs(3)},
        {"rem int32 variable by real variable 2^32", REM, VInt(7), VReal(two32), V, Fails("DoRem :: Divide by zero")},
        {"rem real by int64 2^32 is int64", REM, Real(7.9), Long(big), L, LongIs(0)},
        {"rem real beyond int64 by -1 wraps", REM, Real(1e300), Real(-1), D, RealIs(-9223372036854775808.0)},
        {"rem int64 min by int32 -1 wraps", REM, Long(INT64_MIN), Int(-1), L, LongIs(INT64_MIN)},
        {"rem int32 by int64 2^32", REM, Int(9), Long(big), L, LongIs(0)},
        {"rem int64 by int32 0", REM, Long(big), Int(0), L, Fails("DoRem :: Divide by zero")},
        {"rem real 2^32 by int32 0", REM, Real(two32), Int(0), D, Fails("DoRem :: Divide by zero")},
        {"mod int32 min by -1", MOD, Int(INT32_MIN), Int(-1), I, RealIs(0)},
        {"mod int64 min by -1", MOD, Long(INT64_MIN), Long(-1), L, LongIs(0)},
        {"mod int64 min by int32 -1", MOD, Long(INT64_MIN), Int(-1), L, LongIs(0)},
        {"mod int32 by int64 2^32", MOD, Int(5), Long(big), L, LongIs(5)},
        {"mod int32 by int64 0", MOD, Int(5), Long(0), L, Fails("DoMod :: Divide by zero")},
        {"mod int32 by real 2^32", MOD, Int(-7), Real(two32), D, RealIs(-7)},
        {"mod real 2^32 by int32 0", MOD, Real(two32), Int(0), D, Fails("DoMod :: Divide by zero")},
        {"mod by real NaN", MOD, Real(7), Real(nan), D, RealIs(nan)},
        {"int32 sub wraps", SUB, Int(INT32_MIN), Int(1), I, RealIs(INT32_MAX)},
        {"int32 min times -1", MUL, Int(INT32_MIN), Int(-1), I, RealIs(INT32_MIN)},
        {"int64 min times int32 -1", MUL, Long(INT64_MIN), Int(-1), L, LongIs(INT64_MIN)},
        {"int32 minus int64 min wraps", SUB, Int(0), Long(INT64_MIN), L, LongIs(INT64_MIN)},
        {"int32 max plus int64 1 widens", ADD, Int(INT32_MAX), Long(1), L, LongIs(1ll << 31)},
        {"and of int32 edges", AND, Int(-1), Int(INT32_MIN), I, RealIs(INT32_MIN)},
        {"or of int32 and 2^32", OR, Int(1), Long(big), L, LongIs(big + 1)},
        {"xor sign-extends the int32", XOR, Long(-1), Int(INT32_MIN), L, LongIs(INT32_MAX)},
        {"and truncates a real past 32 bits", AND, Real(two32 + 5.5), Int(7), D, RealIs(5)},
        {"or of NaN", OR, Real(nan), Real(1), D, RealIs(-9223372036854775808.0)},
        {"int32 shl into the sign", SHL, Int(1), Int(31), I, RealIs(INT32_MIN)},
        {"int32 shl by -1 shifts by 31", SHL, Int(1), Int(-1), I, RealIs(INT32_MIN)},
        {"int32 shr keeps the sign", SHR, Int(INT32_MIN), Int(31), I, RealIs(-1)},
        {"int32 unsigned shr", SHR, Int(INT32_MIN), Int(31), I, RealIs(INT32_MAX), 0x80},
        {"int64 shl into the sign", SHL, Long(1), Long(63), L, LongIs(INT64_MIN)},
        {"int64 shl by -1 shifts by 255", SHL, Long(1), Long(-1), L, LongIs(0)},
        {"int64 shr by int32 64 is the sign", SHR, Long(INT64_MIN), Int(64), L, LongIs(-1)},
        {"int64 unsigned shr", SHR, Long(INT64_MIN), Long(1), L, LongIs(1ll << 62), 0x80},
        {"int32 unsigned shr by int64", SHR, Int(-1), Long(1), L, LongIs(INT64_MAX), 0x80},
        {"int32 shl by int64 32 is 64-bit", SHL, Int(1), Long(32), L, LongIs(big)},
        {"int32 shl by real 32 is 32-bit", SHL, Int(1), Real(32), D, RealIs(1)},
        {"real count past 32 bits", SHL, Real(1), Real(two32 + 3), D, RealIs(8)},
        {"real count NaN", SHL, Real(1), Real(nan), D, RealIs(1)},
        {"real 2^63 shifted", SHL, Real(9223372036854775808.0), Real(1), D, RealIs(0)},
    };
    for (const BinaryCase& c : cases) Check(c);
}

TEST_F(VmArithmetic, BoolOrBool) {
    // or of bool 0 and bool 5 is true.
    Asm a;
    a.PushBool(false);
    // The second bool is written as a raw instruction followed by its data word, so that the word
    // can be 5 rather than the usual 0 or 1.
    a.Op(0xC0, B, 0, 0);
    a.Word(5);
    a.Binary(OR, B, B);
    ReturnAs(a, B);
    Held r;
    Run(a, &r);
    // The kind and the number are both checked. A plain bitwise result of 0 and 5 would be 5, so
    // 1.0 shows that the operands were combined as truth values.
    EXPECT_EQ(r.Kind(), (uint32_t)VALUE_BOOL);
    EXPECT_EQ(r.v.real, 1.0);
}

TEST_F(VmArithmetic, ScriptObjectPath) {
    // The mode changes the answer for equal operands: 1 and the text "2" join to "12" in mode 1
    // and add to 3 in mode 2. A remainder by 0 is NaN here, not the error of mode 0. Bitwise work
    // is done on 32 bits: 4294967297 keeps only its low 1, which with 2 gives 3, and -1 shifted
    // right unsigned by 28 leaves 15.
    const BinaryCase cases[] = {
        {"full add of 1 and '2' joins texts", ADD, VReal(1), VStr("2"), V, TextIs("12"), 1},
        {"numeric add of 1 and '2' adds", ADD, VReal(1), VStr("2"), V, RealIs(3), 2},
        {"remainder by 0 is NaN", MOD, VReal(5), VReal(0), V, RealIs(std::nan("")), 1},
        {"remainder of an infinite left is NaN", MOD, VReal(INFINITY), VReal(2), V, RealIs(std::nan("")), 1},
        {"remainder by an infinity is the left", MOD, VReal(5), VReal(INFINITY), V, RealIs(5), 1},
        {"subtraction of texts as numbers", SUB, VStr("9"), VStr("4"), V, RealIs(5), 1},
        {"or of 32-bit values", OR, VReal(4294967297.0), VReal(2), V, RealIs(3), 1},
        {"unsigned shift right", SHR, VReal(-1), VReal(28), V, RealIs(15), 1 | 0x80},
        {"numeric add of undefined is NaN", ADD, VUndefined(), VReal(2), V, RealIs(std::nan("")), 2},
    };
    for (const BinaryCase& c : cases) Check(c);
}

TEST_F(VmArithmetic, UnsetOperandThrowsAReferenceError) {
    ErrorCapture errors;
    Asm a;
    // The variable is pushed from `NO_VARIABLE`, where the other tests name `GLOBAL`, so the left
    // side has no value when the addition reads it.
    a.PushVar(NO_VARIABLE, USER);
    a.PushReal(1);
    a.Binary(ADD, V, D, 1);
    a.Ret(V);
    Held r;
    Run(a, &r);
    // An assertion that ends the test, because the next line reads the first error and needs one
    // to be there. That line looks for a part of the message only.
    ASSERT_FALSE(errors.All().empty());
    EXPECT_NE(errors.First().find("could not find variable before '+' operator"), std::string::npos) << errors.First();
}

struct UnaryCase {
    const char* name;
    uint8_t op;
    Operand value;
    // Given apart from the operand's type because the two can differ: negating a static text takes
    // an S and leaves a V, and the logical not takes a V and leaves a B.
    int resultType;
    Expect expect;
    // Its meaning depends on the instruction. For `NOT`, 1 is the logical form, turning 0 into
    // true, and 2 the bitwise one, turning 5 into -6. For `NEG`, 2 is unary plus, so the text "7"
    // becomes 7 and not -7.
    int mode = 0;
};

TEST_F(VmArithmetic, NegAndNot) {
    // A real is truncated to an int64 before its bits are flipped: 5.7 becomes 5, and the result
    // is -6. NaN and -1e300 both become the least int64; flipping that gives the greatest int64,
    // which rounds up to 2^63 when stored as a real.
    const UnaryCase cases[] = {
        {"neg real", NEG, Real(2.5), D, RealIs(-2.5)},
        {"neg int32", NEG, Int(7), I, RealIs(-7)},
        {"neg of the least int64 is itself", NEG, Long(INT64_MIN), L, LongIs(INT64_MIN)},
        {"neg of a variable text", NEG, VStr("abc"), V, Fails("DoNeg :: Execution Engine - Cannot operate on string type")},
        {"neg of a variable number text", NEG, VStr("4"), V, RealIs(-4)},
        {"neg of a static text makes a value", NEG, Str("4"), V, RealIs(-4)},
        {"neg of an array", NEG, VArray(), V, Fails("DoNeg :1: illegal array use")},
        {"not of a real", NOT, Real(5.7), D, RealIs(-6)},
        {"not of a bool", NOT, Bool(false), B, BoolIs(true)},
        {"not of an int64", NOT, Long(0), L, LongIs(-1)},
        {"logical not of a value", NOT, VReal(0), B, BoolIs(true), 1},
        {"bitwise not of a value", NOT, VReal(5), V, RealIs(-6), 2},
        {"unary plus of a text", NEG, VStr("7"), V, RealIs(7), 2},
        {"neg of the least int32 is itself", NEG, Int(INT32_MIN), I, RealIs(INT32_MIN)},
        {"not of NaN", NOT, Real(std::nan("")), D, RealIs(9223372036854775808.0)},
        {"not of a real past int64", NOT, Real(-1e300), D, RealIs(9223372036854775808.0)},
    };
    for (const UnaryCase& c : cases) {
        const auto row = Row(c.name);
        // Made anew for each row, inside the loop, so the messages compared below belong to this
        // row's program.
        ErrorCapture errors;
        Asm a;
        Emit(a, c.value, 0);
        a.Unary(c.op, c.value.type, c.mode);
        ReturnAs(a, c.resultType);
        Held r;
        Run(a, &r);
        std::vector<std::string> messages;
        for (auto& e : errors.All()) messages.push_back(e.message);
        EXPECT_TRUE(Matches(r, c.expect, messages)) << c.name;
    }
}

// ---- Comparisons ----

struct CompareCase {
    const char* name;
    // As the rows use it: 1 is less, 3 equal, 4 unequal, 5 greater or equal and 6 greater, while 0
    // never holds. The script object comparisons have numbers of their own, from 7 up.
    int kind;   // set's mode
    Operand left, right;
    bool expect;
    // Null means that the row must raise nothing. Otherwise the first error has to equal this text
    // exactly, and `expect` is still checked.
    const char* error = nullptr;
};

TEST_F(VmArithmetic, SetTable) {
    const double inf = INFINITY;
    // Reals compare with a tolerance, so 1.0 and 1.000001 count as equal and neither is less.
    // Unequal is not simply the opposite of equal: with NaN both are false, whereas undefined
    // against 0 is not equal and is unequal.
    const CompareCase cases[] = {
        {"0.1 + 0.2 equals 0.3 within the tolerance", 3, Real(0.1 + 0.2), Real(0.3), true},
        {"1.0 less than 1.000001 is false", 1, Real(1.0), Real(1.000001), false},
        {"infinities of one sign are equal", 3, Real(inf), Real(inf), true},
        {"NaN is not equal", 3, Real(std::nan("")), Real(1), false},
        {"NaN is not unequal either", 4, Real(std::nan("")), Real(1), false},
        {"a real equals no unreadable text", 3, Real(1), Str("abc"), false},
        {"a real is unequal to an unreadable text", 4, Real(1), Str("abc"), true},
        {"less than an unreadable text raises", 1, Real(-1), Str("abc"), true, "unable to convert string \"abc\" to float"},
        {"texts compare bytewise", 1, Str("a"), Str("b"), true},
        {"text greater or equal", 5, Str("b"), Str("b"), true},
        {"int32 and int64", 6, Int(5), Long(4), true},
        {"bool and int32", 3, Bool(true), Int(1), true},
        {"a real against a bool compares whole parts", 3, Real(1.4), Bool(true), true},
        {"undefined equals undefined", 3, VUndefined(), VUndefined(), true},
        {"undefined is not 0", 3, VUndefined(), Real(0), false},
        {"undefined is unequal to 0", 4, VUndefined(), Real(0), true},
        {"mode 0 is always false", 0, Real(1), Real(1), false},
        {"variable text against number", 3, VStr("12"), Real(12), true},
    };
    for (const CompareCase& c : cases) {
        const auto row = Row(c.name);
        ErrorCapture errors;
        Asm a;
        Emit(a, c.left, 0);
        Emit(a, c.right, 1);
        a.Set(c.kind, c.left.type, c.right.type);
        ReturnAs(a, B);
        Held r;
        Run(a, &r);
        if (c.error) {
            ASSERT_FALSE(errors.All().empty()) << c.name;
            EXPECT_EQ(errors.First(), c.error) << c.name;
        } else {
            // `errors.First()` is evaluated only if the expectation fails, which means that at
            // least one error was caught, so it is not asked for an entry of an empty list.
            EXPECT_TRUE(errors.All().empty()) << c.name << ": " << errors.First();
        }
        // Outside the branch on purpose of the table: a row that raises an error also states which
        // truth value is left in the slot.
        EXPECT_EQ(r.v.real, c.expect ? 1.0 : 0.0) << c.name;
    }
}

TEST_F(VmArithmetic, SameArrayComparesEqualAndEmptyTextsAreEqual) {
    Asm a;
    Emit(a, VArray(), 0);
    // Operand 0 was emitted as a variable, which put the array in this global. Reading it again
    // makes both sides the same array; a second `VArray()` operand would have been a separate one.
    a.PushVar(GLOBAL, USER + 0);
    a.Set(3, V, V);
    ReturnAs(a, B);
    EXPECT_EQ(RunReal(a), 1.0);
    // A debugger string past its list is a null text, equal to the empty text.
    Asm b;
    b.PushDebugString(7);
    b.PushString("");
    b.Set(3, S, S);
    ReturnAs(b, B);
    EXPECT_EQ(RunReal(b), 1.0);
}

TEST_F(VmArithmetic, ScriptObjectComparisons) {
    // Loose and strict equality part on the operand kinds: 1 and the text "1" are equal under 12
    // but not under 14, so 15 holds for them. These rows leave `error` unset, and the loop checks
    // only the truth value.
    const CompareCase cases[] = {
        {"== with a text", 12, VReal(1), VStr("1"), true},
        {"=== with a text", 14, VReal(1), VStr("1"), false},
        {"!== with a text", 15, VReal(1), VStr("1"), true},
        {"< of texts", 7, VStr("a"), VStr("b"), true},
        {"> of numbers", 8, VReal(3), VReal(2), true},
        {"<= with NaN is false", 9, VReal(std::nan("")), VReal(2), false},
        {">= of equal numbers", 10, VReal(2), VReal(2), true},
        {"undefined == null", 12, VUndefined(), VUndefined(), true},
    };
    for (const CompareCase& c : cases) {
        const auto row = Row(c.name);
        Asm a;
        Emit(a, c.left, 0);
        Emit(a, c.right, 1);
        a.Set(c.kind, c.left.type, c.right.type);
        ReturnAs(a, B);
        EXPECT_EQ(RunReal(a), c.expect ? 1.0 : 0.0) << c.name;
    }
}

// ---- Conversions ----

struct ConvCase {
    const char* name;
    Operand from;
    // Serves twice, as the target of the conversion and as the type the result is returned as, so
    // the row needs no separate result type.
    int to;
    Expect expect;
};

TEST_F(VmArithmetic, ConvTable) {
    // The same text can convert differently by where it is held: "True" in a variable is false as
    // a bool, but as a static text it is true. Being non-zero is not enough for a real to be true,
    // since -0.5 gives false. Going to int32 keeps the low 32 bits, so 2^32 + 5 becomes 5.
    const ConvCase cases[] = {
        {"real to int32 truncates", Real(2.7), I, RealIs(2)},
        {"-0.5 to bool is false", Real(-0.5), B, BoolIs(false)},
        {"0.6 to bool is true", Real(0.6), B, BoolIs(true)},
        {"int32 to variable is a real", Int(3), V, RealIs(3)},
        {"int64 to variable stays int64", Long(1ll << 40), V, LongIs(1ll << 40)},
        {"real to text", Real(0.1), S, TextIs("0.1")},
        {"int64 to text", Long(-5), S, TextIs("-5")},
        {"bool to text", Bool(true), S, TextIs("true")},
        {"text to real", Str("2.5"), D, RealIs(2.5)},
        {"text to int64", Str("42"), L, LongIs(42)},
        {"unreadable text to real", Str("x"), D, Fails("unable to convert string \"x\" to float")},
        {"variable 'True' is not true", VStr("True"), B, BoolIs(false)},
        {"variable 'true' is true", VStr("true"), B, BoolIs(true)},
        {"static 'True' parses without case", Str("True"), B, BoolIs(true)},
        {"static 'maybe' is no bool", Str("maybe"), B, Fails("unable to convert string \"maybe\" to bool")},
        {"undefined to bool is false", VUndefined(), B, BoolIs(false)},
        {"undefined to real", VUndefined(), D, Fails("DoConv :1: illegal undefined/null use")},
        {"array to real", VArray(), D, Fails("DoConv :1: illegal array use")},
        {"variable number to text", VReal(3), S, TextIs("3")},
        {"variable text to text shares it", VStr("hi"), S, TextIs("hi")},
        {"real past 32 bits to int32 keeps the low bits", Real(4294967296.0 + 5), I, RealIs(5)},
        {"NaN to int32", Real(std::nan("")), I, RealIs(0)},
        {"infinity to int64", Real(INFINITY), L, LongIs(INT64_MIN)},
        {"real past int64 to int64", Real(-1e300), L, LongIs(INT64_MIN)},
        {"int64 past 32 bits to int32", Long((1ll << 32) + 7), I, RealIs(7)},
        {"int64 min to real", Long(INT64_MIN), D, RealIs(-9223372036854775808.0)},
    };
    for (const ConvCase& c : cases) {
        const auto row = Row(c.name);
        ErrorCapture errors;
        Asm a;
        Emit(a, c.from, 0);
        a.Conv(c.from.type, c.to);
        ReturnAs(a, c.to);
        Held r;
        Run(a, &r);
        std::vector<std::string> messages;
        for (auto& e : errors.All()) messages.push_back(e.message);
        EXPECT_TRUE(Matches(r, c.expect, messages)) << c.name;
    }
}

TEST_F(VmArithmetic, ScriptObjectConversions) {
    Asm a;
    a.PushString("");
    // The last argument of `Conv` selects the script object rules, 1 for a truth value and 2 for a
    // number. The empty text is false under the first, and under the second "0x10" is read as
    // hexadecimal, giving 16.
    a.Conv(S, B, 1);   // to boolean
    ReturnAs(a, B);
    EXPECT_EQ(RunReal(a), 0.0);
    Asm b;
    b.PushString("0x10");
    b.Conv(S, V, 2);   // to number
    b.Ret(V);
    EXPECT_EQ(RunReal(b), 16.0);
}

}  // namespace
