/*
 * Finds the uniforms, samplers and vertex inputs that GLSL sources declare and writes the shaders
 * into the SHDR chunk. WriteShaders calls Shader_Reflect for each shader; that runs one
 * StageReader per stage over the tokens of Tokenize and then merges the stages into one program.
 * Shader_BuildBlob packs each stage's tables, names and source into a block of bytes whose offsets
 * count from its own start. If a stage cannot be used, the error text takes the place of its blob.
 * The blobs are held back until all shader entries are written, then patched in.
 */
#include "shader_writer.h"

#include <cctype>
#include <cstring>
#include <map>

#include "data_writer.h"

namespace datafile {
namespace {

// The line is the one the token stands on and serves error messages. No token made by Tokenize has
// empty text, so an empty text can mark the end.
struct Token {
    std::string text;
    int line;
};

// Comments and preprocessor lines out, then identifiers, numbers and single punctuation marks.
std::vector<Token> Tokenize(const std::string& source) {
    std::vector<Token> out;
    int line = 1;
    // Stays true through spaces and comments until the first token of a line, so an indented #
    // still starts a directive.
    bool lineStart = true;
    size_t i = 0, n = source.size();
    while (i < n) {
        char c = source[i];
        if (c == '\n') {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && source[i + 1] == '/') {
            while (i < n && source[i] != '\n') ++i;
            // The newline is left in place for the main loop, which counts it and starts a new
            // line.
            continue;
        }
        if (c == '/' && i + 1 < n && source[i + 1] == '*') {
            i += 2;
            while (i + 1 < n && !(source[i] == '*' && source[i + 1] == '/')) {
                if (source[i] == '\n') ++line;
                ++i;
            }
            // Steps over the closing mark. An unclosed comment moves past the end here, which ends
            // the main loop.
            i += 2;
            continue;
        }
        if (isspace((unsigned char)c)) {
            ++i;
            continue;
        }
        if (c == '#' && lineStart) {
            // A directive runs to the end of its line (continuations included).
            while (i < n && source[i] != '\n') {
                // Stepping over the backslash here and the newline below keeps the loop from
                // seeing the end of the line, so the directive goes on with the next one.
                if (source[i] == '\\' && i + 1 < n && source[i + 1] == '\n') {
                    ++line;
                    ++i;
                }
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (isalpha((unsigned char)c) || c == '_') {
            size_t start = i;
            while (i < n && (isalnum((unsigned char)source[i]) || source[i] == '_')) ++i;
            out.push_back({source.substr(start, i - start), line});
        } else if (isdigit((unsigned char)c)) {
            // Takes letters and dots as well, so 1.0e3 and 0x1F are one token each, while 1e-3
            // becomes three. That is enough, as the reader only interprets array sizes.
            size_t start = i;
            while (i < n && (isalnum((unsigned char)source[i]) || source[i] == '.')) ++i;
            out.push_back({source.substr(start, i - start), line});
        } else {
            out.push_back({std::string(1, c), line});
            ++i;
        }
    }
    return out;
}

// Size and align are in bytes. They differ for vec3, which takes 12 bytes but starts at a multiple
// of 16. For vectors, columns is the number of components and rows is 1.
struct TypeInfo {
    uint32_t size, align, kind, columns, rows;
};

// Knows just the types listed here. For others it returns false and leaves *t as it was, which
// makes Block reject the member.
bool TypeOf(const std::string& name, TypeInfo* t) {
    static const std::map<std::string, TypeInfo> types = {
        {"float", {4, 4, 1, 1, 1}},   {"vec2", {8, 8, 1, 2, 1}},    {"vec3", {12, 16, 1, 3, 1}},
        {"vec4", {16, 16, 1, 4, 1}},  {"int", {4, 4, 2, 1, 1}},     {"ivec2", {8, 8, 2, 2, 1}},
        {"ivec3", {12, 16, 2, 3, 1}}, {"ivec4", {16, 16, 2, 4, 1}}, {"mat4", {64, 16, 5, 4, 4}},
    };
    auto it = types.find(name);
    if (it == types.end()) return false;
    *t = it->second;
    return true;
}

// Relies on integer division: 17 with 16 gives 32 / 16 * 16 = 32, and 16 stays 16. The alignment
// must not be 0.
uint32_t RoundUp(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }

bool IsInputName(const std::string& name, std::string* semantic, uint32_t* index) {
    if (name == "in_Position") *semantic = "POSITION", *index = 0;
    else if (name == "in_Colour") *semantic = "COLOR", *index = 0;
    else if (name == "in_Normal") *semantic = "NORMAL", *index = 0;
    else if (name.rfind("in_TextureCoord", 0) == 0) {
        // What follows the 15 letters of the prefix is the index: none means 0, and
        // in_TextureCoord12 gives 12. More than two characters or a non-digit makes the name
        // invalid.
        std::string digits = name.substr(15);
        if (digits.empty()) digits = "0";
        if (digits.size() > 2) return false;
        for (char c : digits)
            if (!isdigit((unsigned char)c)) return false;
        *semantic = "TEXCOORD";
        *index = (uint32_t)atoi(digits.c_str());
    } else {
        return false;
    }
    return true;
}

// Walks the tokens of one stage with the cursor pos_. Statement picks the declarations that matter
// and skips the rest; the methods look ahead with At and Is and move pos_ once they know what they
// have. Results go straight to the objects given to Read.
class StageReader {
public:
    StageReader(const std::string& source, const std::string& file, bool vertex)
        : tokens_(Tokenize(source)), file_(file), vertex_(vertex) {}

    // Meant for one call per reader, since pos_ is not set back. On failure info and samplers keep
    // what was found before the error.
    bool Read(ShaderStageInfo* info, std::vector<ShaderSamplerInfo>* samplers, std::string* error) {
        info_ = info;
        samplers_ = samplers;
        error_ = error;
        while (pos_ < tokens_.size()) {
            if (!Statement()) return false;
        }
        return true;
    }

private:
    // Returns false so that a caller can report and leave in one statement.
    bool Fail(int line, const std::string& what) {
        *error_ = file_ + ":" + std::to_string(line) + ": " + what;
        return false;
    }
    // A position past the end yields an empty token, so looking several tokens ahead needs no
    // range check. Its line is 0.
    const Token& At(size_t k) const {
        static const Token end{"", 0};
        return k < tokens_.size() ? tokens_[k] : end;
    }
    bool Is(size_t k, const char* text) const { return At(k).text == text; }
    int Line() const { return At(pos_ < tokens_.size() ? pos_ : tokens_.size() - 1).line; }

    // Skips to the end of the statement: a ';' at depth 0, or a closing brace that ends a body.
    void SkipStatement() {
        // Semicolons inside brackets do not count, so a for header or a function body is passed as
        // a whole. A struct ends at its brace and takes the semicolon behind it along. Each pass
        // consumes a token, which lets the loop in Read come to an end.
        int depth = 0;
        while (pos_ < tokens_.size()) {
            const std::string& t = tokens_[pos_++].text;
            if (t == "{" || t == "(" || t == "[") ++depth;
            else if (t == ")" || t == "]") --depth;
            else if (t == "}") {
                if (--depth <= 0) {
                    if (Is(pos_, ";")) ++pos_;
                    return;
                }
            } else if (t == ";" && depth == 0) return;
        }
    }

    bool Statement() {
        size_t start = pos_;
        bool std140 = false;
        if (Is(pos_, "layout")) {
            // layout ( qualifiers )
            size_t k = pos_ + 1;
            if (!Is(k, "(")) return Fail(At(pos_).line, "layout without qualifiers");
            for (++k; k < tokens_.size() && !Is(k, ")"); ++k)
                if (Is(k, "std140")) std140 = true;
            // Moves past the closing parenthesis. Without std140 among the qualifiers the flag
            // stays false, as in layout(location = 0).
            pos_ = k + 1;
        }
        if (Is(pos_, "uniform")) return Uniform(std140, At(start).line);
        // Only the vertex stage's inputs are recorded; in the fragment stage an in declaration is
        // skipped like any other statement.
        if (Is(pos_, "in") && vertex_) return Input();
        // Goes back to the start, layout included, so that SkipStatement sees matching
        // parentheses.
        pos_ = start;
        SkipStatement();
        return true;
    }

    bool Uniform(bool std140, int line) {
        ++pos_;
        // A name followed by a brace is a block; otherwise the two tokens are a type and a name.
        if (Is(pos_ + 1, "{")) {
            if (!std140) return Fail(line, "uniform block " + At(pos_).text + " must be layout(std140)");
            return Block();
        }
        std::string type = At(pos_).text, name = At(pos_ + 1).text;
        if (type == "sampler2D") {
            if (!Is(pos_ + 2, ";")) return Fail(At(pos_).line, "one sampler2D per declaration: " + name);
            pos_ += 3;
            // The list holds this stage's samplers; a repeated name adds no second record. Equal
            // names across the stages are matched later in Shader_Reflect.
            for (const ShaderSamplerInfo& s : *samplers_)
                if (s.name == name) return true;   // the other stage's declaration of the same sampler
            if (samplers_->size() >= 8) return Fail(line, "more than 8 samplers");
            // Slot 0 is provisional, as the units are numbered over the whole program in
            // Shader_Reflect.
            samplers_->push_back({name, 0});
            return true;
        }
        return Fail(line, "uniform " + name + " must be inside a layout(std140) uniform block");
    }

    // Works out the std140 layout: offset is the first free byte after the members so far, and
    // each member is moved up to its own alignment. Members are gathered locally and reach info_
    // only when the whole block has been accepted.
    bool Block() {
        ShaderBlockInfo block;
        block.name = At(pos_).text;
        int line = At(pos_).line;
        pos_ += 2;
        std::vector<ShaderUniformInfo> members;
        uint32_t offset = 0;
        while (pos_ < tokens_.size() && !Is(pos_, "}")) {
            TypeInfo t;
            const Token& type = At(pos_);
            if (!TypeOf(type.text, &t))
                return Fail(type.line, "type " + type.text + " is not float, int, vecN, ivecN or mat4");
            ++pos_;
            // One pass per name, so a declaration like float a, b[2]; gives two uniforms of the
            // same type.
            for (;;) {
                const Token& name = At(pos_);
                if (name.text.empty() || !(isalpha((unsigned char)name.text[0]) || name.text[0] == '_'))
                    return Fail(name.line, "member name expected in block " + block.name);
                ++pos_;
                // 0 marks a plain member, which keeps it apart from an array of one element.
                uint32_t count = 0;
                if (Is(pos_, "[")) {
                    const Token& n = At(pos_ + 1);
                    char* end = nullptr;
                    long v = strtol(n.text.c_str(), &end, 10);
                    // Checking *end refuses trailing characters such as 4u. A macro name fails as
                    // well, since Tokenize drops the directives that define it.
                    if (n.text.empty() || *end || v < 1 || v > 4096 || !Is(pos_ + 2, "]"))
                        return Fail(n.line, "array size of " + name.text + " must be a number from 1 to 4096");
                    count = (uint32_t)v;
                    pos_ += 3;
                }
                ShaderUniformInfo u;
                u.name = name.text;
                u.kind = t.kind;
                u.columns = t.columns;
                u.rows = t.rows;
                u.elements = count;
                // Array elements start at multiples of 16. For float a; vec3 b; float c; float
                // d[3]; the offsets are 0, 16, 28 and 32. The stride of d is 16, so its size is 2
                // * 16 + 4 = 36, yet the next free byte is 32 + 48 = 80.
                uint32_t align = count ? 16 : t.align;
                uint32_t stride = RoundUp(t.size, 16);
                u.offset = offset = RoundUp(offset, align);
                // An array's last element ends the uniform; the registers after it are not its own.
                u.size = count ? stride * (count - 1) + t.size : t.size;
                offset += count ? stride * count : t.size;
                members.push_back(u);
                if (Is(pos_, ",")) {
                    ++pos_;
                    continue;
                }
                if (!Is(pos_, ";")) return Fail(At(pos_).line, "';' expected after " + name.text);
                ++pos_;
                break;
            }
        }
        if (!Is(pos_, "}")) return Fail(line, "block " + block.name + " is not closed");
        ++pos_;
        if (!Is(pos_, ";")) return Fail(At(pos_).line, "block " + block.name + " must end with ';' (no instance name)");
        ++pos_;
        // The block's size is a multiple of 16 too: a single float makes 16 bytes. A size of 0 can
        // therefore only mean that there are no members.
        block.size = RoundUp(offset, 16);
        if (block.size == 0) return Fail(line, "block " + block.name + " is empty");
        if (info_->blocks.size() >= 8) return Fail(line, "more than 8 uniform blocks");
        // Blocks are numbered in order of declaration within the stage; Shader_Reflect may number
        // the fragment stage's again.
        block.slot = (uint32_t)info_->blocks.size();
        uint32_t index = block.slot;
        info_->blocks.push_back(block);
        for (ShaderUniformInfo& u : members) {
            u.block = index;
            info_->uniforms.push_back(u);
        }
        return true;
    }

    bool Input() {
        int line = At(pos_).line;
        std::string type = At(pos_ + 1).text, name = At(pos_ + 2).text;
        if (!Is(pos_ + 3, ";")) return Fail(line, "one vertex input per declaration");
        // A declaration is exactly four tokens: in, type, name and semicolon. An array or a second
        // name has been refused above.
        pos_ += 4;
        ShaderInputInfo in;
        in.variable = name;
        if (!IsInputName(name, &in.semantic, &in.index))
            return Fail(line, "vertex input " + name + " is not in_Position, in_Colour, in_Normal or in_TextureCoordN");
        info_->inputs.push_back(in);
        return true;
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
    std::string file_;
    bool vertex_;
    ShaderStageInfo* info_ = nullptr;
    std::vector<ShaderSamplerInfo>* samplers_ = nullptr;
    std::string* error_ = nullptr;
};

// Overwrites four bytes in the machine's byte order. The vector must already reach at + 4; Push
// makes that room first.
void Put(std::vector<uint8_t>& b, size_t at, uint32_t v) { memcpy(b.data() + at, &v, 4); }
void Push(std::vector<uint8_t>& b, uint32_t v) {
    b.resize(b.size() + 4);
    Put(b, b.size() - 4, v);
}
}  // namespace

// Reads both stages and then divides blocks and samplers so that the program has each of them
// once. The vertex stage is read first, so its error is the one reported if both are wrong. After
// a false return the outputs may be partly filled.
bool Shader_Reflect(const ShaderDesc& shader, ShaderStageInfo* vertex, ShaderStageInfo* fragment, std::string* error) {
    *vertex = ShaderStageInfo{};
    *fragment = ShaderStageInfo{};
    std::vector<ShaderSamplerInfo> vertexSamplers, fragmentSamplers;
    if (!StageReader(shader.vertex, shader.vertexFile, true).Read(vertex, &vertexSamplers, error)) return false;
    if (!StageReader(shader.fragment, shader.fragmentFile, false).Read(fragment, &fragmentSamplers, error))
        return false;
    // One linked program: a block declared by both stages is the vertex stage's.
    ShaderStageInfo kept;
    for (size_t b = 0; b < fragment->blocks.size(); ++b) {
        bool shared = false;
        for (const ShaderBlockInfo& v : vertex->blocks) shared = shared || v.name == fragment->blocks[b].name;
        if (shared) continue;
        // Blocks that stay get new numbers without gaps, and their uniforms must follow. If the
        // fragment stage has Shared as 0 and Light as 1 and the vertex stage also declares Shared,
        // Light becomes 0 with its uniforms. The blocks are matched by name alone.
        uint32_t index = (uint32_t)kept.blocks.size();
        kept.blocks.push_back(fragment->blocks[b]);
        kept.blocks.back().slot = index;
        for (ShaderUniformInfo u : fragment->uniforms)
            if (u.block == b) {
                u.block = index;
                kept.uniforms.push_back(u);
            }
    }
    fragment->blocks = kept.blocks;
    fragment->uniforms = kept.uniforms;
    // Texture units over the program, the base texture on unit 0.
    std::vector<ShaderSamplerInfo> all;
    // The two passes put the base texture first and keep the declared order for the others.
    // Without a base texture, unit 0 goes to the next sampler.
    for (const ShaderSamplerInfo& s : fragmentSamplers)
        if (s.name == "tz_BaseTexture") all.push_back(s);
    for (const ShaderSamplerInfo& s : fragmentSamplers)
        if (s.name != "tz_BaseTexture") all.push_back(s);
    for (const ShaderSamplerInfo& s : vertexSamplers) {
        bool seen = false;
        for (const ShaderSamplerInfo& a : all) seen = seen || a.name == s.name;
        if (!seen) all.push_back(s);
    }
    // Each stage was limited to 8 by itself, but both together can still have more.
    if (all.size() > 8) {
        *error = shader.fragmentFile + ":1: more than 8 samplers in the program";
        return false;
    }
    // A sampler is recorded in one stage only, the vertex stage if that declares it. With mask and
    // tz_BaseTexture in the fragment stage and heights and mask in the vertex stage, the units are
    // tz_BaseTexture 0, mask 1, heights 2; the last two go to the vertex stage.
    for (size_t i = 0; i < all.size(); ++i) {
        all[i].slot = (uint32_t)i;
        bool inVertex = false;
        for (const ShaderSamplerInfo& s : vertexSamplers) inVertex = inVertex || s.name == all[i].name;
        (inVertex ? vertex : fragment)->samplers.push_back(all[i]);
    }
    return true;
}

std::vector<uint8_t> Shader_BuildBlob(const ShaderStageInfo& info, const std::string& code) {
    // The head is 13 words: counts at bytes 4 to 20, the code length at 24, table offsets at 28 to
    // 44 and the code offset at 48. Offsets are filled in as each part's place becomes known.
    std::vector<uint8_t> b(52, 0);
    std::vector<std::pair<size_t, std::string>> names;   // (position of the name word, text)
    Put(b, 0, 1);
    Put(b, 4, (uint32_t)info.blocks.size());
    Put(b, 8, (uint32_t)info.uniforms.size());
    Put(b, 12, (uint32_t)info.samplers.size());
    Put(b, 16, 0);
    Put(b, 20, (uint32_t)info.inputs.size());
    Put(b, 24, (uint32_t)code.size());
    Put(b, 28, (uint32_t)b.size());
    for (const ShaderBlockInfo& k : info.blocks) {
        // The position is noted before the push, so it is that of the name word. The word stays 0
        // until the names are placed behind the tables.
        names.push_back({b.size(), k.name});
        Push(b, 0);
        Push(b, k.slot);
        Push(b, 0);
        Push(b, 0);
        Push(b, k.size);
    }
    // Each table begins where the one before ended. One block of 20 bytes puts the uniforms at 52
    // + 20 = 72, and two uniforms of 32 bytes put the samplers at 136.
    Put(b, 32, (uint32_t)b.size());
    for (const ShaderUniformInfo& u : info.uniforms) {
        names.push_back({b.size(), u.name});
        Push(b, 0);
        for (uint32_t v : {u.block, u.offset, u.size, u.kind, u.columns, u.rows, u.elements}) Push(b, v);
    }
    Put(b, 36, (uint32_t)b.size());
    for (const ShaderSamplerInfo& s : info.samplers) {
        names.push_back({b.size(), s.name});
        Push(b, 0);
        Push(b, s.slot);
        Push(b, 0);
    }
    Put(b, 40, 0);
    Put(b, 44, (uint32_t)b.size());
    for (const ShaderInputInfo& in : info.inputs) {
        // The blob stores the semantic, while WriteShaders writes the variable's name into the
        // shader entry; both lists keep the order of info.inputs.
        names.push_back({b.size(), in.semantic});
        Push(b, 0);
        Push(b, in.index);
        Push(b, 0);
        Push(b, 0);
        Push(b, 0);
    }
    for (const auto& n : names) {
        // The offset has to be taken before the text is appended, because it is the current end of
        // the blob. Each name closes with a zero byte.
        Put(b, n.first, (uint32_t)b.size());
        b.insert(b.end(), n.second.begin(), n.second.end());
        b.push_back(0);
    }
    while (b.size() % 4) b.push_back(0);
    Put(b, 48, (uint32_t)b.size());
    b.insert(b.end(), code.begin(), code.end());
    // This closing zero is not part of the code length stored in the head.
    b.push_back(0);
    while (b.size() % 4) b.push_back(0);
    return b;
}

void WriteShaders(DataFileWriter& w, const std::vector<ShaderDesc>& shaders) {
    w.BeginChunk("SHDR");
    w.U32((uint32_t)shaders.size());
    std::vector<size_t> entryOffsets;
    for (size_t i = 0; i < shaders.size(); ++i) entryOffsets.push_back(w.Placeholder());
    struct Pending { size_t vertexWord, pixelWord; std::vector<uint8_t> vertex, pixel; };
    // Holds the finished bytes together with the slots that must point at them until all entries
    // are written.
    std::vector<Pending> pending;
    for (size_t i = 0; i < shaders.size(); ++i) {
        const ShaderDesc& s = shaders[i];
        ShaderStageInfo vertex, fragment;
        std::string error;
        int failed = s.failedStage;
        std::string failure = s.failure;
        // Reading is tried only when the description brings no failure of its own. A failure found
        // here is stored under the vertex stage, whichever stage it came from; its text names the
        // file and line.
        if (failed < 0 && !Shader_Reflect(s, &vertex, &fragment, &error)) {
            failed = 0;
            failure = error;
        }
        w.PatchHere(entryOffsets[i]);
        w.String(s.name);
        // Clears the top bit, so only the lower 31 bits of the type are written.
        w.U32((uint32_t)s.type & 0x7fffffffu);
        for (int k = 0; k < 6; ++k) w.U32(0);
        Pending p;
        p.vertexWord = w.Placeholder();
        p.pixelWord = w.Placeholder();
        // A failed shader gets its message, zero-terminated, in one stage. The other stage's bytes
        // stay empty.
        if (failed == 0) {
            p.vertex.assign(failure.begin(), failure.end());
            p.vertex.push_back(0);
        } else if (failed == 1) {
            p.pixel.assign(failure.begin(), failure.end());
            p.pixel.push_back(0);
        } else {
            p.vertex = Shader_BuildBlob(vertex, s.vertex);
            p.pixel = Shader_BuildBlob(fragment, s.fragment);
        }
        // A failed shader has a count of 0 and no names after it.
        w.U32(failed < 0 ? (uint32_t)vertex.inputs.size() : 0);
        if (failed < 0)
            for (const ShaderInputInfo& in : vertex.inputs) w.String(in.variable);
        pending.push_back(std::move(p));
    }
    for (Pending& p : pending) {
        for (int stage = 0; stage < 2; ++stage) {
            std::vector<uint8_t>& bytes = stage == 0 ? p.vertex : p.pixel;
            // Skips the stage without bytes, whose slot then stays unpatched.
            if (bytes.empty()) continue;
            // Padding comes before the patch, so the slot points at the blob itself. Starting at a
            // multiple of 4 also keeps the words in the blob's tables aligned within the file.
            while (w.Pos() % 4) {
                uint8_t zero = 0;
                w.Bytes(&zero, 1);
            }
            w.Patch(stage == 0 ? p.vertexWord : p.pixelWord, w.Pos());
            w.Bytes(bytes.data(), bytes.size());
        }
    }
    w.EndChunk();
}

}  // namespace datafile
