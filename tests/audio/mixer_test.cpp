// The mixer against values worked out by hand: panning, falloff, resampling, ramps, clipping,
// source and buffer operations and WAVE images.
#include <cmath>

#include <gtest/gtest.h>

#include "audio/mixer_internal.h"
#include "audio/audio_test_support.h"

namespace {

constexpr float kHalfRoot2 = 0.70710678f;

uint32_t MakeBuffer(const std::vector<int16_t>& samples, int rate, int32_t format = AL_FORMAT_MONO16) {
    static std::vector<std::vector<int16_t>> keep;   // buffers point at their samples
    keep.push_back(samples);
    uint32_t id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, format, keep.back().data(), (int32_t)(keep.back().size() * 2), rate);
    return id;
}

uint32_t PlayingSource(uint32_t buffer, bool looping, bool nonPositional) {
    uint32_t source = 0;
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, (int32_t)buffer);
    alSourcei(source, AL_LOOPING, looping ? 1 : 0);
    alSourcei(source, AL_NONPOSITIONAL, nonPositional ? 1 : 0);
    alSourcePlay(source);
    return source;
}

}  // namespace

TEST(Mixer, StereoPanningTableAtAheadRightAndLeft) {
    TestDevice device;
    ASSERT_EQ(device.channelCount, 2);
    struct Case { int position; float left, right; };
    const Case cases[] = {
        {0, kHalfRoot2, kHalfRoot2},   // ahead: cos and sin of a quarter turn's half
        {128, 0.0f, 1.0f},             // right
        {384, 1.0f, 0.0f},             // left
        {256, kHalfRoot2, kHalfRoot2}, // behind: between the two again
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(device.panning[c.position][0], c.left, 1e-6) << c.position;
        EXPECT_NEAR(device.panning[c.position][1], c.right, 1e-6) << c.position;
    }

    // Sources placed ahead, right and left of the listener reach those positions, with no ambient part.
    MixerContext mixer;
    ALCcontext* ctx = mixer.context;
    struct Place { float x, z; float left, right; };
    const Place places[] = {{0, -3, kHalfRoot2, kHalfRoot2}, {3, 0, 0, 1}, {-3, 0, 1, 0}};
    for (const Place& p : places) {
        ALsource s;
        s.position[0] = p.x;
        s.position[2] = p.z;
        s.distanceModel = 0;
        float gains[AUDIO_SPEAKER_CHANNELS], ratio;
        aluCalcSourceParams(&s, ctx, mixer.device, 1.0f, gains, &ratio);
        EXPECT_NEAR(gains[0], p.left, 1e-5) << p.x << "," << p.z;
        EXPECT_NEAR(gains[1], p.right, 1e-5) << p.x << "," << p.z;
        EXPECT_FLOAT_EQ(ratio, 1.0f);
    }
    // A source at the listener is all ambient: 1/sqrt(2) on each side.
    ALsource here;
    float gains[AUDIO_SPEAKER_CHANNELS], ratio;
    aluCalcSourceParams(&here, ctx, mixer.device, 1.0f, gains, &ratio);
    EXPECT_NEAR(gains[0], kHalfRoot2, 1e-6);
    EXPECT_NEAR(gains[1], kHalfRoot2, 1e-6);
}

