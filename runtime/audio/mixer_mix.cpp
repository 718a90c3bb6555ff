// The mixing unit: the device's speaker layout and panning table, per-source gains and pitch from
// the listener and source properties, linear resampling in 18.14 fixed point, gain ramps between
// blocks, and the advance of every playing source after each block.
#include <cmath>
#include <cstring>
#include <vector>

#include "audio/mixer_internal.h"
#include "core/console.h"

namespace {

// A block is produced in two steps under the context lock: aluMixData renders the playing sources,
// then aluUpdateSources moves them forward, and both need the same frame count. For each source
// the path runs from aluCalcSourceParams (gain per output slot and a pitch ratio) through a
// resampler into g_resample and aluMixSourceChannels into g_block, which is finally converted to
// the device's sample type. The steps share state on the source: mixPitchRatio and
// delayedStartFrames, written while mixing, decide how far the source advances. aluInitPanning has
// to run first, because the gain step reads the device tables it fills.
enum Speaker { FRONT_LEFT, FRONT_RIGHT, FRONT_CENTER, LFE, BACK_LEFT, BACK_RIGHT, BACK_CENTER, SIDE_LEFT, SIDE_RIGHT };

// Degrees are measured from straight ahead, positive to the right and negative to the left.
struct CircleSpeaker { int channel; double degrees; };
struct Layout {
    int count;
    int slots[8];
    int circleCount;
    CircleSpeaker circle[8];
};

const Layout kMono = {1, {FRONT_CENTER}, 1, {{FRONT_CENTER, 0}}};
const Layout kStereo = {2, {FRONT_LEFT, FRONT_RIGHT}, 2, {{FRONT_LEFT, -90}, {FRONT_RIGHT, 90}}};
const Layout kQuad = {4, {BACK_LEFT, FRONT_LEFT, FRONT_RIGHT, BACK_RIGHT}, 4,
                      {{BACK_LEFT, -135}, {FRONT_LEFT, -45}, {FRONT_RIGHT, 45}, {BACK_RIGHT, 135}}};
const Layout k51 = {6, {FRONT_LEFT, FRONT_RIGHT, FRONT_CENTER, LFE, BACK_LEFT, BACK_RIGHT}, 5,
                    {{BACK_LEFT, -110}, {FRONT_LEFT, -30}, {FRONT_CENTER, 0}, {FRONT_RIGHT, 30}, {BACK_RIGHT, 110}}};
const Layout k61 = {7, {FRONT_LEFT, FRONT_RIGHT, FRONT_CENTER, LFE, SIDE_LEFT, SIDE_RIGHT, BACK_CENTER}, 6,
                    {{SIDE_LEFT, -90}, {FRONT_LEFT, -30}, {FRONT_CENTER, 0}, {FRONT_RIGHT, 30}, {SIDE_RIGHT, 90},
                     {BACK_CENTER, 180}}};
const Layout k71 = {8, {FRONT_LEFT, FRONT_RIGHT, FRONT_CENTER, LFE, SIDE_LEFT, SIDE_RIGHT, BACK_LEFT, BACK_RIGHT}, 7,
                    {{BACK_LEFT, -150}, {SIDE_LEFT, -90}, {FRONT_LEFT, -30}, {FRONT_CENTER, 0}, {FRONT_RIGHT, 30},
                     {SIDE_RIGHT, 90}, {BACK_RIGHT, 150}}};

// Sample width plays no part in the choice. Null for a format not listed makes aluInitPanning stop
// after clearing its tables.
const Layout* LayoutOf(int32_t format) {
    switch (format) {
        case AL_FORMAT_MONO8: case AL_FORMAT_MONO16: case AL_FORMAT_MONO_FLOAT32: return &kMono;
        case AL_FORMAT_STEREO8: case AL_FORMAT_STEREO16: case AL_FORMAT_STEREO_FLOAT32: return &kStereo;
        case AL_FORMAT_QUAD8: case AL_FORMAT_QUAD16: case AL_FORMAT_QUAD32: return &kQuad;
        case AL_FORMAT_51CHN8: case AL_FORMAT_51CHN16: case AL_FORMAT_51CHN32: return &k51;
        case AL_FORMAT_61CHN8: case AL_FORMAT_61CHN16: case AL_FORMAT_61CHN32: return &k61;
        case AL_FORMAT_71CHN8: case AL_FORMAT_71CHN16: case AL_FORMAT_71CHN32: return &k71;
        default: return nullptr;
    }
}

// Direction of a table position in listener space (radians): 0 ahead, 128 right, 256 behind,
// 384 left.
double PositionAngle(int p) {
    // Each quarter inverts the position formula in aluCalcSourceParams, p = 128 * |side| /
    // (|ahead| + |side|), so p / (128 - p) is the tangent of the angle. Position 64 gives
    // atan(64/64), 45 degrees right; position 320 gives 45 - 180, or -135 degrees, behind left.
    // Results lie from -180 up to but not including 180 degrees.
    if (p < 128) return atan((double)p / (128 - p));
    if (p < 256) return M_PI / 2 + atan((double)(p - 128) / (256 - p));
    if (p < 384) return atan((double)(p - 256) / (384 - p)) - M_PI;
    return atan((double)(p - 384) / (512 - p)) - M_PI / 2;
}

// Grow-only scratch, touched only under the context lock.
std::vector<float> g_block, g_resample;

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// A zero vector is left as it is, which avoids a division by zero.
void Normalise(double* v) {
    double len = sqrt(Dot(v, v));
    if (len > 0) {
        v[0] /= len;
        v[1] /= len;
        v[2] /= len;
    }
}

// Samples read through memcpy: WAVE data inside a file need not be aligned.
inline float ReadSample(const uint8_t* p, uint8_t) { return ((float)*p - 128.0f) / 128.0f; }
// The unnamed second parameter carries no value; its type selects the overload, so the template
// can pass T().
inline float ReadSample(const uint8_t* p, int16_t) {
    int16_t v;
    memcpy(&v, p, 2);
    return (float)v / 32768.0f;
}
inline float ReadSample(const uint8_t* p, float) {
    float v;
    memcpy(&v, p, 4);
    return v;
}

// Writes interleaved frames and returns how many it produced, which is fewer than asked when the
// data runs out. The source is const: its position moves later, in aluUpdateSources.
typedef int32_t (*Resampler)(float* destination, int32_t frames, const ALbuffer* buffer, const ALsource* source,
                             uint64_t step);

// Works on local copies of the position, with o the whole frame and f the fraction in 1/16384.
// Making the channel count and sample type template parameters keeps format tests out of the inner
// loop.
template <int Channels, typename T>
int32_t Resample(float* dst, int32_t frames, const ALbuffer* b, const ALsource* s, uint64_t step) {
    constexpr int kBytes = (int)sizeof(T);
    uint64_t o = s->sampleOffset;
    uint64_t f = s->offsetFraction;
    for (int32_t i = 0; i < frames; ++i) {
        if (o >= (uint64_t)b->frameCount) {
            // An empty buffer must end here, before the modulo below divides by its frame count.
            if (b->frameCount <= 0 || !b->data) return i;
            if (s->looping) {
                o %= (uint64_t)b->frameCount;
            } else {
                // A large step can pass several short buffers at once, so the excess is carried
                // along the queue. Offset 1000 over buffers of 600 and 500 frames becomes frame
                // 400 of the second.
                while (o >= (uint64_t)b->frameCount) {
                    const ALbuffer* next = b->queueNext;
                    // The next buffer continues only when this resampler can read it.
                    if (!next || next->format != b->format || !next->data || next->frameCount <= 0) return i;
                    o -= (uint64_t)b->frameCount;
                    b = next;
                }
            }
        }
        const float t = (float)f / 16384.0f;
        const uint8_t* p0 = b->data + o * (uint64_t)b->frameSize;
        const uint8_t* p1;
        // The last frame has no successor in this buffer: a looping source blends towards its
        // first frame, any other holds the last one.
        if (o + 1 < (uint64_t)b->frameCount) p1 = p0 + b->frameSize;
        else if (s->looping) p1 = b->data;
        else p1 = p0;
        for (int c = 0; c < Channels; ++c) {
            float s0 = ReadSample(p0 + c * kBytes, T());
            float s1 = ReadSample(p1 + c * kBytes, T());
            dst[(size_t)i * Channels + c] = s0 * (1.0f - t) + s1 * t;
        }
        // The carry out of the low 14 bits moves the whole frame. With a step of 24576 (1.5
        // frames) from 0, f becomes 24576, so o grows by 1 and f keeps 8192, half a frame.
        f += step;
        o += f >> 14;
        f &= 0x3fff;
    }
    return frames;
}

Resampler PickResampler(int channels, int bytes) {
    // The key is unique because sample widths stay below 5: mono gives 6, 7 and 9, stereo 11, 12
    // and 14. Other combinations return null, and aluMixData then skips the source.
    switch (channels * 5 + bytes) {
        case 1 * 5 + 1: return &Resample<1, uint8_t>;
        case 1 * 5 + 2: return &Resample<1, int16_t>;
        case 1 * 5 + 4: return &Resample<1, float>;
        case 2 * 5 + 1: return &Resample<2, uint8_t>;
        case 2 * 5 + 2: return &Resample<2, int16_t>;
        case 2 * 5 + 4: return &Resample<2, float>;
        default: return nullptr;
    }
}

}  // namespace

