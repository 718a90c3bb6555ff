/*
 * Turns the bytecode chunks of a loaded game data file into runnable code blocks. Code_LoadChunk
 * builds the entry list and the buffers, which point straight into the file's bytes, so those
 * bytes must stay loaded and writable as long as the buffers are used. Code_LinkFunctions and
 * Code_LinkVariables then overwrite operands in the same bytes with ids, within the CODE range
 * that Code_NoteCodeChunk or Code_LoadChunk has set. Code_CheckBlocks comes last, when the words
 * have their final values. A step that refuses its input returns false and leaves behind what it
 * has already stored or patched.
 */
#include "vm/code_chunks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/game_data.h"
#include "core/runtime_error.h"
#include "script/builtins.h"
#include "script/instance.h"
#include "script/variables.h"
#include "vm/vm_private.h"

namespace {

// One slot of the code list. A zero offset in the file leaves present false; an entry with a code
// length of 0 is present but has no buffer.
struct Entry {
    bool present = false;
    const char* name = "";
    VMBuffer* buffer = nullptr;
    int32_t entryOffset = 0;
    int32_t localCount = 0;
    uint32_t argWord = 0;
};

// The position in this list is the code index, so absent entries keep their slot.
std::vector<Entry> g_entries;
// Owns the buffers. Entries only borrow them, and because several may borrow the same one,
// deletion goes through this list.
std::vector<VMBuffer*> g_buffers;
// Points either into the loaded game data or into g_ownedStrings, and frees nothing itself.
std::vector<const char*> g_strings;
std::vector<std::string> g_ownedStrings;   // texts set by Code_SetStringTable
// Set by Code_LoadChunk even for an empty list and reset by Code_FreeBytecode, which leaves
// g_fileHasCode as it is.
bool g_haveCode = false;
bool g_fileHasCode = false;
int32_t g_localCount = 0;
uint32_t g_codeStart = 0, g_codeEnd = 0;   // the CODE body: the only bytes linking may patch

bool NewFormat() { return g_Header.bytecodeVersion > 14; }

bool Damaged(const char* what) {
    return GameData_Fail("The game data file is damaged: %s", what);
}

// A name the linker cannot resolve ends the load: the error is shown and the program exits with 1.
bool Unresolved(const char* format, const char* name) {
    char text[1024];
    snprintf(text, sizeof text, format, name ? name : "");
    Error_Display(text, true);
    // The displayed text keeps its line breaks, while the failure text becomes one line. Trailing
    // breaks go first so that they do not turn into trailing spaces.
    std::string line = text;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    for (char& ch : line)
        if (ch == '\n') ch = ' ';
    return GameData_Fail("%s", line.c_str());
}

// Walks an occurrence chain: each occurrence is an instruction whose operand holds the distance to
// the next one. Every occurrence must be an instruction with an operand inside the CODE body.
template <class Patch>
bool WalkOccurrences(uint8_t* data, uint32_t first, uint32_t count, Patch patch) {
    // 64 bits wide, so neither the bounds test nor adding a distance can wrap around to a low
    // address.
    uint64_t at = first;
    for (uint32_t i = 0; i < count; ++i) {
        // The 8 bytes are the instruction word and its 4-byte operand. Alignment counts from the
        // start of the body, not of the file: with a body from 100 to 120, the last accepted
        // position is 112.
        if (at < g_codeStart || at + 8 > g_codeEnd || ((at - g_codeStart) & 3))
            return Damaged("a function or variable occurrence lies outside the code");
        uint32_t operand;
        memcpy(&operand, data + at + 4, 4);
        // The chain link lives in the very bytes that receive the id, so the patch gets the old
        // operand, overwrites it and returns the distance taken from the old value. With first 100
        // and distances 12 and 20, a count of 3 patches at 100, 112 and 132.
        int64_t distance = patch(data + at + 4, operand);
        // The last occurrence has no successor, so its distance is not examined.
        if (i + 1 < count) {
            if (distance <= 0) return Damaged("an occurrence chain does not move forward");
            at += (uint64_t)distance;
        }
    }
    return true;
}

}  // namespace

bool Code_HasBytecode() { return g_haveCode; }
bool Code_FileHasCode() { return g_fileHasCode; }
// Without a chunk the range is empty, and linking then refuses any record that has occurrences.
void Code_NoteCodeChunk(bool present, uint32_t body, uint32_t length) {
    g_fileHasCode = present;
    g_codeStart = present ? body : 0;
    g_codeEnd = present ? body + length : 0;
}
int32_t Code_BytecodeCount() { return (int32_t)g_entries.size(); }
int32_t Code_LocalVariableCount() { return g_localCount; }
void Code_SetLocalVariableCount(int32_t count) { g_localCount = count > 0 ? count : 0; }