TEST(Mixer, FalloffModelsBelowBetweenAndPastTheirDistances) {
    MixerContext mixer;
    // Reference 10, maximum 100, rolloff 1; gains above 1 are held at the source's maximum gain 1.
    struct Case { int32_t model; float below, between, past; };
    const Case cases[] = {
        {0, 1, 1, 1},
        {AL_INVERSE_DISTANCE, 1, 10.0f / 50, 10.0f / 200},
        {AL_INVERSE_DISTANCE_CLAMPED, 1, 10.0f / 50, 10.0f / 100},
        {AL_LINEAR_DISTANCE, 1, 1 - 40.0f / 90, 0},
        {AL_LINEAR_DISTANCE_CLAMPED, 1, 1 - 40.0f / 90, 0},
        {AL_EXPONENT_DISTANCE, 1, 0.2f, 0.05f},
        {AL_EXPONENT_DISTANCE_CLAMPED, 1, 0.2f, 0.1f},
    };
    for (const Case& c : cases) {
        const float distances[3] = {5, 50, 200};
        const float expected[3] = {c.below, c.between, c.past};
        for (int k = 0; k < 3; ++k) {
            ALsource s;
            s.nonPositional = true;
            s.distanceModel = c.model;
            s.referenceDistance = 10;
            s.maxDistance = 100;
            s.position[0] = distances[k];
            float gains[AUDIO_SPEAKER_CHANNELS], ratio;
            aluCalcSourceParams(&s, mixer.context, mixer.device, 1.0f, gains, &ratio);
            EXPECT_NEAR(gains[0], expected[k], 1e-5) << std::hex << c.model << std::dec << " at " << distances[k];
            EXPECT_NEAR(gains[1], expected[k], 1e-5);
        }
    }
    // A reference beyond the maximum turns the clamped models off.
    ALsource s;
    s.nonPositional = true;
    s.referenceDistance = 200;
    s.maxDistance = 100;
    s.position[0] = 150;
    float gains[AUDIO_SPEAKER_CHANNELS], ratio;
    aluCalcSourceParams(&s, mixer.context, mixer.device, 0.5f, gains, &ratio);
    EXPECT_FLOAT_EQ(gains[0], 0.5f);
}

TEST(Mixer, ResamplesA22050HzSoundTo48000HzByLinearInterpolation) {
    MixerContext mixer(AL_FORMAT_STEREO_FLOAT32);
    const std::vector<int16_t> samples = {0, 16384, -16384, 32767, 8192, -32768, 4096, 1000};
    uint32_t buffer = MakeBuffer(samples, 22050);
    uint32_t source = PlayingSource(buffer, false, true);
    std::vector<float> out = mixer.device->MixFloat(480);
    // The step in 1/16384 frames: trunc(22050 / 48000 * 16384) = 7526.
    const uint32_t step = 7526;
    int produced = 0;
    for (int i = 0; i < 480; ++i) {
        uint64_t p = (uint64_t)i * step;
        uint64_t o = p >> 14;
        float expected = 0;
        if (o < samples.size()) {
            float t = (float)(p & 0x3fff) / 16384.0f;
            float s0 = samples[o] / 32768.0f;
            float s1 = o + 1 < samples.size() ? samples[o + 1] / 32768.0f : s0;
            expected = s0 * (1 - t) + s1 * t;
            ++produced;
        }
        ASSERT_NEAR(out[(size_t)i * 2], expected, 1e-6) << "frame " << i;
        ASSERT_NEAR(out[(size_t)i * 2 + 1], expected, 1e-6) << "frame " << i;
    }
    EXPECT_EQ(produced, 18);
    // Past its end a single-buffer source stops with offset 0 and keeps its buffer.
    int32_t state = 0, hasBuffer = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alGetSourcei(source, AL_BUFFER, &hasBuffer);
    EXPECT_EQ(state, AL_STOPPED);
    EXPECT_EQ(hasBuffer, 1);
}

TEST(Mixer, GainChangesRampOverTheNextBlock) {
    MixerContext mixer(AL_FORMAT_STEREO_FLOAT32);
    uint32_t buffer = MakeBuffer(std::vector<int16_t>(64, 16384), 48000);
    uint32_t source = PlayingSource(buffer, true, true);
    std::vector<float> first = mixer.device->MixFloat(100);
    EXPECT_FLOAT_EQ(first[0], 0.5f);   // the first mix takes its gain at once
    alSourcef(source, AL_GAIN, 0.5f);
    float applied = 0;
    alGetSourcef(source, AL_GAIN, &applied);
    EXPECT_FLOAT_EQ(applied, 1.0f);   // read back as applied by the last mix
    std::vector<float> second = mixer.device->MixFloat(100);
    for (int k = 0; k < 100; ++k) EXPECT_NEAR(second[(size_t)k * 2], 0.5f * (1.0f - 0.5f * k / 100.0f), 1e-5) << k;
    alGetSourcef(source, AL_GAIN, &applied);
    EXPECT_FLOAT_EQ(applied, 0.5f);
}

