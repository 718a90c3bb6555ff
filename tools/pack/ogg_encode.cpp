// ogg_encode: writes Ogg Vorbis files for pack and for the tests' fixtures. It links the Vorbis
// encoder, which exports functions of the same names as the runtime's decoder, so it is a program
// of its own: nothing that holds the decoder may link it.
//
//   ogg_encode wav IN.wav OUT.ogg QUALITY
//       encodes an 8- or 16-bit PCM WAVE of one or two channels
//   ogg_encode tone HZ MILLISECONDS RATE CHANNELS QUALITY OUT.ogg
//       encodes a sine tone (the same on every channel)
//   ogg_encode cut IN OUT BYTES
//       copies a file without its last BYTES bytes
//
// The output is written to OUT.tmp and renamed over OUT. Exit code 0 on success, 1 on failure
// (with the reason on standard error), 2 for a wrong command line.
#include <vorbis/vorbisenc.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/wave.h"

namespace {

// A fixed stream serial number: the same input always gives the same bytes.
constexpr int kSerial = 0x5C21E7;
constexpr int kChunkFrames = 1024;

bool Fail(const std::string& text) {
    fprintf(stderr, "ogg_encode: %s\n", text.c_str());
    return false;
}

bool WriteAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string tmp = path + ".tmp";
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f) return Fail("cannot write " + tmp + ": " + strerror(errno));
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = fclose(f) == 0 && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        remove(tmp.c_str());
        return Fail("cannot write " + path);
    }
    return true;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot read " + path);
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Encodes interleaved samples in -1..1 at the quality given (-0.1 to 1).
bool Encode(const std::vector<float>& samples, int channels, long rate, float quality, std::vector<uint8_t>* out) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return Fail("the encoder refuses " + std::to_string(channels) + " channels at " + std::to_string(rate) +
                    " Hz and quality " + std::to_string(quality));
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "scrivlet ogg_encode");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, kSerial);

    auto writePage = [&](const ogg_page& page) {
        out->insert(out->end(), page.header, page.header + page.header_len);
        out->insert(out->end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) writePage(page);

    auto drain = [&]() {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) writePage(page);
            }
        }
    };
    const size_t frames = samples.size() / (size_t)channels;
    for (size_t done = 0; done < frames;) {
        const size_t n = frames - done < (size_t)kChunkFrames ? frames - done : (size_t)kChunkFrames;
        float** buffer = vorbis_analysis_buffer(&vd, (int)n);
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + i) * (size_t)channels + (size_t)c];
        vorbis_analysis_wrote(&vd, (int)n);
        drain();
        done += n;
    }
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &page) != 0) writePage(page);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

bool Number(const char* text, double low, double high, const char* what, double* out) {
    char* end = nullptr;
    errno = 0;
    double v = strtod(text, &end);
    if (errno != 0 || end == text || *end != 0 || !(v >= low && v <= high))
        return Fail(std::string("bad ") + what + ": " + text);
    *out = v;
    return true;
}

bool FromWave(const char* in, const char* outPath, const char* qualityText) {
    double quality;
    if (!Number(qualityText, -0.1, 1.0, "quality", &quality)) return false;
    std::vector<uint8_t> image;
    if (!ReadFile(in, &image)) return false;
    WaveInfo info;
    if (image.size() > 0x7fffffff || !Wave_Parse(image.data(), (int32_t)image.size(), &info) ||
        (info.bits != 8 && info.bits != 16) || (info.channels != 1 && info.channels != 2) || info.rate == 0)
        return Fail(std::string(in) + " is not an 8- or 16-bit PCM WAVE of one or two channels");
    const size_t bytesPerSample = info.bits / 8;
    const size_t count = info.size / bytesPerSample / info.channels * info.channels;
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        if (info.bits == 8) {
            samples[i] = ((float)info.data[i] - 128.0f) / 128.0f;
        } else {
            int16_t v;
            memcpy(&v, info.data + i * 2, 2);
            samples[i] = (float)v / 32768.0f;
        }
    }
    std::vector<uint8_t> ogg;
    return Encode(samples, (int)info.channels, (long)info.rate, (float)quality, &ogg) && WriteAtomic(outPath, ogg);
}

bool Tone(char** args) {
    double hz, ms, rate, channels, quality;
    if (!Number(args[0], 0, 1e6, "frequency", &hz) || !Number(args[1], 1, 600000, "length", &ms) ||
        !Number(args[2], 1000, 192000, "rate", &rate) || !Number(args[3], 1, 2, "channel count", &channels) ||
        !Number(args[4], -0.1, 1.0, "quality", &quality))
        return false;
    const int c = (int)channels;
    const size_t frames = (size_t)llround(ms * rate / 1000.0);
    std::vector<float> samples(frames * (size_t)c);
    for (size_t i = 0; i < frames; ++i)
        for (int k = 0; k < c; ++k)
            samples[i * (size_t)c + (size_t)k] = (float)(0.5 * sin(2 * M_PI * hz * (double)i / rate));
    std::vector<uint8_t> ogg;
    return Encode(samples, c, (long)rate, (float)quality, &ogg) && WriteAtomic(args[5], ogg);
}

bool Cut(const char* in, const char* outPath, const char* bytesText) {
    double cut;
    if (!Number(bytesText, 0, 1e9, "byte count", &cut)) return false;
    std::vector<uint8_t> bytes;
    if (!ReadFile(in, &bytes)) return false;
    if ((double)bytes.size() < cut) return Fail(std::string(in) + " is shorter than the cut");
    bytes.resize(bytes.size() - (size_t)cut);
    return WriteAtomic(outPath, bytes);
}

int Usage() {
    fprintf(stderr,
            "usage: ogg_encode wav IN.wav OUT.ogg QUALITY\n"
            "       ogg_encode tone HZ MILLISECONDS RATE CHANNELS QUALITY OUT.ogg\n"
            "       ogg_encode cut IN OUT BYTES\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    bool ok;
    if (mode == "wav" && argc == 5) ok = FromWave(argv[2], argv[3], argv[4]);
    else if (mode == "tone" && argc == 8) ok = Tone(argv + 2);
    else if (mode == "cut" && argc == 5) ok = Cut(argv[2], argv[3], argv[4]);
    else return Usage();
    return ok ? 0 : 1;
}
