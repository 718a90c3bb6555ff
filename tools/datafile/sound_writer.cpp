/*
 * Writes sounds both into the SOND, AGRP and AUDO chunks of the data file and into separate files
 * beside it. A sound's bytes go one of three ways: into AUDO for group 0, into an audio-group file
 * for a higher group, or into a file of their own when the sound is streamed. A SOND record finds
 * its bytes by group and index, so the index pass and both data writers must pick the same sounds
 * in the same order. The standalone images are built in memory, with their sizes either computed
 * beforehand or patched in at the end.
 */
#include "sound_writer.h"

#include <cstring>

#include "data_writer.h"

namespace datafile {

namespace {

// The audio file index of every sound: its place among the sounds of its group.
std::vector<int> AudioFileIndexes(const std::vector<SoundDesc>& sounds) {
    // -1 stays for absent and streamed sounds, which take no place in any group.
    std::vector<int> index(sounds.size(), -1);
    std::vector<int> next;
    for (size_t i = 0; i < sounds.size(); ++i) {
        if (!sounds[i].present || !sounds[i].stream.empty()) continue;
        // A negative group counts as group 0, matching the group <= 0 test that fills AUDO. Sounds
        // in groups 0, 1, 0, 1 get the indexes 0, 0, 1, 1.
        int g = sounds[i].group < 0 ? 0 : sounds[i].group;
        if ((size_t)g >= next.size()) next.resize((size_t)g + 1, 0);
        index[i] = next[(size_t)g]++;
    }
    return index;
}

// Overwrites four bytes that must already exist; the vector is not grown here.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) { memcpy(out.data() + at, &v, 4); }
void Append32(std::vector<uint8_t>& out, uint32_t v) {
    out.resize(out.size() + 4);
    Put32(out, out.size() - 4, v);
}
// The bytes grown onto the end and copied in, as Append32 does.
void AppendBytes(std::vector<uint8_t>& out, const void* bytes, size_t size) {
    // An empty source may hand over a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size == 0) return;
    out.resize(out.size() + size);
    memcpy(out.data() + out.size() - size, bytes, size);
}
// A chunk's or a header's tag of four letters.
void AppendTag(std::vector<uint8_t>& out, const char* tag) { AppendBytes(out, tag, 4); }

}  // namespace

void WriteSoundChunks(DataFileWriter& w, const std::vector<SoundDesc>& sounds, const std::vector<std::string>& groups) {
    std::vector<int> fileIndex = AudioFileIndexes(sounds);
    w.BeginChunk("SOND");
    w.U32((uint32_t)sounds.size());
    std::vector<size_t> slots;
    for (size_t i = 0; i < sounds.size(); ++i) slots.push_back(w.Placeholder());
    for (size_t i = 0; i < sounds.size(); ++i) {
        const SoundDesc& s = sounds[i];
        // The slot of an absent sound is never patched, but it still counts, so later sounds keep
        // their index.
        if (!s.present) continue;
        w.PatchHere(slots[i]);
        w.String(s.name);
        w.I32(s.kind);
        w.String(s.extension);
        w.String(s.fileName.empty() ? s.name + s.extension : s.fileName);
        w.I32(s.effects);
        w.F32(s.volume);
        w.F32(s.pan);
        w.I32(s.group);
        w.I32(fileIndex[i]);
    }
    w.EndChunk();

    if (!groups.empty()) {
        w.BeginChunk("AGRP");
        w.U32((uint32_t)groups.size());
        std::vector<size_t> entries;
        for (size_t i = 0; i < groups.size(); ++i) entries.push_back(w.Placeholder());
        for (size_t i = 0; i < groups.size(); ++i) {
            w.PatchHere(entries[i]);
            w.String(groups[i]);
        }
        w.EndChunk();
    }

    w.BeginChunk("AUDO");
    std::vector<const SoundDesc*> own;
    // Walks the sounds in the order AudioFileIndexes counted them, so entry n here is the sound
    // whose index is n.
    for (const SoundDesc& s : sounds)
        if (s.present && s.stream.empty() && s.group <= 0) own.push_back(&s);
    w.U32((uint32_t)own.size());
    std::vector<size_t> offsets;
    for (size_t i = 0; i < own.size(); ++i) offsets.push_back(w.Placeholder());
    for (size_t i = 0; i < own.size(); ++i) {
        w.PatchHere(offsets[i]);
        w.U32((uint32_t)own[i]->data.size());
        w.Bytes(own[i]->data.data(), own[i]->data.size());
    }
    w.EndChunk();
}

// The header takes 16 bytes, the count 4, then comes the offset table. With members of 10 and 4
// bytes the table starts at 20 and the entries at 28 and 42; the file is 50 bytes, so AUDO's size
// is 34 and FORM's 42.
std::vector<uint8_t> AudioGroupFile(const std::vector<SoundDesc>& sounds, int group) {
    std::vector<const SoundDesc*> members;
    for (const SoundDesc& s : sounds)
        if (s.present && s.stream.empty() && s.group == group) members.push_back(&s);
    std::vector<uint8_t> out;
    AppendTag(out, "FORM");
    Append32(out, 0);
    AppendTag(out, "AUDO");
    Append32(out, 0);
    const size_t chunkStart = out.size();
    Append32(out, (uint32_t)members.size());
    const size_t table = out.size();
    out.resize(out.size() + members.size() * 4);
    for (size_t i = 0; i < members.size(); ++i) {
        // The offset is taken before the entry is appended, so it points at the length in front of
        // the data.
        Put32(out, table + i * 4, (uint32_t)out.size());
        Append32(out, (uint32_t)members[i]->data.size());
        AppendBytes(out, members[i]->data.data(), members[i]->data.size());
    }
    Put32(out, 12, (uint32_t)(out.size() - chunkStart));
    Put32(out, 4, (uint32_t)(out.size() - 8));
    return out;
}

bool WriteAudioGroupFiles(const std::vector<SoundDesc>& sounds, const std::vector<std::string>& groups,
                          const std::string& folder, std::string* error) {
    // Starts at 1 because group 0 lies in AUDO. The first failure ends the loop, and files written
    // before it remain.
    for (size_t g = 1; g < groups.size(); ++g) {
        std::string path = folder + "/audiogroup" + std::to_string(g) + ".dat";
        if (!WriteFileAtomic(path, AudioGroupFile(sounds, (int)g), error)) return false;
    }
    return true;
}

bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

bool WriteStreamFiles(const std::vector<SoundDesc>& sounds, const std::string& folder, std::string* error) {
    for (const SoundDesc& s : sounds) {
        if (!s.present || s.stream.empty()) continue;
        // The same choice of name as in the SOND record, so the record and the file on disk agree.
        const std::string name = s.fileName.empty() ? s.name + s.extension : s.fileName;
        if (!IsPlainFileName(name)) {
            *error = "the stream file of sound " + s.name + " is not a plain file name: " + name;
            return false;
        }
        if (!WriteFileAtomic(folder + "/" + name, s.stream, error)) return false;
    }
    return true;
}

std::vector<uint8_t> WaveImage(const std::vector<int16_t>& samples, int channels, int rate) {
    std::vector<uint8_t> out;
    const uint32_t dataBytes = (uint32_t)(samples.size() * 2);
    AppendTag(out, "RIFF");
    // 36 is what follows this field before the samples: 4 for the WAVE tag, 24 for the format
    // chunk and 8 for the data chunk's header. Four samples give 8 data bytes and a size of 44.
    Append32(out, 36 + dataBytes);
    AppendTag(out, "WAVE");
    AppendTag(out, "fmt ");
    Append32(out, 16);
    const uint16_t tag = 1, ch = (uint16_t)channels, align = (uint16_t)(channels * 2), bits = 16;
    auto put16 = [&](uint16_t v) {
        const uint8_t bytes[2] = {(uint8_t)(v & 0xff), (uint8_t)(v >> 8)};
        AppendBytes(out, bytes, 2);
    };
    put16(tag);
    put16(ch);
    Append32(out, (uint32_t)rate);
    // Bytes per second: 44100 Hz in stereo gives 176400, with 4 bytes per sample frame in the
    // align field.
    Append32(out, (uint32_t)(rate * channels * 2));
    put16(align);
    put16(bits);
    AppendTag(out, "data");
    Append32(out, dataBytes);
    size_t at = out.size();
    out.resize(at + dataBytes);
    if (dataBytes) memcpy(out.data() + at, samples.data(), dataBytes);
    return out;
}

}  // namespace datafile