// False also for a present entry without code, but in that case out has been filled in.
bool Code_GetBytecode(int32_t index, CodeBytecodeEntry* out) {
    if (index < 0 || (size_t)index >= g_entries.size() || !g_entries[(size_t)index].present) return false;
    const Entry& e = g_entries[(size_t)index];
    *out = CodeBytecodeEntry{e.buffer, e.name, e.entryOffset, e.localCount, e.argWord};
    return e.buffer != nullptr;
}

void Code_FreeBytecode() {
    for (VMBuffer* b : g_buffers) delete b;
    g_buffers.clear();
    g_entries.clear();
    g_strings.clear();
    g_ownedStrings.clear();
    g_haveCode = false;
    g_localCount = 0;
}

const char* VM_StringTableText(uint32_t index) { return index < g_strings.size() ? g_strings[index] : ""; }
uint32_t VM_StringTableCount() { return (uint32_t)g_strings.size(); }

void Code_SetStringTable(const char* const* texts, uint32_t count) {
    // All copies are made before any pointer is taken, because a growing vector can move its
    // strings and leave earlier c_str() pointers dangling.
    g_ownedStrings.assign(texts, texts + count);
    g_strings.clear();
    for (const std::string& s : g_ownedStrings) g_strings.push_back(s.c_str());
}

// Instructions keep their size, so branch distances and occurrence positions stay valid. A second
// run over the same bytes would map them again: opcode 1 becomes 5, and then 9.
void Code_ConvertOldInstructions(uint8_t* code, uint32_t length) {
    // Indexed by the old opcode. The six old opcodes 17 to 22 all become 21 (VM_SET).
    static const uint8_t kMap[32] = {0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                     20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};
    for (uint32_t pc = 0; pc + 4 <= length;) {
        uint32_t word;
        memcpy(&word, code + pc, 4);
        uint32_t top = word >> 24;
        uint32_t opcode = kMap[top & 0x1f];
        // The three flag bits and the low 24 bits are kept. The old word 0x13000000 has opcode 19,
        // so it becomes 0x15000000 here and 0x15000300 once its kind, 19 - 16 = 3, is added.
        uint32_t converted = (word & 0xE0FFFFFFu) | (opcode << 24);
        // The old compare opcodes become set, with the kind in byte 1.
        if (opcode == 21) converted = (converted & 0xFFFF00FFu) | (((top - 16) & 0xff) << 8);
        memcpy(code + pc, &converted, 4);
        pc += 4;
        // Operand bytes are stepped over, otherwise they would be converted as if they were
        // instructions.
        if (word & VM_FLAG_OPERAND) pc += (uint32_t)VM_ListOperandSize((int)((word >> 16) & 0xf));
    }
}

bool Code_LoadStrings(const uint8_t* data, uint32_t size, uint32_t body, uint32_t length) {
    ByteReader r(data, body + length, body);
    uint32_t count = r.U32();
    // The count is checked before memory is reserved for it. The product is 64-bit because a count
    // of 0x40000000 times 4 would wrap to 0 in 32 bits.
    if (r.failed || !r.Has((uint64_t)count * 4)) return Damaged("the string table does not fit its chunk");
    g_strings.clear();
    g_ownedStrings.clear();
    g_strings.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = r.U32();
        // The text follows its length word and ends with a zero inside the file.
        if ((uint64_t)offset + 4 >= size) return Damaged("a string of the string table lies outside the file");
        const char* text = (const char*)data + offset + 4;
        // The length word is not used. The terminating zero is what bounds the text, so it has to
        // be found before the pointer is handed out as a C string.
        if (!memchr(text, 0, size - offset - 4)) return Damaged("a string of the string table runs past the end of the file");
        g_strings.push_back(text);
    }
    return true;
}

