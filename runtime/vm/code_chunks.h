// The bytecode chunks of the game data file: CODE (the code blocks), FUNC (the functions the code
// calls, and the local-variable names), VARI (the variables it names) and STRG (its string table).
//
// A CODE body is a count and that many absolute offsets of code entries. An entry of the new format
// (bytecode version 15 and later) is
//   +0 name offset, +4 code length, +8 u16 local-slot count, +10 u16 argument word (argument count
//   in the low 13 bits, flags in the top 3), +12 relative offset of the code (counted from +12),
//   +16 entry offset inside the code (non-zero: a function nested in another block's code);
// an entry of the old format is a name offset and a code length followed by the code itself.
#pragma once
#include <cstdint>

struct VMBuffer;

// Readers of the second pass; each refuses a chunk that does not fit the file.
bool Code_LoadChunk(const uint8_t* data, uint32_t size, uint32_t body, uint32_t length);
bool Code_LinkFunctions(const uint8_t* data, uint32_t size, uint32_t body, uint32_t length);
bool Code_LinkVariables(const uint8_t* data, uint32_t size, uint32_t body, uint32_t length);
bool Code_LoadStrings(const uint8_t* data, uint32_t size, uint32_t body, uint32_t length);
// Old-format instructions converted in place (opcode table and comparison kind).
void Code_ConvertOldInstructions(uint8_t* code, uint32_t length);
// Checks every code block once all chunks are in; false (with "Bad code block <name>: <reason>").
bool Code_CheckBlocks();

bool Code_HasBytecode();
// The first pass saw a CODE chunk: script records hold code indexes, not texts.
bool Code_FileHasCode();
// Also remembers the CODE body: the only bytes the FUNC and VARI links may patch.
void Code_NoteCodeChunk(bool present, uint32_t body, uint32_t length);
int32_t Code_BytecodeCount();
// The bytecode of code entry n: its buffer (null when the entry has none), entry offset, local-slot
// count and argument word.
struct CodeBytecodeEntry {
    VMBuffer* buffer;
    const char* name;
    int32_t entryOffset;
    int32_t localCount;
    uint32_t argWord;
};
bool Code_GetBytecode(int32_t index, CodeBytecodeEntry* out);
// The VARI header's local-variable count: the slot count of a run's fresh locals object.
int32_t Code_LocalVariableCount();
// Forgets the code blocks, the string table and the counts (a new game).
void Code_FreeBytecode();

// For tests and the fuzz target: makes the string table hold these texts (copies are kept).
void Code_SetStringTable(const char* const* texts, uint32_t count);
void Code_SetLocalVariableCount(int32_t count);
