// String builtins: argument unpacking over the text operations of string_functions.cpp.
#include "core/memory.h"
#include "library/library.h"
#include "library/library_private.h"
#include "library/string_functions.h"
#include "library/utf8.h"
#include "script/builtins.h"

#include <cstring>

namespace {

// RValue_ToNewText returns a fresh allocation that this function must free. RValue_AssignString
// has to take its own copy, since the text is released right after; a null conversion becomes the
// empty string.
BUILTIN(F_String) {
    LIBRARY_ARGS(1);
    char* text = RValue_ToNewText(&args[0]);
    RValue_AssignString(&result, text ? text : "");
    Code_FreeMemory(text);
}

BUILTIN(F_StringFormat) {
    LIBRARY_ARGS(3);
    // A string argument passes through unchanged, and total and decimals are never read. The old
    // result is freed before the copy overwrites it.
    if (args[0].Kind() == VALUE_STRING) {
        RValue_Free(&result);
        RValue_Copy(&result, &args[0]);
        return;
    }
    double value = Arg_GetReal(args, 0);
    int32_t total = Arg_GetInt32(args, 1), decimals = Arg_GetInt32(args, 2);
    Library_SetText(result, String_Format(value, total, decimals));
}

BUILTIN(F_Chr) { LIBRARY_ARGS(1); Library_SetText(result, String_Chr(Arg_GetInt32(args, 0))); }
BUILTIN(F_AnsiChar) { LIBRARY_ARGS(1); Library_SetText(result, String_AnsiChar(Arg_GetInt32(args, 0))); }
BUILTIN(F_Ord) { LIBRARY_ARGS(1); RValue_SetReal(&result, String_Ord(Arg_GetString(args, 0))); }

BUILTIN(F_StringLength) { LIBRARY_ARGS(1); RValue_SetReal(&result, UTF8_Length(Arg_GetString(args, 0))); }
// Counts bytes up to the terminator, while string_length goes through UTF8_Length. A two-byte
// character such as "é" therefore adds 2 here and 1 there.
BUILTIN(F_StringByteLength) { LIBRARY_ARGS(1); RValue_SetReal(&result, (double)strlen(Arg_GetString(args, 0))); }

// The substring is the first argument here, as in string_insert and string_count; the replace
// builtins take the text first.
BUILTIN(F_StringPos) {
    LIBRARY_ARGS(2);
    const char* substring = Arg_GetString(args, 0);
    const char* text = Arg_GetString(args, 1);
    RValue_SetReal(&result, String_Pos(substring, text));
}

BUILTIN(F_StringCopy) {
    LIBRARY_ARGS(3);
    const char* text = Arg_GetString(args, 0);
    int32_t index = Arg_GetInt32(args, 1), count = Arg_GetInt32(args, 2);
    // The returned text goes straight to Library_SetText and is not freed here, the pattern the
    // other text-returning builtins follow too.
    Library_SetText(result, String_Copy(text, index, count));
}

BUILTIN(F_StringCharAt) {
    LIBRARY_ARGS(2);
    const char* text = Arg_GetString(args, 0);
    Library_SetText(result, String_CharAt(text, Arg_GetInt32(args, 1)));
}

BUILTIN(F_StringOrdAt) {
    LIBRARY_ARGS(2);
    const char* text = Arg_GetString(args, 0);
    RValue_SetReal(&result, String_OrdAt(text, Arg_GetInt32(args, 1)));
}

BUILTIN(F_StringByteAt) {
    LIBRARY_ARGS(2);
    const char* text = Arg_GetString(args, 0);
    RValue_SetReal(&result, String_ByteAt(text, Arg_GetInt32(args, 1)));
}

BUILTIN(F_StringSetByteAt) {
    LIBRARY_ARGS(3);
    const char* text = Arg_GetString(args, 0);
    int32_t index = Arg_GetInt32(args, 1), byte = Arg_GetInt32(args, 2);
    bool inRange;
    char* out = String_SetByteAt(text, index, byte, &inRange);
    // The report does not skip the assignment below: the result is set from the returned text in
    // either case. inRange has no initial value, so String_SetByteAt must write it on every path.
    if (!inRange) Library_Report("string_set_byte_at : index beyond end of string");
    Library_SetText(result, out);
}

BUILTIN(F_StringDelete) {
    LIBRARY_ARGS(3);
    const char* text = Arg_GetString(args, 0);
    int32_t index = Arg_GetInt32(args, 1), count = Arg_GetInt32(args, 2);
    Library_SetText(result, String_Delete(text, index, count));
}

BUILTIN(F_StringInsert) {
    LIBRARY_ARGS(3);
    const char* substring = Arg_GetString(args, 0);
    const char* text = Arg_GetString(args, 1);
    Library_SetText(result, String_Insert(substring, text, Arg_GetInt32(args, 2)));
}

// The mapped length is measured first and the text written straight into the result's record.
void MapCase(RValue& result, RValue* args, bool upper) {
    const char* text = Arg_GetString(args, 0);
    // This pass and String_CaseMap must get the same text and the same upper flag, because the
    // buffer is sized from this count. The source length would not do, as a mapped letter can take
    // a different number of UTF-8 bytes.
    size_t length = String_CaseLength(text, upper);
    RefString* mapped = RefString_NewBuffer(length);
    // A text too long for a string record comes back empty after the memory manager's report.
    if ((size_t)mapped->length == length) String_CaseMap(text, upper, mapped->text);
    // Released only after the mapping, because text may point into a string that the result itself
    // still holds.
    RValue_Free(&result);
    result.flags = 0;
    result.kind = VALUE_STRING;
    // The new record is handed over without a copy. Its reference now belongs to the result, so it
    // must not be released here.
    result.str = mapped;
}

BUILTIN(F_StringLower) { LIBRARY_ARGS(1); MapCase(result, args, false); }
BUILTIN(F_StringUpper) { LIBRARY_ARGS(1); MapCase(result, args, true); }

BUILTIN(F_StringRepeat) {
    LIBRARY_ARGS(2);
    const char* text = Arg_GetString(args, 0);
    Library_SetText(result, String_Repeat(text, Arg_GetInt32(args, 1)));
}

BUILTIN(F_StringLetters) { LIBRARY_ARGS(1); Library_SetText(result, String_Filter(Arg_GetString(args, 0), STRING_LETTERS)); }
BUILTIN(F_StringDigits) { LIBRARY_ARGS(1); Library_SetText(result, String_Filter(Arg_GetString(args, 0), STRING_DIGITS)); }
BUILTIN(F_StringLettersDigits) {
    LIBRARY_ARGS(1);
    // The flags are combined with OR, so one filter pass accepts both classes and the characters
    // keep their order in the text.
    Library_SetText(result, String_Filter(Arg_GetString(args, 0), STRING_LETTERS | STRING_DIGITS));
}

// Shared body of string_replace and string_replace_all, which differ only in the all flag. It
// makes no argument check of its own, so callers run LIBRARY_ARGS(3) first.
void Replace(RValue& result, RValue* args, bool all) {
    const char* text = Arg_GetString(args, 0);
    const char* substring = Arg_GetString(args, 1);
    const char* replacement = Arg_GetString(args, 2);
    // String_Replace delivers its text through this pointer; it starts as null so that
    // Library_SetText never sees an indeterminate value.
    char* out = nullptr;
    String_Replace(&out, text, substring, replacement, all);
    Library_SetText(result, out);
}

BUILTIN(F_StringReplace) { LIBRARY_ARGS(3); Replace(result, args, false); }
BUILTIN(F_StringReplaceAll) { LIBRARY_ARGS(3); Replace(result, args, true); }

BUILTIN(F_StringCount) {
    LIBRARY_ARGS(2);
    const char* substring = Arg_GetString(args, 0);
    const char* text = Arg_GetString(args, 1);
    RValue_SetReal(&result, String_Count(substring, text));
}

BUILTIN(F_StringHashToNewline) {
    LIBRARY_ARGS(1);
    // A string is read in place, with no temporary copy. Other kinds, such as a number, are first
    // converted to text that this function owns.
    if (args[0].Kind() == VALUE_STRING) {
        Library_SetText(result, String_HashToNewline(RValue_GetText(&args[0])));
        return;
    }
    char* text = RValue_ToNewText(&args[0]);
    Library_SetText(result, String_HashToNewline(text));
    // Freed last, because String_HashToNewline reads from this temporary while building the
    // result.
    Code_FreeMemory(text);
}

}  // namespace