bool Code_LoadChunk(const uint8_t* data, uint32_t size, uint32_t body, uint32_t length) {
    Console_Verbose("Code_Load()\n");
    ByteReader r(data, body + length, body);
    uint32_t count = r.U32();
    if (r.failed || !r.Has((uint64_t)count * 4)) return Damaged("the code list does not fit its chunk");
    for (VMBuffer* b : g_buffers) delete b;
    g_buffers.clear();
    g_entries.assign(count, Entry{});
    g_haveCode = true;
    g_codeStart = body;
    g_codeEnd = body + length;
    g_fileHasCode = true;
    uint8_t* writable = const_cast<uint8_t*>(data);
    // Remembers which buffer covers which code range while the list is being read.
    struct Place {
        uint32_t address, length;
        VMBuffer* buffer;
    };
    std::vector<Place> places;
    std::vector<uint32_t> nested;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = r.U32();
        if (offset == 0) continue;
        uint32_t nameOffset = 0, codeLength = 0, counts = 0, entryOffset = 0, address = 0;
        if (NewFormat()) {
            uint32_t relative = 0;
            if (!ReadU32At(data, size, offset, &nameOffset) || !ReadU32At(data, size, offset + 4, &codeLength) ||
                !ReadU32At(data, size, offset + 8, &counts) || !ReadU32At(data, size, offset + 12, &relative) ||
                !ReadU32At(data, size, offset + 16, &entryOffset))
                return Damaged("a code entry lies outside the file");
            // The relative offset is signed, so code may lie before its entry: an entry at 1000
            // with -212 has its code at 1000 + 12 - 212 = 800.
            int64_t at = (int64_t)offset + 12 + (int32_t)relative;
            if (at < 0 || at > UINT32_MAX) return Damaged("a code entry's code lies outside the file");
            address = (uint32_t)at;
        } else {
            if (!ReadU32At(data, size, offset, &nameOffset) || !ReadU32At(data, size, offset + 4, &codeLength))
                return Damaged("a code entry lies outside the file");
            address = offset + 8;
        }
        if ((uint64_t)address + codeLength > g_codeEnd || address < g_codeStart || ((address - g_codeStart) & 3) ||
            (codeLength & 3))
            return Damaged("a code entry's code lies outside the code chunk");
        if (entryOffset > codeLength || (entryOffset & 3)) return Damaged("a code entry's entry offset lies outside its code");
        Entry& e = g_entries[i];
        e.present = true;
        const char* name = GameData_String(nameOffset);
        e.name = name ? name : "";
        e.entryOffset = (int32_t)entryOffset;
        // One word holds both fields: 0x00020005 means 5 local slots and argument word 2.
        e.localCount = (int32_t)(counts & 0xffff);
        e.argWord = counts >> 16;
        if (!NewFormat()) {
            e.localCount = 0;
            e.argWord = 0;
            Code_ConvertOldInstructions(writable + address, codeLength);
        }
        if (codeLength == 0) continue;
        // Entries that share code (a function nested in another block) share one buffer.
        VMBuffer* buffer = nullptr;
        for (const Place& p : places)
            if (p.address == address && p.length == codeLength) buffer = p.buffer;
        if (!buffer) {
            buffer = new VMBuffer;
            buffer->code = writable + address;
            buffer->size = (int32_t)codeLength;
            // The bytes belong to the game data, so the buffer must not free them.
            buffer->ownsCode = false;
            buffer->name = e.name;
            buffer->localCount = e.localCount;
            buffer->argWord = e.argWord;
            g_buffers.push_back(buffer);
            places.push_back({address, codeLength, buffer});
        }
        // The entry at offset 0 names the shared buffer, wherever it stands in the list. If a
        // nested function at offset 40 comes first, its name is only provisional. The other
        // per-entry values remain in each Entry.
        if (entryOffset == 0) buffer->name = e.name;
        buffer->AddEntry((int32_t)entryOffset);
        e.buffer = buffer;
    }
    return true;
}

// Stops at the first block that Convert refuses; later blocks stay unconverted.
bool Code_CheckBlocks() {
    for (VMBuffer* b : g_buffers) {
        char reason[256];
        if (!b->Convert(reason, sizeof reason)) return GameData_Fail("Bad code block %s: %s", b->name, reason);
    }
    return true;
}

bool Code_LinkFunctions(const uint8_t* data, uint32_t size, uint32_t body, uint32_t length) {
    ByteReader r(data, body + length, body);
    uint8_t* writable = const_cast<uint8_t*>(data);
    uint32_t count;
    if (NewFormat()) {
        count = r.U32();
        if (r.failed || !r.Has((uint64_t)count * 12)) return Damaged("the function list does not fit its chunk");
    } else {
        // The old format stores no count, so it follows from the size of the 12-byte records.
        count = length / 12;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameOffset = r.U32(), occurrences = r.U32(), first = r.U32();
        const char* name = GameData_String(nameOffset);
        int id = -1;
        if (!name || !Code_FindFunctionId(name, &id)) return Unresolved("Error on load\nUnable to find function %s\n", name);
        if (!WalkOccurrences(writable, first, occurrences, [&](uint8_t* operand, uint32_t next) -> int64_t {
                // The id replaces the whole operand, since a function operand carries no flag bits
                // to preserve.
                uint32_t patched = (uint32_t)id;
                memcpy(operand, &patched, 4);
                return (int64_t)next;
            }))
            return false;
    }
    // The local-variable names start where the function records end; a chunk that stops there is
    // accepted.
    if (NewFormat() && r.Has(4) && !Variable_LoadLocalNames(data, size, r.pos, body + length))
        return Damaged("the local-variable names do not fit the function chunk");
    return true;
}