TEST(Mixer, TwoFullScaleVoicesClipTo16Bits) {
    MixerContext mixer;
    uint32_t high = MakeBuffer(std::vector<int16_t>(16, 32767), 48000);
    uint32_t low = MakeBuffer(std::vector<int16_t>(16, -32768), 48000);
    uint32_t a = PlayingSource(high, true, true), b = PlayingSource(high, true, true);
    for (int16_t v : mixer.device->Mix16(32)) ASSERT_EQ(v, 32767);
    alSourceStop(a);
    alSourceStop(b);
    PlayingSource(low, true, true);
    PlayingSource(low, true, true);
    for (int16_t v : mixer.device->Mix16(32)) ASSERT_EQ(v, -32768);
}

TEST(Mixer, ASourceStartedInsideABlockStartsAtItsFrame) {
    MixerContext mixer(AL_FORMAT_STEREO_FLOAT32);
    uint32_t buffer = MakeBuffer(std::vector<int16_t>(4800, 16384), 48000);
    mixer.device->MixFloat(480);                // the previous mix: time 1 s
    Mixer_SetFrameTime(g_testNow + 5000);       // started 5 ms after it: 240 frames in
    PlayingSource(buffer, false, true);
    std::vector<float> out = mixer.device->MixFloat(480);
    EXPECT_EQ(out[239 * 2], 0.0f);
    EXPECT_FLOAT_EQ(out[240 * 2], 0.5f);
    // Far after the previous mix, at a rate read from a file, the delay is past the block: the
    // source starts at its first frame (the product would not fit 64 bits).
    MixerContext late(AL_FORMAT_STEREO_FLOAT32);
    uint32_t fast = MakeBuffer(std::vector<int16_t>(4800, 16384), 2000000000);
    late.device->MixFloat(480);
    Mixer_SetFrameTime(g_testNow + ((int64_t)1 << 40));
    PlayingSource(fast, true, true);
    EXPECT_FLOAT_EQ(late.device->MixFloat(480)[0], 0.5f);
}

