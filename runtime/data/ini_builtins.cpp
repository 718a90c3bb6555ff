// The ini_ builtins: one current INI document for all scripts.
#include <cstdio>

#include "core/memory.h"
#include "data/file_private.h"
#include "data/ini_file.h"
#include "script/builtins.h"

namespace {

// Holds the single document that the script functions below share, and owns it. Opening installs a
// new document, reads and changes work on its lists in memory, and closing or replacing it writes
// the changes out and deletes it. Each function first asks for the current document, so calling
// one with none open makes a report and goes on without it.
IniFile* g_current = nullptr;

void CloseDocument(IniFile* document) {
    if (!document) return;
    // WriteFile returns a text block even when nothing needs writing, so it is freed here; it must
    // run before the delete.
    MemoryManager_Free(document->WriteFile());
    delete document;
}

// The document of a read; without one the report is made and null returned.
IniFile* ForReading() {
    if (!g_current) File_Report("Trying to read from undefined INI file");
    return g_current;
}
IniFile* ForWriting() {
    if (!g_current) File_Report("Trying to write to undefined INI file");
    return g_current;
}
IniFile* ForChanging() {
    if (!g_current) File_Report("Trying to change undefined INI file");
    return g_current;
}

// Turns a null text into "", because WriteString ignores a null section or key.
const char* Text(const RValue* args, int n) {
    const char* t = File_ArgText(args, n);
    return t ? t : "";
}

FILE_BUILTIN(F_IniOpen) {
    FILE_NEED_ARGS(1);
    const char* name = File_ArgText(args, 0);
    // An empty name leaves the current document open.
    if (!name || !*name) return;
    Ini_SetCurrent(new IniFile(name));
}

FILE_BUILTIN(F_IniOpenFromString) {
    FILE_NEED_ARGS(1);
    const char* text = File_ArgText(args, 0);
    Ini_CloseCurrent();
    IniFile* document = new IniFile();
    // Parsing neither names the document nor marks it changed, so closing it writes no file;
    // ini_close still returns its text.
    document->ParseText(text ? text : "");
    g_current = document;
}

FILE_BUILTIN(F_IniClose) {
    if (!g_current) return;
    char* text = g_current->WriteFile();
    delete g_current;
    g_current = nullptr;
    RValue_Clear(&result);
    RValue_InitString(&result, text);
    MemoryManager_Free(text);
}

FILE_BUILTIN(F_IniReadString) {
    FILE_NEED_ARGS(3);
    IniFile* document = ForReading();
    // The null default tells a missing key from one holding "", which is returned as it is.
    const char* value = document ? document->ReadString(Text(args, 0), Text(args, 1), nullptr) : nullptr;
    RValue_Clear(&result);
    if (value) {
        RValue_InitString(&result, value);
        return;
    }
    char* text = RValue_ToNewText(&args[2]);
    RValue_InitString(&result, text ? text : "");
    Code_FreeMemory(text);
}

FILE_BUILTIN(F_IniReadReal) {
    FILE_NEED_ARGS(3);
    IniFile* document = ForReading();
    const char* value = document ? document->ReadString(Text(args, 0), Text(args, 1), nullptr) : nullptr;
    if (!value) return RValue_SetReal(&result, Arg_GetReal(args, 2));
    double d = 0;
    // The default serves a missing key only: "abc" read with default 7 gives 0.
    if (!String_ToReal(value, &d)) d = 0;
    RValue_SetReal(&result, d);
}

FILE_BUILTIN(F_IniWriteString) {
    FILE_NEED_ARGS(3);
    // A null value may pass, since WriteString stores it as "".
    if (IniFile* document = ForWriting()) document->WriteString(Text(args, 0), Text(args, 1), File_ArgText(args, 2));
}

FILE_BUILTIN(F_IniWriteReal) {
    FILE_NEED_ARGS(3);
    IniFile* document = ForWriting();
    if (!document) return;
    // "%f" of the largest double takes 317 characters, so 512 is ample.
    char number[512];
    File_FormatNumber(number, sizeof number, "%f", Arg_GetReal(args, 2));
    document->WriteString(Text(args, 0), Text(args, 1), number);
}

FILE_BUILTIN(F_IniKeyExists) {
    FILE_NEED_ARGS(2);
    IniFile* document = ForReading();
    RValue_Clear(&result);
    result = RValue_Bool(document && document->FindKey(Text(args, 0), Text(args, 1)));
}

FILE_BUILTIN(F_IniSectionExists) {
    FILE_NEED_ARGS(1);
    IniFile* document = ForReading();
    RValue_Clear(&result);
    result = RValue_Bool(document && document->FindSection(Text(args, 0)));
}

FILE_BUILTIN(F_IniKeyDelete) {
    FILE_NEED_ARGS(2);
    // Removes the newest match: after parsing a=1 then a=2, deleting a makes reads give 1.
    if (IniFile* document = ForChanging()) document->DeleteKey(Text(args, 0), Text(args, 1));
}

FILE_BUILTIN(F_IniSectionDelete) {
    FILE_NEED_ARGS(1);
    if (IniFile* document = ForChanging()) document->DeleteSection(Text(args, 0));
}

}  // namespace

IniFile* Ini_GetCurrent() { return g_current; }

void Ini_SetCurrent(IniFile* document) {
    // Without this test, setting the current document again would delete it and keep a dangling
    // pointer.
    if (document == g_current) return;
    Ini_CloseCurrent();
    g_current = document;
}

void Ini_CloseCurrent() {
    IniFile* document = g_current;
    // Cleared before the write and delete, so g_current never points at a document being
    // destroyed.
    g_current = nullptr;
    CloseDocument(document);
}

// The counts match each function's FILE_NEED_ARGS; change both together.
void Ini_RegisterFunctions() {
    Function_Add("ini_open", F_IniOpen, 1);
    Function_Add("ini_open_from_string", F_IniOpenFromString, 1);
    Function_Add("ini_close", F_IniClose, 0);
    Function_Add("ini_read_string", F_IniReadString, 3);
    Function_Add("ini_read_real", F_IniReadReal, 3);
    Function_Add("ini_write_string", F_IniWriteString, 3);
    Function_Add("ini_write_real", F_IniWriteReal, 3);
    Function_Add("ini_key_exists", F_IniKeyExists, 2);
    Function_Add("ini_section_exists", F_IniSectionExists, 1);
    Function_Add("ini_key_delete", F_IniKeyDelete, 2);
    Function_Add("ini_section_delete", F_IniSectionDelete, 1);
}