// Share of one stereo input channel in an output slot, multiplied into that slot's gain by
// aluMixSourceChannels. A mono device takes half of each side, so two full-scale channels sum to
// full scale.
float aluStereoWeight(int32_t deviceChannels, int32_t sourceChannel, int32_t slot) {
    const bool left = sourceChannel == 0;
    switch (deviceChannels) {
        case 1: return 0.5f;
        case 2: return (left ? slot == 0 : slot == 1) ? 1.0f : 0.0f;
        case 4: return (left ? (slot == 0 || slot == 2) : (slot == 1 || slot == 3)) ? 1.0f : 0.0f;
        case 6:
            // Slots 2 and 3 are centre and LFE in the 5.1 layout; they belong to neither side and
            // take half of each.
            if (slot == 2 || slot == 3) return 0.5f;
            return (left ? (slot == 0 || slot == 4) : (slot == 1 || slot == 5)) ? 1.0f : 0.0f;
        case 8:
            if (slot == 2 || slot == 3) return 0.5f;
            return (left ? (slot == 0 || slot == 4 || slot == 6) : (slot == 1 || slot == 5 || slot == 7)) ? 1.0f : 0.0f;
        default: return 0.0f;
    }
}

// Fills the table that turns a direction into speaker gains, so that mixing needs a lookup instead
// of trigonometry per speaker. The table is indexed by speaker, not by output slot; slotChannels
// makes the link between them.
void aluInitPanning(ALCdevice_struct* d) {
    const Layout* layout = LayoutOf(d->format);
    memset(d->panning, 0, sizeof d->panning);
    for (int& c : d->slotChannels) c = 0;
    if (!layout) return;
    d->channelCount = layout->count;
    for (int i = 0; i < layout->count; ++i) d->slotChannels[i] = layout->slots[i];
    CircleSpeaker circle[8];
    int n = layout->circleCount;
    for (int i = 0; i < n; ++i) circle[i] = layout->circle[i];
    // Ascending angle (a configured layout could reorder the speakers; none is configured here).
    for (int i = 0; i < n; ++i) {
        int smallest = i;
        for (int k = i + 1; k < n; ++k)
            if (circle[k].degrees < circle[smallest].degrees) smallest = k;
        std::swap(circle[i], circle[smallest]);
    }
    double angle[8];
    for (int i = 0; i < n; ++i) angle[i] = circle[i].degrees * M_PI / 180.0;
    for (int p = 0; p < AUDIO_PANNING_POSITIONS; ++p) {
        float* gains = d->panning[p];
        // A single speaker has no neighbour to share with and takes the full gain from every
        // direction.
        if (n == 1) {
            gains[circle[0].channel] = 1.0f;
            continue;
        }
        double theta = PositionAngle(p);
        bool placed = false;
        for (int s = 0; s + 1 < n; ++s) {
            if (angle[s] <= theta && theta < angle[s + 1]) {
                // Alpha runs from 0 to 90 degrees between two neighbours, and since cos² + sin² =
                // 1 the summed power stays constant. Stereo with the sound ahead has theta 0
                // between -90 and 90, so alpha is 45 degrees and both speakers get about 0.707.
                double alpha = (M_PI / 2) * (theta - angle[s]) / (angle[s + 1] - angle[s]);
                gains[circle[s].channel] = (float)cos(alpha);
                gains[circle[s + 1].channel] = (float)sin(alpha);
                placed = true;
                break;
            }
        }
        // What remains is the arc behind the listener, from the last speaker across 180 degrees to
        // the first. Adding a full turn makes theta comparable: in stereo, -180 becomes 180, alpha
        // is 90 * (180 - 90) / 180 = 45 degrees, and both speakers share equally.
        if (!placed) {
            if (theta < angle[0]) theta += 2 * M_PI;
            double alpha = (M_PI / 2) * (theta - angle[n - 1]) / (angle[0] + 2 * M_PI - angle[n - 1]);
            gains[circle[n - 1].channel] = (float)cos(alpha);
            gains[circle[0].channel] = (float)sin(alpha);
        }
    }
}

