#include "pack_sounds.h"

#include <json-c/json.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "audio/wave.h"
#include "sound_writer.h"

namespace {

bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

bool Exists(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (f) fclose(f);
    return f != nullptr;
}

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
    if (rate < 1000 || rate > 192000 || (channels != 1 && channels != 2) || !(ms > 0) || ms > 600000 || !(hz >= 0))
        return Fail(error, "sounds.json: " + who + ": the tone needs a rate of 1000 to 192000, 1 or 2 channels and "
                           "a length of up to 600000 ms");
    if (wave != "sine" && wave != "square" && wave != "silence")
        return Fail(error, "sounds.json: " + who + ": unknown tone wave " + wave);
    size_t frames = (size_t)(ms * rate / 1000.0);
    std::vector<int16_t> samples(frames * (size_t)channels);
    for (size_t i = 0; i < frames; ++i) {
        double phase = 2 * M_PI * hz * (double)i / rate;
        double v = wave == "sine" ? sin(phase) : wave == "square" ? (sin(phase) >= 0 ? 1 : -1) : 0;
        for (int c = 0; c < channels; ++c) samples[i * (size_t)channels + (size_t)c] = (int16_t)(v * 12000);
    }
    *out = datafile::WaveImage(samples, channels, rate);
    return true;
}

}  // namespace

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
            s.present = false;
            sounds->push_back(s);
            continue;
        }
        s.name = Text(o, "name");
        const std::string who = s.name.empty() ? "sound " + std::to_string(i) : s.name;
        s.kind = (int)Number(o, "kind", 101);
        s.volume = (float)Number(o, "volume", 1);
        s.group = (int)Number(o, "group", 0);
        if (s.kind != 101) {
            ok = Fail(error, "sounds.json: " + who + " has kind " + std::to_string(s.kind) +
                                 ": only kind 101 (WAVE) can be packed until Ogg encoding arrives");
            break;
        }
        if (s.group < 0 || (s.group > 0 && (size_t)s.group >= groups->size())) {
            ok = Fail(error, "sounds.json: " + who + " names audio group " + std::to_string(s.group) +
                                 ", which audiogroups.json does not have");
            break;
        }
        std::string file = Text(o, "file");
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