bool Code_LinkVariables(const uint8_t* data, uint32_t size, uint32_t body, uint32_t length) {
    ByteReader r(data, body + length, body);
    uint8_t* writable = const_cast<uint8_t*>(data);
    if (!NewFormat()) {
        for (uint32_t i = 0; i < length / 12; ++i) {
            uint32_t nameOffset = r.U32(), occurrences = r.U32(), first = r.U32();
            const char* name = GameData_String(nameOffset);
            if (!name) return Unresolved("Error on load\nUnable to find variable %s\n", name);
            int32_t id = Variable_IdFromName(name);
            if (!WalkOccurrences(writable, first, occurrences, [&](uint8_t* operand, uint32_t next) -> int64_t {
                    // The top 3 bits of the operand survive; the low 29 held the distance and now
                    // take the id.
                    uint32_t patched = (next & 0xE0000000u) | ((uint32_t)id & 0x1FFFFFFFu);
                    memcpy(operand, &patched, 4);
                    // Shifting up and back sign-extends the 29-bit distance: 0xA000000C gives 12,
                    // and 0x1FFFFFFF gives -1, which the walk refuses unless it is the last
                    // occurrence.
                    return (int64_t)((int32_t)(next << 3) >> 3);
                }))
                return false;
        }
        return true;
    }
    // 32 bytes are the three counts (12) plus one record (20).
    if (length < 32) return Damaged("the variable chunk is too short");
    int32_t globals = r.I32(), instances = r.I32(), locals = r.I32();
    if (instances == 0) instances = 2;
    Console_Verbose("got %d global variables\n", globals);
    Console_Verbose("got %d instance variables\n", instances);
    Console_Verbose("got %d local variables\n", locals);
    // Every variable has a record here: counts beyond the records would only size empty tables.
    int32_t records = (int32_t)((length - 12) / 20) + 2;
    if (globals < 0 || instances < 0 || locals < 0 || globals > records || instances > records || locals > records)
        return Damaged("the variable counts are out of range");
    Variable_EnsureNameCapacity(globals, instances);
    // The global object has a slot for every variable the chunk names (the link record may give none).
    int32_t needed = globals > instances ? globals : instances;
    // An existing global object that is large enough is kept.
    if (!Variable_GlobalObject() || Variable_GlobalObject()->slotCount < needed) Variable_CreateGlobalObject(needed);
    g_localCount = locals;
    if (g_NewObjectModel) Variable_IdForName("arguments", -1, 10000000 - VARIABLE_USER_BASE);
    // The list ends at a zero name offset or when less than a whole record is left.
    while (r.Has(20)) {
        uint32_t nameOffset = r.U32();
        if (nameOffset == 0) break;
        int32_t kind = r.I32(), slot = r.I32();
        uint32_t occurrences = r.U32(), first = r.U32();
        const char* name = GameData_String(nameOffset);
        if (!name) return Unresolved("Error on load\nUnable to find variable %s\n", name);
        // A slot beyond the counts above would size the name lists from one outside number.
        int32_t limit = kind == -5 ? globals : kind == -7 ? locals : instances;
        if (kind != -6 && (slot < 0 || slot >= limit) && strcmp(name, "arguments") != 0)
            return Damaged("a variable record's slot lies outside the variable counts");
        int32_t id;
        if (g_NewObjectModel && !strcmp(name, "arguments")) id = 10000000;
        else id = Variable_IdForName(name, kind, slot);
        if (id < 0) return Unresolved("Error on load\nUnable to find variable %s\n", name);
        if (!WalkOccurrences(writable, first, occurrences, [&](uint8_t* operand, uint32_t next) -> int64_t {
                // Here 4 flag bits are kept and the distance is an unsigned 28-bit value:
                // 0x8000000C with id 5 becomes 0x80000005, and the walk moves on by 12.
                uint32_t patched = (next & 0xF0000000u) | ((uint32_t)id & 0x0FFFFFFFu);
                memcpy(operand, &patched, 4);
                return (int64_t)(next & 0x0FFFFFFFu);
            }))
            return false;
    }
    return true;
}