TEST(Mixer, SourceAndBufferOperations) {
    MixerContext mixer;
    ALCcontext* c = mixer.context;
    EXPECT_EQ(c->listener.at[2], -1.0f);
    EXPECT_EQ(c->listener.up[1], 1.0f);
    EXPECT_FLOAT_EQ(c->speedOfSound, 343.3f);

    uint32_t a = 0, b = 0;
    alGenSources(1, &a);
    alSourcef(a, AL_REFERENCE_DISTANCE, 7);
    alDeleteSources(1, &a);
    // A deleted source answers to its id no more until it is made again.
    float v0 = -1;
    alGetSourcef(a, AL_REFERENCE_DISTANCE, &v0);
    EXPECT_EQ(alGetError(), AL_INVALID_NAME);
    EXPECT_EQ(v0, -1.0f);
    alGenSources(1, &b);
    EXPECT_EQ(a, b);   // recycled with what it had
    float v = 0;
    alGetSourcef(b, AL_REFERENCE_DISTANCE, &v);
    EXPECT_EQ(v, 7.0f);

    struct Case { int32_t parameter; float value; int32_t error; };
    const Case cases[] = {
        {AL_PITCH, 0, 0}, {AL_MIN_GAIN, 1.5f, AL_INVALID_VALUE}, {AL_CONE_INNER_ANGLE, 361, AL_INVALID_VALUE},
        {AL_GAIN, NAN, AL_INVALID_VALUE}, {AL_POSITION, 1, AL_INVALID_ENUM},
    };
    for (const Case& k : cases) {
        alSourcef(b, k.parameter, k.value);
        EXPECT_EQ(alGetError(), k.error) << std::hex << k.parameter;
    }
    EXPECT_EQ(alGetError(), 0);   // read once, then cleared
    alGetSourcef(b, AL_PITCH, &v);
    EXPECT_FLOAT_EQ(v, 0.001f);

    uint32_t buffer = MakeBuffer({1, 2, 3, 4}, 8000);
    alSourcei(b, AL_BUFFER, (int32_t)buffer);
    alSourcePlay(b);
    alSourcei(b, AL_BUFFER, 0);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);   // not while playing
    alSourcePause(b);
    int32_t state = 0;
    alGetSourcei(b, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PAUSED);

    // Unqueueing more than were processed changes nothing.
    uint32_t q = 0, bufs[2] = {MakeBuffer({1, 2}, 8000), MakeBuffer({3, 4}, 8000)};
    alGenSources(1, &q);
    alSourceQueueBuffers(q, 2, bufs);
    alSourceUnqueueBuffers(q, 1, bufs);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    int32_t queued = 0;
    alGetSourcei(q, AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 2);
    // A queued source plays to the end of its queue and ends with no buffer, all processed.
    alSourcePlay(q);
    mixer.device->Mix16(100);
    int32_t processed = 0, hasBuffer = 1;
    alGetSourcei(q, AL_BUFFERS_PROCESSED, &processed);
    alGetSourcei(q, AL_BUFFER, &hasBuffer);
    alGetSourcei(q, AL_SOURCE_STATE, &state);
    EXPECT_EQ(processed, 2);
    EXPECT_EQ(hasBuffer, 0);
    EXPECT_EQ(state, AL_STOPPED);
    // The states in one look are those read one by one; an id of no source reads -1, no error.
    const uint32_t ids[] = {b, q, 9999, a};
    int32_t states[4] = {};
    Mixer_GetSourceStates(ids, 4, states);
    EXPECT_EQ(states[0], AL_PAUSED);
    EXPECT_EQ(states[1], AL_STOPPED);
    EXPECT_EQ(states[2], -1);
    EXPECT_EQ(states[3], AL_PAUSED) << "a's id is b's again";
    EXPECT_EQ(alGetError(), 0);

    uint32_t f = 0;
    alGenBuffers(1, &f);
    static const int16_t six[3] = {};
    alBufferData(f, AL_FORMAT_STEREO16, six, 6, 8000);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    alBufferData(f, AL_FORMAT_QUAD16, six, 6, 8000);
    EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
    static const float floats[2] = {0.5f, -0.5f};
    alBufferData(f, AL_FORMAT_MONO_FLOAT32, floats, 8, 8000);
    int32_t bits = 0;
    alGetBufferi(f, AL_BITS, &bits);
    EXPECT_EQ(bits, 32);
    EXPECT_FALSE(alIsBuffer(0));

    // Deleting a buffer a source still holds lets the source go first.
    alSourceStop(b);
    alDeleteBuffers(1, &buffer);
    alGetSourcei(b, AL_BUFFER, &hasBuffer);
    EXPECT_EQ(hasBuffer, 0);
    EXPECT_FALSE(alIsBuffer(buffer));
    EXPECT_TRUE(alIsBuffer(f));
}

