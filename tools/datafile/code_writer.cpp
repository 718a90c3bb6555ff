#include "code_writer.h"

#include <cstring>

namespace datafile {

namespace {

bool NewFormat(const GameDesc& game) { return game.bytecodeVersion > 14; }

// Links the occurrences of one name: each instruction's operand holds the distance to the next
// one (its whole word for functions, the low bits for variables), and the first one's address
// goes into the record.
uint32_t Chain(DataFileWriter& w, const std::vector<uint32_t>& code, const std::vector<CodeRef>& refs, bool variable,
               bool newFormat) {
    std::vector<uint32_t> at;
    for (const CodeRef& r : refs)
        if (r.entry >= 0 && (size_t)r.entry < code.size()) at.push_back(code[(size_t)r.entry] + (uint32_t)r.offset);
    for (size_t i = 0; i < at.size(); ++i) {
        uint32_t distance = i + 1 < at.size() ? at[i + 1] - at[i] : 0;
        size_t operand = at[i] + 4;
        if (!variable) {
            w.Patch(operand, distance);
        } else {
            uint32_t mask = newFormat ? 0x0FFFFFFFu : 0x1FFFFFFFu;
            w.Patch(operand, (w.At(operand) & ~mask) | (distance & mask));
        }
    }
    return at.empty() ? 0 : at[0];
}

}  // namespace

void WriteBytecode(DataFileWriter& w, const GameDesc& game) {
    if (game.code.empty()) return;
    bool nf = NewFormat(game);
    std::vector<uint32_t> codeAt(game.code.size(), 0);
    w.BeginChunk("CODE");
    w.U32((uint32_t)game.code.size());
    std::vector<size_t> slots;
    for (size_t i = 0; i < game.code.size(); ++i) slots.push_back(w.Placeholder());
    if (nf) {
        std::vector<size_t> relative(game.code.size(), 0), records(game.code.size(), 0);
        for (size_t i = 0; i < game.code.size(); ++i) {
            const CodeDesc& c = game.code[i];
            if (!c.present) continue;
            w.PatchHere(slots[i]);
            records[i] = w.Pos();
            const CodeDesc& owner = c.sharesWith >= 0 ? game.code[(size_t)c.sharesWith] : c;
            w.String(c.name);
            w.U32((uint32_t)owner.code.size());
            uint32_t argWord = ((uint32_t)c.argCount & 0x1fff) | ((uint32_t)c.flags << 13);
            w.U32(((uint32_t)c.localCount & 0xffff) | (argWord << 16));
            relative[i] = w.Placeholder();
            w.U32(c.sharesWith >= 0 ? (uint32_t)c.entryOffset : 0);
        }
        for (size_t i = 0; i < game.code.size(); ++i) {
            const CodeDesc& c = game.code[i];
            if (!c.present || c.sharesWith >= 0) continue;
            codeAt[i] = w.Pos();
            w.Bytes(c.code.data(), c.code.size());
        }
        for (size_t i = 0; i < game.code.size(); ++i) {
            const CodeDesc& c = game.code[i];
            if (!c.present) continue;
            if (c.sharesWith >= 0) codeAt[i] = codeAt[(size_t)c.sharesWith];
            w.Patch(relative[i], codeAt[i] - (uint32_t)(records[i] + 12));
        }
    } else {
        for (size_t i = 0; i < game.code.size(); ++i) {
            const CodeDesc& c = game.code[i];
            if (!c.present) continue;
            w.PatchHere(slots[i]);
            w.String(c.name);
            w.U32((uint32_t)c.code.size());
            codeAt[i] = w.Pos();
            w.Bytes(c.code.data(), c.code.size());
        }
    }
    w.EndChunk();

    w.BeginChunk("VARI");
    size_t start = w.Pos();
    if (nf) {
        w.I32(game.variableGlobals);
        w.I32(game.variableInstances);
        w.I32(game.variableLocals);
    }
    for (const VariableDesc& v : game.variables) {
        w.String(v.name);
        if (nf) {
            w.I32(v.kind);
            w.I32(v.id);
        }
        w.U32((uint32_t)v.occurrences.size());
        w.U32(Chain(w, codeAt, v.occurrences, true, nf));
    }
    // The reader wants a body of 32 bytes at least; a zero name ends the records.
    while (nf && w.Pos() - start < 32) w.U32(0);
    w.EndChunk();

    w.BeginChunk("FUNC");
    if (nf) w.U32((uint32_t)game.functions.size());
    for (const FunctionDesc& f : game.functions) {
        w.String(f.name);
        w.U32((uint32_t)f.occurrences.size());
        w.U32(Chain(w, codeAt, f.occurrences, false, nf));
    }
    if (nf) {
        w.U32((uint32_t)game.localNames.size());
        for (const LocalNamesDesc& l : game.localNames) {
            w.String(l.script);
            w.U32((uint32_t)l.names.size());
            for (const std::string& n : l.names) w.String(n);
        }
    }
    w.EndChunk();
}

void WriteLanguages(DataFileWriter& w, const GameDesc& game) {
    if (game.languages.empty() && game.languageEntries.empty()) return;
    w.BeginChunk("LANG");
    w.U32(1);
    w.U32((uint32_t)game.languages.size());
    w.U32((uint32_t)game.languageEntries.size());
    for (const std::string& e : game.languageEntries) w.String(e);
    for (const LanguageDesc& l : game.languages) {
        w.String(l.name);
        w.String(l.region);
        for (size_t e = 0; e < game.languageEntries.size(); ++e) w.String(e < l.texts.size() ? l.texts[e] : "");
    }
    w.EndChunk();
}

}  // namespace datafile
