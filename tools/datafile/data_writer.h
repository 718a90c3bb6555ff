// Writes game data files: FORM, chunks, absolute offsets patched when the layout is known.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter {
public:
    DataFileWriter();
    void BeginChunk(const char* tag);
    void EndChunk();
    uint32_t Pos() const { return (uint32_t)bytes_.size(); }
    void U32(uint32_t v);
    void I32(int32_t v) { U32((uint32_t)v); }
    void F32(float f);
    void Bytes(const void* data, size_t size);
    // A u32 holding the absolute offset of the text (stored once, after the chunks).
    void String(const std::string& text);
    // A text of the string table only (no offset written here); its index in STRG. Texts added
    // before any String() take the first indexes.
    uint32_t TableString(const std::string& text);
    // A u32 to be filled later; returns its position.
    size_t Placeholder();
    void Patch(size_t placeholder, uint32_t value);
    uint32_t At(size_t position) const;
    void PatchHere(size_t placeholder) { Patch(placeholder, Pos()); }
    // Lays out the texts and returns the whole file.
    std::vector<uint8_t> Finish();

private:
    std::vector<uint8_t> bytes_;
    size_t chunkStart_ = 0;
    bool inChunk_ = false;
    std::vector<std::string> strings_;
    std::vector<std::pair<size_t, size_t>> stringRefs_;  // (position, string index)
};

// Writes the file through a temporary name so a failure never leaves half a file.
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

}  // namespace datafile