// These forms take plain C values and return a double with no RValue involved. They call the same
// text operations as string_byte_at and ord, so the answers agree for the same text and position.
double Direct_string_byte_at(const char* text, int32_t position) { return String_ByteAt(text, position); }
double Direct_ord(const char* text) { return String_Ord(text); }

// The number in each row matches the LIBRARY_ARGS count in its handler, for example 3 for
// string_format in both places; change the two together. MapCase and Replace have no row, since
// they are reached only through their lower/upper and first/all wrappers. A new builtin needs its
// row here before scripts can find it by name.
void Library_RegisterStringFunctions() {
    Function_Add("string", F_String, 1);
    Function_Add("string_format", F_StringFormat, 3);
    Function_Add("chr", F_Chr, 1);
    Function_Add("ansi_char", F_AnsiChar, 1);
    Function_Add("ord", F_Ord, 1);
    Function_Add("string_length", F_StringLength, 1);
    Function_Add("string_byte_length", F_StringByteLength, 1);
    Function_Add("string_pos", F_StringPos, 2);
    Function_Add("string_copy", F_StringCopy, 3);
    Function_Add("string_char_at", F_StringCharAt, 2);
    Function_Add("string_ord_at", F_StringOrdAt, 2);
    Function_Add("string_byte_at", F_StringByteAt, 2);
    Function_Add("string_set_byte_at", F_StringSetByteAt, 3);
    Function_Add("string_delete", F_StringDelete, 3);
    Function_Add("string_insert", F_StringInsert, 3);
    Function_Add("string_lower", F_StringLower, 1);
    Function_Add("string_upper", F_StringUpper, 1);
    Function_Add("string_repeat", F_StringRepeat, 2);
    Function_Add("string_letters", F_StringLetters, 1);
    Function_Add("string_digits", F_StringDigits, 1);
    Function_Add("string_lettersdigits", F_StringLettersDigits, 1);
    Function_Add("string_replace", F_StringReplace, 3);
    Function_Add("string_replace_all", F_StringReplaceAll, 3);
    Function_Add("string_count", F_StringCount, 2);
    Function_Add("string_hash_to_newline", F_StringHashToNewline, 1);
}