// Leaves the source untouched and returns its results through gains, one per output slot, and
// ratio, the doppler factor. The caller stores them, which lets aluMixData call it twice on a
// source's first block.
void aluCalcSourceParams(const ALsource* s, const ALCcontext* c, const ALCdevice_struct* d, float g,
                         float gains[AUDIO_SPEAKER_CHANNELS], float* ratio) {
    const ALlistener& li = c->listener;
    double pos[3] = {s->position[0], s->position[1], s->position[2]};
    double vel[3] = {s->velocity[0], s->velocity[1], s->velocity[2]};
    double dir[3] = {s->direction[0], s->direction[1], s->direction[2]};
    double lvel[3] = {0, 0, 0};
    // A relative source already has its vectors in listener space, so it skips the transform and
    // the listener's velocity counts as zero.
    if (!s->relative) {
        double N[3] = {li.at[0], li.at[1], li.at[2]};
        double U[3] = {li.up[0], li.up[1], li.up[2]};
        Normalise(N);
        Normalise(U);
        // The cross product of ahead and up points right: (0,0,-1) and (0,1,0) give (1,0,0). Only
        // the position has the listener's position subtracted; directions and velocities are just
        // rotated.
        double R[3] = {N[1] * U[2] - N[2] * U[1], N[2] * U[0] - N[0] * U[2], N[0] * U[1] - N[1] * U[0]};
        Normalise(R);
        for (int i = 0; i < 3; ++i) pos[i] -= li.position[i];
        double lv[3] = {li.velocity[0], li.velocity[1], li.velocity[2]};
        auto toListener = [&](double* v) {
            double x = Dot(v, R), y = Dot(v, U), z = -Dot(v, N);
            v[0] = x;
            v[1] = y;
            v[2] = z;
        };
        toListener(pos);
        toListener(dir);
        toListener(vel);
        toListener(lv);
        for (int i = 0; i < 3; ++i) lvel[i] = lv[i];
    }
    double dist = sqrt(Dot(pos, pos));
    // Unit vector from source to listener, used by both cone and doppler. It stays zero when the
    // two coincide, so neither velocity then has a component along it.
    double toward[3] = {-pos[0], -pos[1], -pos[2]};
    if (dist > 0)
        for (double& v : toward) v /= dist;

    const double ref = s->referenceDistance, max = s->maxDistance, r = s->rolloffFactor;
    // Attenuation stays 1 whenever a model's guard rejects its inputs, such as a reference
    // distance above the maximum in a clamped model.
    double a = 1;
    double dd = dist;
    // With reference 1 and rolloff 1, distance 4 gives 1 / (1 + 3) = 0.25. The guard also covers
    // distance 0 in the unclamped model, where the denominator would be 0.
    auto inverse = [&](double x) {
        if (ref > 0 && ref + r * (x - ref) > 0) a = ref / (ref + r * (x - ref));
    };
    // With reference 1, maximum 11 and rolloff 1, distance 6 gives 1 - 5/10 = 0.5. A rolloff above
    // 1 can make this negative; the minGain clamp below then raises it.
    auto linear = [&](double x) {
        if (max != ref) a = 1 - r * (std::min(x, max) - ref) / (max - ref);
    };
    auto exponent = [&](double x) {
        if (x > 0 && ref > 0) a = pow(x / ref, -r);
    };
    switch (s->distanceModel) {
        case AL_INVERSE_DISTANCE_CLAMPED:
            if (ref <= max) inverse(std::min(std::max(dd, ref), max));
            break;
        case AL_INVERSE_DISTANCE: inverse(dd); break;
        case AL_LINEAR_DISTANCE_CLAMPED:
            if (ref <= max) linear(std::min(std::max(dd, ref), max));
            break;
        case AL_LINEAR_DISTANCE: linear(dd); break;
        case AL_EXPONENT_DISTANCE_CLAMPED:
            if (ref <= max) exponent(std::min(std::max(dd, ref), max));
            break;
        case AL_EXPONENT_DISTANCE: exponent(dd); break;
        default: break;
    }

    double dn[3] = {dir[0], dir[1], dir[2]};
    Normalise(dn);
    // Rounding can push the dot product of unit vectors slightly past 1, where acos returns NaN.
    double cosine = std::min(1.0, std::max(-1.0, Dot(dn, toward)));
    double angle = acos(cosine) * 180.0 / M_PI;
    double inner = s->coneInnerAngle, outer = s->coneOuterAngle, cone = 1;
    // Between the two angles the gain moves linearly from 1 to coneOuterGain. At the default 360
    // degrees neither branch is taken, as acos gives at most 180, and cone stays 1.
    if (inner <= angle && angle <= outer) {
        if (outer > inner) cone = 1 + (s->coneOuterGain - 1.0) * (angle - inner) / (outer - inner);
    } else if (angle > outer) {
        cone = s->coneOuterGain;
    }

    // The source's limits apply before the listener gain, so the master level can still take the
    // result below minGain or above maxGain. With min last, minGain wins if the two limits
    // conflict.
    double gain = std::min((double)g * a * cone, (double)s->maxGain);
    gain = std::max(gain, (double)s->minGain);
    gain *= li.gain;

    for (int i = 0; i < AUDIO_SPEAKER_CHANNELS; ++i) gains[i] = 0;
    // Every slot gets the same gain; panning and doppler are skipped.
    if (s->nonPositional) {
        for (int i = 0; i < d->channelCount && i < AUDIO_SPEAKER_CHANNELS; ++i) gains[i] = (float)gain;
        *ratio = 1;
        return;
    }

    double df = (double)s->dopplerFactor * c->dopplerFactor;
    if (df == 0) {
        *ratio = 1;
    } else {
        double ss = (double)c->speedOfSound * c->dopplerVelocity;
        // Speed at which df times the velocity equals the speed of sound and the quotient below
        // would divide by zero.
        double vmax = ss / df;
        double vs = Dot(vel, toward), vl = Dot(lvel, toward);
        // Holding speeds just inside the limit keeps both terms above zero for a positive df. With
        // 343.3 and df 1, a source closing at 400 is taken as 342.3, leaving a denominator of 1.
        // At 34.33 the ratio is 343.3 / 308.97, about 1.11.
        if (vs >= vmax) vs = vmax - 1;
        else if (vs <= -vmax) vs = 1 - vmax;
        if (vl >= vmax) vl = vmax - 1;
        else if (vl <= -vmax) vl = 1 - vmax;
        *ratio = (float)((ss - df * vl) / (ss - df * vs));
    }

    // Dividing by at least the reference distance shortens the vector for a near source, so its
    // direction fades out smoothly instead of jumping between speakers as it passes the listener.
    double len = std::max(dist, ref);
    double x = pos[0], z = pos[2];
    if (len > 0) {
        x /= len;
        z /= len;
    }
    // Maps the direction to a table position without trigonometry. Equal parts ahead and right
    // give 64; behind right, 256 - 64 = 192; behind left, 512 - 192 = 320. The final modulo brings
    // 512 back to 0.
    double re = -z, im = x, denom = fabs(re) + fabs(im);
    int p = denom > 0 ? (int)(128.0 * fabs(im) / denom + 0.5) : 0;
    if (re < 0) p = 256 - p;
    if (im < 0) p = 512 - p;
    p = ((p % 512) + 512) % 512;
    // Length of the horizontal part, below 1 for near or raised sources. The rest is spread over
    // the slots: half the reference distance away on the level in stereo, dirGain is 0.5 and each
    // slot adds 0.5 / sqrt(2), about 0.354.
    double dirGain = sqrt(x * x + z * z);
    double ambient = d->channelCount > 0 ? (1 - dirGain) / sqrt((double)d->channelCount) : 0;
    // The LFE slot takes the undirected gain, since its panning entries are zero.
    for (int i = 0; i < d->channelCount && i < AUDIO_SPEAKER_CHANNELS; ++i) {
        int ch = d->slotChannels[i];
        gains[i] = ch == LFE ? (float)gain : (float)((d->panning[p][ch] * dirGain + ambient) * gain);
    }
}

