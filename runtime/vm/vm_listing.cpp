// Source lines of bytecode and the code listing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "script/builtins.h"
#include "script/variables.h"
#include "vm/vm_private.h"

// Works out where a bytecode offset lies in the source and prints bytecode as readable text. A
// lookup goes from offset to debug entry, from the entry's character position to a byte position
// in the UTF-8 source, and from there to a line number or the line's text. The entries must be
// sorted by rising offset, because the search stops at the first larger one: with offsets 0, 8 and
// 20, offset 12 finds the entry at 8. The listing walks a buffer separately and hands finished
// lines to a callback.
const VMDebugEntry* VMDebugInfo_FindLine(const VMDebugInfo* table, int32_t offset) {
    if (!table || !table->entries || table->count <= 0 || table->entries[0].offset > offset) return nullptr;
    const VMDebugEntry* found = &table->entries[0];
    for (int32_t i = 1; i < table->count && table->entries[i].offset <= offset; ++i) found = &table->entries[i];
    return found;
}

namespace {

// The byte length of the UTF-8 character starting at p (1 for a stray byte).
size_t CharLength(const unsigned char* p) {
    if (*p < 0x80) return 1;
    size_t n = (*p >= 0xF0) ? 4 : (*p >= 0xE0) ? 3 : (*p >= 0xC0) ? 2 : 1;
    // A missing continuation byte makes the lead byte count as one character. The terminating zero
    // is no continuation byte, so a character cut off by the end of the text is never read past
    // it.
    for (size_t k = 1; k < n; ++k)
        if ((p[k] & 0xC0) != 0x80) return 1;
    return n;
}

// The byte offset of character position p, limited to the last character.
size_t BytesOfCharacters(const char* text, int64_t p) {
    size_t length = strlen(text);
    size_t at = 0;
    for (int64_t k = 0; k < p && at < length; ++k) {
        size_t n = CharLength((const unsigned char*)text + at);
        // The position stays on the start of the last character: for "ab" and p = 5 the result is
        // 1, not 2. Empty text gives 0.
        if (at + n >= length) break;
        at += n;
    }
    return at;
}

}  // namespace

int VM_GetSourceLine(const VMDebugEntry* entry, const char* source, char** name) {
    if (!entry || entry->position < 0 || !source) return -1;
    size_t end = BytesOfCharacters(source, entry->position);
    int n = 0;
    int base = -1;
    std::string directive;
    for (size_t at = 0; at < end; ++at) {
        if (source[at] != '\n') continue;
        ++n;
        // A directive names where the text after it comes from; lines count from there.
        if (!strncmp(source + at + 1, "#line ", 6)) {
            const char* p = source + at + 7;
            while (*p == ' ' || *p == '\t') ++p;
            const char* word = p;
            while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
            directive.assign(word, (size_t)(p - word));
            while (*p == ' ' || *p == '\t') ++p;
            // The directive's own newline raises n to 1, so the line right after "#line name 10"
            // comes out as 10 + 1 - 1 = 10.
            base = atoi(p);
            n = 0;
        }
    }
    if (base < 0) return n + 1;
    // The name is a fresh strdup copy that the caller must free. It is set only when a directive
    // was found; otherwise *name keeps what it held.
    if (name) *name = strdup(directive.c_str());
    return base + n - 1;
}

const char* VM_GetSourceLineText(const VMDebugEntry* entry, const char* source) {
    // One static buffer serves all calls, so the returned text lasts until the next call. Lines
    // longer than 255 bytes are cut.
    static char line[256];
    if (!entry || !source) return "<unknown source line>";
    size_t end = BytesOfCharacters(source, entry->position < 0 ? 0 : entry->position);
    size_t start = 0;
    for (size_t at = 0; at < end; ++at)
        if (source[at] == '\n') start = at + 1;
    size_t n = 0;
    while (source[start + n] && source[start + n] != '\n' && n < sizeof line - 1) ++n;
    memcpy(line, source + start, n);
    line[n] = 0;
    return line;
}

