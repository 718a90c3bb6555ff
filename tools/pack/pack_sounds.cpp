/*
 * Turns the JSON lists of audio groups and sounds into descriptions that hold the sound bytes
 * themselves. Groups are read first because a sound's group number is checked against their count.
 * A sound then takes one of two paths: WAVE data is generated or loaded and kept, while Ogg data
 * is loaded ready-made or encoded by a child process working in a temporary folder. Helpers return
 * false with the reason in a string, and the first failure ends the reading, leaving earlier
 * results in the output lists. The encoder path is shared by the whole file, so it must be set
 * before the sounds are read.
 */
#include "pack_sounds.h"

#include <json-c/json.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/wave.h"
#include "sound_writer.h"

extern char** environ;

namespace {

#ifdef PACK_OGG_ENCODER
// RunEncoder starts this program. While it is empty, encodings fail, but WAVE sounds and ready
// .ogg files still pack.
std::string g_encoder = PACK_OGG_ENCODER;
#else
std::string g_encoder;
#endif

bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

// Tests by opening for reading, so a file that exists but cannot be opened counts as missing.
bool Exists(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (f) fclose(f);
    return f != nullptr;
}

// json-c stores a JSON null as a null pointer, so a member set to null looks the same as an absent
// one and takes the fallback in Number.
json_object* Get(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

double Number(json_object* o, const char* key, double fallback) {
    json_object* v = Get(o, key);
    return v ? json_object_get_double(v) : fallback;
}

std::string Text(json_object* o, const char* key) {
    json_object* v = Get(o, key);
    return v && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : "";
}

// A placeholder: a sine, square or silent tone of 16-bit samples.
bool MakeTone(json_object* tone, const std::string& who, std::vector<uint8_t>* out, std::string* error) {
    double hz = Number(tone, "hz", 440), ms = Number(tone, "ms", 100);
    int rate = (int)Number(tone, "rate", 22050), channels = (int)Number(tone, "channels", 1);
    std::string wave = Text(tone, "wave");
    if (wave.empty()) wave = "sine";
    // The negated comparisons also refuse NaN, which "ms <= 0" would let through. The limits bound
    // the buffer below: 600000 ms at 192000 Hz in stereo is 230400000 samples.
    if (rate < 1000 || rate > 192000 || (channels != 1 && channels != 2) || !(ms > 0) || ms > 600000 || !(hz >= 0))
        return Fail(error, "sounds.json: " + who + ": the tone needs a rate of 1000 to 192000, 1 or 2 channels and "
                           "a length of up to 600000 ms");
    if (wave != "sine" && wave != "square" && wave != "silence")
        return Fail(error, "sounds.json: " + who + ": unknown tone wave " + wave);
    // Fractions of a frame are cut off: the default 100 ms at 22050 Hz gives 2205 frames.
    size_t frames = (size_t)(ms * rate / 1000.0);
    std::vector<int16_t> samples(frames * (size_t)channels);
    for (size_t i = 0; i < frames; ++i) {
        // The phase is computed from the frame index, not added up, so rounding errors do not
        // build up over a long tone.
        double phase = 2 * M_PI * hz * (double)i / rate;
        double v = wave == "sine" ? sin(phase) : wave == "square" ? (sin(phase) >= 0 ? 1 : -1) : 0;
        // Channels are interleaved and carry the same value: in stereo, frame 3 fills samples 6
        // and 7. The peak is 12000 of a possible 32767.
        for (int c = 0; c < channels; ++c) samples[i * (size_t)channels + (size_t)c] = (int16_t)(v * 12000);
    }
    *out = datafile::WaveImage(samples, channels, rate);
    return true;
}

// An empty file still counts as read; callers check the size themselves.
bool ReadWhole(const std::string& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Runs the encoder program on a WAVE file. Its arguments go straight to the program, never
// through a shell, so no name in data/ can change what runs.
bool RunEncoder(const std::string& wave, const std::string& ogg, double quality, std::string* why) {
    if (g_encoder.empty()) {
        *why = "no Ogg encoder was built into pack";
        return false;
    }
    char qualityText[32];
    snprintf(qualityText, sizeof qualityText, "%.3f", quality);
    // The order of arguments is the encoder's command line: the mode, the input, the output, then
    // the quality with three decimals, such as "0.400".
    std::vector<std::string> args = {g_encoder, "wav", wave, ogg, qualityText};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change or go away before the
    // spawn. The list must end with a null pointer.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so g_encoder has to be a path to the program. It returns
    // an error number instead of setting errno.
    if (posix_spawn(&pid, g_encoder.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        *why = "cannot run " + g_encoder;
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait before the child ends; waiting again avoids reading a status
    // that was not filled in.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) break;
    // A child killed by a signal has no exit code, so WIFEXITED is tested before WEXITSTATUS.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *why = "the encoder failed";
        return false;
    }
    return true;
}

// A temporary folder for one encoding, removed with the object.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "scrivlet-pack-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs a writable copy ending in a
        // zero byte. On failure path stays empty, which EncodeOgg checks.
        std::vector<char> text(pattern.begin(), pattern.end());
        text.push_back(0);
        if (mkdtemp(text.data())) path = text.data();
    }
    ~ScratchDir() {
        // With an error code, remove_all reports a failed removal there instead of throwing from
        // the destructor.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// Encodes a WAVE image (held in memory) or file into Ogg Vorbis bytes.
bool EncodeOgg(const std::vector<uint8_t>* image, const std::string& wavePath, double quality, const std::string& who,
               std::vector<uint8_t>* out, std::string* error) {
    // Lives until the function returns, so the output is read before the folder goes, and error
    // returns clean up too.
    ScratchDir scratch;
    if (scratch.path.empty()) return Fail(error, "sounds.json: " + who + ": cannot make a temporary folder");
    std::string input = wavePath;
    if (image) {
        input = scratch.path + "/in.wav";
        // The stream closes at the end of this block, so the bytes are written out before the
        // encoder opens the file.
        std::ofstream f(input, std::ios::binary);
        f.write((const char*)image->data(), (std::streamsize)image->size());
        if (!f) return Fail(error, "sounds.json: " + who + ": cannot write " + input);
    }
    std::string why;
    const std::string output = scratch.path + "/out.ogg";
    // The order matters: the output is read only after the encoder succeeded. If reading fails or
    // gives nothing, why is still empty and the message says "no output".
    if (!RunEncoder(input, output, quality, &why) || !ReadWhole(output, out) || out->empty())
        return Fail(error, "sounds.json: " + who + ": cannot encode Ogg Vorbis: " + (why.empty() ? "no output" : why));
    return true;
}

bool IsOggKind(int kind) { return kind == 100 || kind == 102 || kind == 103; }

}  // namespace

void Pack_SetOggEncoder(const std::string& path) { g_encoder = path; }

bool Pack_ReadSounds(const std::string& dir, std::vector<datafile::SoundDesc>* sounds, std::vector<std::string>* groups,
                     std::string* error) {
    if (Exists(dir + "/audiogroups.json")) {
        json_object* list = json_object_from_file((dir + "/audiogroups.json").c_str());
        if (!list || !json_object_is_type(list, json_type_array)) {
            if (list) json_object_put(list);
            return Fail(error, "audiogroups.json: expected a list of group names");
        }
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            json_object* name = json_object_array_get_idx(list, i);
            // A null entry becomes an empty name instead of being skipped, so later groups keep
            // their ids.
            groups->push_back(name ? json_object_get_string(name) : "");
        }
        json_object_put(list);
    }
    if (!Exists(dir + "/sounds.json")) return true;
    json_object* list = json_object_from_file((dir + "/sounds.json").c_str());
    if (!list || !json_object_is_type(list, json_type_array)) {
        if (list) json_object_put(list);
        return Fail(error, "sounds.json: expected a list of sounds");
    }
    bool ok = true;
    for (size_t i = 0; i < json_object_array_length(list) && ok; ++i) {
        json_object* o = json_object_array_get_idx(list, i);
        datafile::SoundDesc s;
        if (!o) {
            // The empty entry holds its place, so later sounds keep their index.
            s.present = false;
            sounds->push_back(s);
            continue;
        }
        s.name = Text(o, "name");
        const std::string who = s.name.empty() ? "sound " + std::to_string(i) : s.name;
        s.kind = (int)Number(o, "kind", 101);
        s.volume = (float)Number(o, "volume", 1);
        s.group = (int)Number(o, "group", 0);
        const bool ogg = IsOggKind(s.kind);
        if (s.kind != 101 && !ogg) {
            ok = Fail(error, "sounds.json: " + who + " has kind " + std::to_string(s.kind) +
                                 ": the kinds are 100 (streamed Ogg), 101 (WAVE), 102 (compressed Ogg) and 103 "
                                 "(Ogg decoded on load)");
            break;
        }
        const double quality = Number(o, "quality", 0.4);
        if (ogg && !(quality >= -0.1 && quality <= 1.0)) {
            ok = Fail(error, "sounds.json: " + who + ": the quality must lie between -0.1 and 1");
            break;
        }
        // Group 0 passes even without a group list. With two groups, 0 and 1 pass and 2 is
        // refused.
        if (s.group < 0 || (s.group > 0 && (size_t)s.group >= groups->size())) {
            ok = Fail(error, "sounds.json: " + who + " names audio group " + std::to_string(s.group) +
                                 ", which audiogroups.json does not have");
            break;
        }
        std::string file = Text(o, "file");
        // The ending is compared case-sensitively, and a bare ".ogg" does not count. Other names
        // go to the encoder as WAVE input.
        const bool oggFile = file.size() > 4 && file.compare(file.size() - 4, 4, ".ogg") == 0;
        if (ogg) {
            s.extension = ".ogg";
            s.fileName = s.name + ".ogg";
            // A streamed sound's file lies beside the data file under this name.
            if (s.kind == 100 && !datafile::IsPlainFileName(s.fileName)) {
                ok = Fail(error, "sounds.json: " + who + ": a streamed sound's name must be a plain file name");
                break;
            }
            std::vector<uint8_t> bytes;
            // A tone takes precedence over a "file" given in the same entry.
            if (json_object* tone = Get(o, "tone")) {
                std::vector<uint8_t> wave;
                ok = MakeTone(tone, who, &wave, error) && EncodeOgg(&wave, "", quality, who, &bytes, error);
            } else if (oggFile) {
                if (!ReadWhole(dir + "/sounds/" + file, &bytes)) {
                    ok = Fail(error, "sounds.json: " + who + ": cannot read sounds/" + file);
                } else if (bytes.size() < 4 || memcmp(bytes.data(), "OggS", 4) != 0) {
                    ok = Fail(error, "sounds.json: " + who + ": sounds/" + file + " is not an Ogg file");
                }
            } else if (!file.empty()) {
                // Checked before encoding so that a missing source is named as such and not
                // reported as an encoder failure.
                if (!Exists(dir + "/sounds/" + file)) ok = Fail(error, "sounds.json: " + who + ": cannot read sounds/" + file);
                else ok = EncodeOgg(nullptr, dir + "/sounds/" + file, quality, who, &bytes, error);
            } else {
                ok = Fail(error, "sounds.json: " + who + " needs a \"file\" or a \"tone\"");
            }
            if (!ok) break;
            // The bytes go to one place only: stream for kind 100, data for kinds 102 and 103.
            if (s.kind == 100) s.stream = std::move(bytes);
            else s.data = std::move(bytes);
            sounds->push_back(s);
            continue;
        }
        if (json_object* tone = Get(o, "tone")) {
            ok = MakeTone(tone, who, &s.data, error);
            s.fileName = s.name + ".wav";
        } else if (!file.empty()) {
            std::ifstream in(dir + "/sounds/" + file, std::ios::binary);
            if (!in) {
                ok = Fail(error, "sounds.json: " + who + ": cannot read sounds/" + file);
                break;
            }
            s.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            WaveInfo info;
            // The file is kept unchanged, header included, so its format is checked here; the
            // fields of info are looked at only once parsing has succeeded.
            if (!Wave_Parse(s.data.data(), (int32_t)s.data.size(), &info) || (info.bits != 8 && info.bits != 16) ||
                (info.channels != 1 && info.channels != 2) || info.rate == 0) {
                ok = Fail(error, "sounds.json: " + who + ": sounds/" + file +
                                     " is not an 8- or 16-bit PCM WAVE of one or two channels");
                break;
            }
            s.fileName = file;
        } else {
            ok = Fail(error, "sounds.json: " + who + " needs a \"file\" or a \"tone\"");
            break;
        }
        sounds->push_back(s);
    }
    json_object_put(list);
    return ok;
}