// Adds to out instead of overwriting it, so the caller clears the block once and then layers the
// sources. Both buffers are interleaved.
void aluMixSourceChannels(int32_t sourceChannels, const float* in, int32_t deviceChannels, float* out,
                          const float* previous, const float* target, int32_t ramp, int32_t frames) {
    for (int i = 0; i < sourceChannels; ++i) {
        for (int j = 0; j < deviceChannels && j < AUDIO_SPEAKER_CHANNELS; ++j) {
            float w = sourceChannels == 1 ? 1.0f : aluStereoWeight(deviceChannels, i, j);
            float g = previous[j] * w, t = target[j] * w;
            // Going from 0.2 to 0.6 over 4 frames gives a step of 0.1 and gains of 0.2, 0.3, 0.4
            // and 0.5; the next block continues from 0.6. A sudden change would be heard as a
            // click.
            float step = ramp > 0 ? (t - g) / (float)ramp : 0.0f;
            int32_t k = 0;
            if (fabsf(step) > 1.1920929e-7f) {
                int32_t n = frames < ramp ? frames : ramp;
                for (; k < n; ++k) {
                    out[(size_t)k * deviceChannels + j] += in[(size_t)k * sourceChannels + i] * g;
                    g += step;
                }
            }
            // Covers the frames left after a ramp, or the whole run when there was none. Gains up
            // to 0.001 are skipped as inaudible, which saves the loop for speakers a source does
            // not reach.
            if (fabsf(g) > 0.001f)
                for (; k < frames; ++k) out[(size_t)k * deviceChannels + j] += in[(size_t)k * sourceChannels + i] * g;
        }
    }
}