void VM_ListCode(const char* codeName, const VMBuffer* buffer, void (*output)(const char* line, void* context), void* context) {
    if (!buffer || !output) return;
    for (int32_t pc = 0; pc + 4 <= buffer->size;) {
        uint32_t word;
        memcpy(&word, buffer->code + pc, 4);
        uint8_t op = (uint8_t)(word >> 24);
        int t1 = VM_Type1(word), t2 = VM_Type2(word);
        int operandSize = (word & VM_FLAG_OPERAND) ? VM_ListOperandSize(t1) : 0;
        // An operand that would run past the end of the buffer is shown with just the bytes that
        // are left.
        if (pc + 4 + operandSize > buffer->size) operandSize = buffer->size - pc - 4;
        const uint8_t* operand = buffer->code + pc + 4;
        std::string text;
        char piece[128];
        snprintf(piece, sizeof piece, "[%08llx] %08x : ", (unsigned long long)(uintptr_t)(buffer->code + pc), (unsigned)pc);
        text += piece;
        // Columns are counted from the "%08x : " part, which is 11 characters wide; the bracketed
        // address is left out. Four code bytes reach column 19 and are padded to 36, while an
        // 8-byte operand reaches 35 and gets one space.
        int column = 11;
        for (int k = 0; k < 4 + operandSize; ++k) {
            snprintf(piece, sizeof piece, "%02x", buffer->code[pc + k]);
            text += piece;
            column += 2;
        }
        while (column < 36) {
            text += ' ';
            ++column;
        }
        const char* mnemonic = VM_OpcodeName(op);
        text += mnemonic;
        column += (int)strlen(mnemonic);
        // Opcodes with bit 0x20 show no type, those with bit 0x80 show one, and the rest show two.
        if (!(op & 0x20)) {
            text += VM_TypeSuffix(t1);
            column += 2;
            if (!(op & 0x80)) {
                text += VM_TypeSuffix(t2);
                column += 2;
            }
        }
        while (column < 46) {
            text += ' ';
            ++column;
        }
        if (operandSize > 0) {
            switch (t1) {
            case 0: snprintf(piece, sizeof piece, "%f", Operand_Real(operand)); break;
            case 1: snprintf(piece, sizeof piece, "%f", (double)Operand_F32(operand)); break;
            case 2: {
                int32_t n = Operand_I32(operand);
                // For opcode 0xD9 a number below 100000 is looked up as a function and shown by
                // name; without a match the number is printed.
                const RFunction* f = (op == 0xD9 && n < 100000) ? Function_Get(n) : nullptr;
                if (f) snprintf(piece, sizeof piece, "%s", f->name);
                else snprintf(piece, sizeof piece, "%d", n);
                break;
            }
            case 3: snprintf(piece, sizeof piece, "%lld", (long long)Operand_I64(operand)); break;
            case 4: snprintf(piece, sizeof piece, "%s", Operand_I32(operand) == 1 ? "true" : "false"); break;
            case 5: {
                uint32_t ref = Operand_U32(operand);
                // Without bit 0x20000000 the target is a stack value, which a listing cannot know.
                if (ref & 0x20000000u) {
                    int32_t target = (int16_t)(word & 0xffff) + ((ref & 0x40000000u) ? 100000 : 0);
                    const char* name = Variable_NameFromId(codeName, target, (int32_t)(ref & 0x0fffffffu));
                    snprintf(piece, sizeof piece, "$%s$", name ? name : "");
                } else {
                    snprintf(piece, sizeof piece, "$unknown$");
                }
                break;
            }
            case 6: {
                uint32_t i = Operand_U32(operand);
                text += "\"";
                // The text goes straight into the line, since piece holds 127 characters at most;
                // piece carries just the closing quote.
                text += i < VM_StringTableCount() ? VM_StringTableText(i) : "";
                snprintf(piece, sizeof piece, "\"");
                break;
            }
            case 7: {
                uint32_t i = Operand_U32(operand);
                text += "\"";
                text += (VM_DebugStrings && i < (uint32_t)VM_DebugStringCount && VM_DebugStrings[i]) ? VM_DebugStrings[i] : "";
                snprintf(piece, sizeof piece, "\"");
                break;
            }
            default: piece[0] = 0; break;
            }
            text += piece;
        } else if (op & 0x20) {
            // Branch offsets count 4-byte words from the branch itself: offset -3 at 0x20 shows
            // 0x14.
            snprintf(piece, sizeof piece, "0x%08x", (unsigned)(pc + VM_BranchOffset(word) * 4));
            text += piece;
        }
        text += "\n";
        output(text.c_str(), context);
        // The step uses the full operand size from VM_OperandSizes, not the size that was
        // shortened for printing.
        pc += 4 + ((word & VM_FLAG_OPERAND) ? VM_OperandSizes[t1] : 0);
    }
}
