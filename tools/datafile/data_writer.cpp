#include "data_writer.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace datafile {

DataFileWriter::DataFileWriter() {
    Bytes("FORM", 4);
    U32(0);
}

void DataFileWriter::BeginChunk(const char* tag) {
    Bytes(tag, 4);
    chunkStart_ = bytes_.size();
    U32(0);
    inChunk_ = true;
}

void DataFileWriter::EndChunk() {
    Patch(chunkStart_, (uint32_t)(bytes_.size() - chunkStart_ - 4));
    inChunk_ = false;
}

void DataFileWriter::U32(uint32_t v) { Bytes(&v, 4); }

void DataFileWriter::F32(float f) {
    uint32_t u;
    memcpy(&u, &f, 4);
    U32(u);
}

void DataFileWriter::Bytes(const void* data, size_t size) {
    if (size == 0) return;
    const size_t at = bytes_.size();
    bytes_.resize(at + size);
    memcpy(bytes_.data() + at, data, size);
}

void DataFileWriter::String(const std::string& text) {
    stringRefs_.push_back({bytes_.size(), strings_.size()});
    strings_.push_back(text);
    U32(0);
}

uint32_t DataFileWriter::TableString(const std::string& text) {
    strings_.push_back(text);
    return (uint32_t)strings_.size() - 1;
}

uint32_t DataFileWriter::At(size_t position) const {
    uint32_t v;
    memcpy(&v, bytes_.data() + position, 4);
    return v;
}

size_t DataFileWriter::Placeholder() {
    size_t at = bytes_.size();
    U32(0);
    return at;
}

void DataFileWriter::Patch(size_t placeholder, uint32_t value) { memcpy(bytes_.data() + placeholder, &value, 4); }

std::vector<uint8_t> DataFileWriter::Finish() {
    if (!strings_.empty()) {
        BeginChunk("STRG");
        U32((uint32_t)strings_.size());
        std::vector<size_t> table;
        for (size_t i = 0; i < strings_.size(); ++i) table.push_back(Placeholder());
        std::unordered_map<std::string, uint32_t> placed;
        std::vector<uint32_t> offsets(strings_.size());
        for (size_t i = 0; i < strings_.size(); ++i) {
            auto it = placed.find(strings_[i]);
            if (it != placed.end()) {
                offsets[i] = it->second;
            } else {
                // Each text is preceded by its length, as the string table stores it.
                U32((uint32_t)strings_[i].size());
                offsets[i] = Pos();
                Bytes(strings_[i].c_str(), strings_[i].size() + 1);
                placed[strings_[i]] = offsets[i];
            }
            // The string table points at each text's length word; names elsewhere point at the text.
            Patch(table[i], offsets[i] - 4);
        }
        while (bytes_.size() % 4) bytes_.push_back(0);
        EndChunk();
        for (auto& [pos, index] : stringRefs_) Patch(pos, offsets[index]);
    }
    Patch(4, (uint32_t)(bytes_.size() - 8));
    return bytes_;
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::string tmp = path + ".tmp";
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot write " + tmp;
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (fclose(f) == 0) && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        remove(tmp.c_str());
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace datafile