// The resampler and aluUpdateSources both take their step from here, so what is heard and how far
// the source moves agree.
uint64_t Mixer_SourceStep(const ALsource* s, const ALbuffer* b, const ALCdevice_struct* d) {
    if (!b || d->frequency <= 0) return 0;
    // At pitch and ratio 1, a 22050 Hz buffer on a 44100 Hz device steps 0.5 * 16384 = 8192 per
    // output frame.
    double v = (double)s->mixPitchRatio * s->pitch * b->frequency / d->frequency * 16384.0;
    // A ratio gone wrong (doppler at a standstill) stops the source instead of a wild jump.
    if (!(v >= 0)) return 0;
    // The cap keeps the conversion to an integer in range and leaves headroom for the
    // multiplication by the frame count in aluUpdateSources.
    if (v > 1e15) v = 1e15;
    return (uint64_t)v;
}

void aluMixData(ALCdevice_struct* d, void* destination, int32_t n) {
    if (!d || n <= 0) return;
    ALCcontext* c = Mixer_Current();
    if (!c) return;
    std::lock_guard<std::recursive_mutex> lock(c->lock);
    const int32_t formatChannels = aluFormatChannels(d->format);
    // The fixed array spares the audio thread a heap allocation until more than 256 sources play
    // at once; the rest go into the vector.
    ALsource* mixed[256];
    std::vector<ALsource*> many;
    int32_t count = 0, maxChannels = 1;
    for (ALsource* s = c->sourceHead; s; s = s->next) {
        if (s->state != AL_PLAYING || !s->current || !(s->listenerMask & d->listenerMask)) continue;
        if (count < 256) mixed[count] = s;
        else many.push_back(s);
        ++count;
        maxChannels = std::max(maxChannels, aluFormatChannels(s->current->format));
    }
    if (formatChannels <= 0) return;
    const size_t blockFloats = (size_t)n * formatChannels;
    if (g_block.size() < blockFloats) g_block.resize(blockFloats);
    // Sized for the widest source gathered above, since one scratch buffer serves each source in
    // turn.
    if (g_resample.size() < (size_t)n * maxChannels) g_resample.resize((size_t)n * maxChannels);
    std::fill(g_block.begin(), g_block.begin() + (ptrdiff_t)blockFloats, 0.0f);
    const int64_t previousMix = Mixer_LastMixTime();

    for (int32_t k = 0; k < count; ++k) {
        ALsource* s = k < 256 ? mixed[k] : many[(size_t)(k - 256)];
        const ALbuffer* b = s->current;
        int32_t start = 0, m = n;
        int64_t delay = 0;
        // In 128 bits: a start long after the previous mix at a rate from a file would overflow 64.
        if (s->sampleOffset == 0 && previousMix != 0)
            delay = (int64_t)((__int128)(s->playTime - previousMix) * b->frequency / 1000000);
        // A source started partway through the interval begins partway through the block. With
        // delay 100 and n 512 it is mixed from frame 100 for 412 frames, and delayedStartFrames =
        // 412 makes aluUpdateSources advance it by just that much.
        if (delay > 0 && delay < n) {
            start = (int32_t)delay;
            m = n - start;
            s->delayedStartFrames = m;
        } else {
            s->delayedStartFrames = 0;
        }
        int32_t ramp = m;
        // A new source has no earlier gains to ramp from, so the current ones are stored as
        // previous and the ramp is switched off. Otherwise its attack would fade in from stale
        // values.
        if (s->firstMix) {
            s->appliedGain = s->gain;
            aluCalcSourceParams(s, c, d, s->gain, s->previousGains, &s->previousPitchRatio);
            s->firstMix = false;
            ramp = 0;
        }
        float target[AUDIO_SPEAKER_CHANNELS];
        float ratio = 1;
        aluCalcSourceParams(s, c, d, s->gain, target, &ratio);
        // Must be stored before Mixer_SourceStep is called below, as the step is computed from it.
        s->mixPitchRatio = ratio;
        const int channels = aluFormatChannels(b->format), bytes = aluFormatBytes(b->format);
        Resampler resample = PickResampler(channels, bytes);
        // The source stays silent but keeps its playing state, so aluUpdateSources still moves it
        // to its end.
        if (!resample) {
            Console_Main("no mixing function for %d source channels %d source bytes\n", channels, bytes);
            continue;
        }
        int32_t produced = resample(g_resample.data(), m, b, s, Mixer_SourceStep(s, b, d));
        aluMixSourceChannels(channels, g_resample.data(), formatChannels, g_block.data() + (size_t)start * formatChannels,
                             s->previousGains, target, ramp, std::min(produced, m));
        // The gains reached here are where the next block's ramp starts.
        memcpy(s->previousGains, target, sizeof target);
        s->previousPitchRatio = ratio;
        s->appliedGain = s->gain;
    }

    const int bytes = aluFormatBytes(d->format);
    if (bytes == 2) {
        int16_t* out = (int16_t*)destination;
        for (size_t i = 0; i < blockFloats; ++i) {
            // Summed sources can exceed full scale, and converting an out-of-range float to
            // int16_t is undefined, so the value is limited first. NaN fails both comparisons and
            // is caught by the test against itself.
            float v = g_block[i] * 32768.0f;
            if (v > 32767.0f) v = 32767.0f;
            else if (v < -32768.0f) v = -32768.0f;
            else if (v != v) v = 0;
            out[i] = (int16_t)v;
        }
    } else if (bytes == 4) {
        memcpy(destination, g_block.data(), blockFloats * sizeof(float));
    }
    // The next block measures start delays from this time.
    Mixer_SetLastMixTime(Audio_Time());
}