TEST(Mixer, WaveImages) {
    MixerContext mixer;
    auto wave = [](uint16_t tag, uint16_t bits, const std::vector<uint8_t>& before) {
        const uint8_t fmt[] = {'f', 'm', 't', ' ', 16, 0, 0, 0, (uint8_t)tag, 0, 1, 0, 0x40, 0x1f, 0, 0,
                               0x80, 0x3e, 0, 0, 2, 0, (uint8_t)bits, 0};
        const uint8_t data[] = {'d', 'a', 't', 'a', 6, 0, 0, 0, 1, 0, 2, 0, 3, 0};
        std::vector<uint8_t> w = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
        w.reserve(w.size() + before.size() + sizeof fmt + sizeof data);
        w.insert(w.end(), before.begin(), before.end());
        w.insert(w.end(), fmt, fmt + sizeof fmt);
        w.insert(w.end(), data, data + sizeof data);
        return w;
    };
    std::vector<uint8_t> cut = wave(1, 16, {});
    cut.resize(cut.size() - 3);
    struct Case { const char* what; std::vector<uint8_t> image; bool loads; };
    const Case cases[] = {
        {"16-bit PCM", wave(1, 16, {}), true},
        {"float tag", wave(3, 16, {}), false},
        {"24-bit PCM", wave(1, 24, {}), false},
        {"odd LIST chunk with its pad byte", wave(1, 16, {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0}), true},
        {"data running past the end", cut, false},
        {"no RIFF", std::vector<uint8_t>{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false},
    };
    for (const Case& c : cases) {
        uint32_t id = alutCreateBufferFromFileImage(c.image.data(), (int32_t)c.image.size());
        EXPECT_EQ(id != 0, c.loads) << c.what;
        if (id) {
            int32_t size = 0, rate = 0;
            alGetBufferi(id, AL_SIZE, &size);
            alGetBufferi(id, AL_FREQUENCY, &rate);
            EXPECT_EQ(size, 6) << c.what;
            EXPECT_EQ(rate, 8000) << c.what;
        }
    }
}

TEST(Mixer, StereoSourceWeightsByDeviceLayout) {
    struct Case { int32_t channels; int32_t channel; int32_t slot; float weight; };
    const Case cases[] = {
        {1, 0, 0, 0.5f}, {1, 1, 0, 0.5f}, {2, 0, 0, 1}, {2, 0, 1, 0}, {2, 1, 1, 1},
        {6, 0, 4, 1}, {6, 1, 3, 0.5f}, {7, 0, 0, 0}, {8, 1, 7, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(aluStereoWeight(c.channels, c.channel, c.slot), c.weight) << c.channels << " " << c.channel << " " << c.slot;
}

TEST(Mixer, BuffersTheMixerCannotReadStopTheirSourceInsteadOfStallingIt) {
    MixerContext mixer;
    // A buffer that was never given data has no frames: its source ends.
    uint32_t empty = 0, source = 0;
    alGenBuffers(1, &empty);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, (int32_t)empty);
    alSourcei(source, AL_LOOPING, 1);
    alSourcePlay(source);
    mixer.device->Mix16(480);
    int32_t state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
    // A rate of 0 is refused: it would stall the resample step.
    static const int16_t two[2] = {1, 2};
    alBufferData(empty, AL_FORMAT_MONO16, two, 4, 0);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    // A queued buffer of another layout is not read with the first one's: the block ends there.
    static const uint8_t eight[4] = {255, 255, 255, 255};
    uint32_t bufs[2] = {MakeBuffer(std::vector<int16_t>(4, 16384), 48000), 0};
    alGenBuffers(1, &bufs[1]);
    alBufferData(bufs[1], AL_FORMAT_MONO8, eight, 4, 48000);
    uint32_t queued = 0;
    alGenSources(1, &queued);
    alSourceQueueBuffers(queued, 2, bufs);
    alSourcei(queued, AL_NONPOSITIONAL, 1);
    alSourcePlay(queued);
    std::vector<int16_t> out = mixer.device->Mix16(8);
    EXPECT_EQ(out[3 * 2], 16384);
    EXPECT_EQ(out[4 * 2], 0);
    alGetSourcei(queued, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);   // both buffers were passed in the advance
}
