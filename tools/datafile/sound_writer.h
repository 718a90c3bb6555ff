// Sounds of a game description: the SOND, AUDO and AGRP chunks and the audio-group files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

struct SoundDesc {
    bool present = true;   // false leaves the index empty
    std::string name;
    int kind = 101;        // 101: plain WAVE data
    std::string extension = ".wav";
    std::string fileName;  // empty: name + extension
    int effects = 0;
    float volume = 1, pan = 0;
    int group = 0;
    std::vector<uint8_t> data;   // the sound's bytes: a RIFF WAVE image (kind 101), else Ogg Vorbis
    // A streamed sound's Ogg Vorbis file, written beside the data file under fileName. Such a
    // sound has no entry in AUDO.
    std::vector<uint8_t> stream;
};

// SOND always; AGRP when there are groups; AUDO with the data of group 0. A sound's audio file
// index is its place among the sounds of its group, in index order.
void WriteSoundChunks(DataFileWriter& w, const std::vector<SoundDesc>& sounds, const std::vector<std::string>& groups);
// The bytes of "audiogroup<group>.dat": a FORM header, then AUDO with offsets from the file's start.
std::vector<uint8_t> AudioGroupFile(const std::vector<SoundDesc>& sounds, int group);
// Writes the file of every group above 0 into the folder; false (with the reason) on failure.
bool WriteAudioGroupFiles(const std::vector<SoundDesc>& sounds, const std::vector<std::string>& groups,
                          const std::string& folder, std::string* error);
// Writes the stream file of every streamed sound into the folder; false (with the reason) when a
// file name is not a plain name or a file cannot be written.
bool WriteStreamFiles(const std::vector<SoundDesc>& sounds, const std::string& folder, std::string* error);
// Whether a file name stays in the folder it is written to: no separators, not "." or "..".
bool IsPlainFileName(const std::string& name);
// A 16-bit PCM WAVE image of the samples (interleaved by channel).
std::vector<uint8_t> WaveImage(const std::vector<int16_t>& samples, int channels, int rate);

}  // namespace datafile