// Run after aluMixData for the same block, since it reuses the pitch ratio and start frames left
// there. Sources excluded by the listener mask advance too, and so keep their place in time while
// unheard.
void aluUpdateSources(ALCdevice_struct* d, int32_t n) {
    if (!d || n <= 0) return;
    ALCcontext* c = Mixer_Current();
    if (!c) return;
    std::lock_guard<std::recursive_mutex> lock(c->lock);
    for (ALsource* s = c->sourceHead; s; s = s->next) {
        if (s->state != AL_PLAYING || !s->current) continue;
        ALbuffer* b = s->current;
        uint64_t frames = s->delayedStartFrames > 0 ? (uint64_t)s->delayedStartFrames : (uint64_t)n;
        // One multiplication gives the same position as the resampler's repeated additions: 512
        // frames at step 24576 make 12582912, which is 768 whole frames and no fraction.
        uint64_t total = frames * Mixer_SourceStep(s, b, d) + s->offsetFraction;
        uint64_t offset = (uint64_t)s->sampleOffset + (total >> 14);
        s->offsetFraction = (uint32_t)(total & 0x3fff);
        while (b && offset >= (uint64_t)b->frameCount) {
            // Looping is tested before the queue, so a looping source repeats its current buffer
            // and does not move on to the next.
            if (s->looping && b->frameCount > 0) {
                offset %= (uint64_t)b->frameCount;
            } else if (s->queueHead) {
                // The excess carries into the next queued buffer, and each one passed counts as
                // processed, the last included. Running off the end stops the source and leaves
                // current null, which also ends the loop.
                offset -= std::min(offset, (uint64_t)b->frameCount);
                b = b->queueNext;
                ++s->buffersProcessed;
                if (!b) {
                    offset = 0;
                    s->state = AL_STOPPED;
                }
            } else {
                offset = 0;
                s->state = AL_STOPPED;
                break;
            }
        }
        s->current = b;
        // The loop has brought the offset below the buffer's frame count or reset it to 0, so it
        // fits in 32 bits.
        s->sampleOffset = (uint32_t)offset;
    }
}
