// The audio debug views drawn by the debug overlay over the frame: what each mixer source is
// doing, and how the chosen sync group's stream and slots stand.
#include <mutex>
#include <vector>

#include "audio/audio.h"
#include "audio/audio_internal.h"
#include "audio/mixer_internal.h"
#include "audio/ogg_player.h"
#include "net/debug_overlay.h"

namespace {

constexpr uint32_t kOutline = 0x0FF00000u;

uint32_t RowColour(int32_t state) {
    switch (state) {
    case AL_PLAYING: return 0xFFFFFFFFu;
    case AL_PAUSED: return 0xFF00FFFFu;
    case AL_STOPPED: return 0xFF0000FFu;
    default: return 0;
    }
}

// The voice playing on a source: voice slot n plays on the n-th source made, whose id is n + 1.
const AudioVoice* SourceVoice(const ALsource* s) {
    if (s->id == 0 || s->id > g_Audio.voices.size()) return nullptr;
    return g_Audio.voices[s->id - 1];
}

// A bar per buffer queued on the source, 105 pixels apart, the one playing marked at its position.
void DrawQueue(const ALsource* s, float x, float y, float h, uint32_t colour) {
    for (const ALbuffer* b = s->queueHead; b; b = b->queueNext) {
        DebugOverlay_DrawRect(x, y, 100, h, colour);
        DebugOverlay_Printf(x + 40, y, 0xFF000000u, 0xFFFF0000u, "%u", b->id);
        if (b == s->current && b->frameCount > 0)
            DebugOverlay_DrawRect(x + 100.0f * (float)s->sampleOffset / (float)b->frameCount, y, 1, h, 0xFFFF0000u);
        x += 105;
    }
}

const char* SlotSoundName(const AudioSound* sound) {
    if (!sound) return "NULL";
    if (sound->assetName) return sound->assetName;
    return sound->fileName ? sound->fileName : "";
}

}  // namespace

void Audio_DebugDraw() {
    ALCcontext* context = Mixer_Current();
    if (!context) return;
    // The device thread waits while the rows are read, so a row never shows a queue half-changed.
    std::lock_guard<std::recursive_mutex> lock(context->lock);
    const float h = DebugOverlay_LineHeight();
    const float w3 = (float)DebugOverlay_TextWidth("MMM", 3), w5 = (float)DebugOverlay_TextWidth("MMMMM", 5),
                w8 = (float)DebugOverlay_TextWidth("MMMMMMMM", 8);
    DebugOverlay_Printf(10, 100, kOutline, 0xFFFFFFFFu, "Audio Debug!");
    DebugOverlay_Printf(10, 100 + h, kOutline, 0xFFFFFFFFu, "Active Sources");
    float y = 100 + 2 * h;
    for (const ALsource* s = context->sourceHead; s; s = s->next) {
        uint32_t colour = RowColour(s->state);
        if (colour == 0) continue;
        const AudioVoice* voice = SourceVoice(s);
        bool active = voice && voice->active;
        const ALbuffer* current = active ? s->current : nullptr;
        float x = 10;
        DebugOverlay_Printf(x, y, kOutline, colour, "%u", s->id);
        x += w3;
        DebugOverlay_Printf(x, y, kOutline, colour, "%d", current ? (int)current->id : -1);
        x += w3;
        DebugOverlay_Printf(x, y, kOutline, colour, "%d", s->buffersProcessed);
        x += w3;
        DebugOverlay_Printf(x, y, kOutline, colour, "%d", s->buffersQueued);
        x += w3;
        DebugOverlay_Printf(x, y, kOutline, colour, "%d", (int)(s->appliedGain * 65536.0f));
        x += w5;
        const char* name = current ? (current->name ? current->name : "") : "none";
        DebugOverlay_Printf(x, y, kOutline, colour, "%-10s", name);
        x += 2 * w8;
        DebugOverlay_Printf(x, y, kOutline, colour, "%08x", s->sampleOffset);
        x += w8;
        DrawQueue(s, x, y, h, colour);
        y += h;
    }
}

void COggAudio_DebugDraw() {
    int32_t count = 0;
    for (const COggSyncThread* g : g_Ogg.syncGroups) count += g != nullptr;
    const int32_t index = g_Ogg.debugSyncGroup;
    COggSyncThread* g =
        index >= 0 && (size_t)index < g_Ogg.syncGroups.size() ? g_Ogg.syncGroups[(size_t)index] : nullptr;
    ALCcontext* context = Mixer_Current();
    if (!g || !context) {
        DebugOverlay_Printf(10, 100, kOutline, 0xFFFFFFFFu, "Audio Sync Count %d", count);
        return;
    }
    // The sounds are the main thread's, read under the group's lock as the worker takes them; the
    // decoder figures come from what the worker published, never from the decoder it is using.
    std::vector<const AudioSound*> sounds(g->slots.size());
    {
        std::lock_guard<std::mutex> l(g->lock);
        for (size_t i = 0; i < g->slots.size(); ++i) sounds[i] = g->slots[i]->pending;
    }
    const float h = DebugOverlay_LineHeight();
    const int32_t fails = g->failures.load();
    DebugOverlay_Printf(10, 100, kOutline, 0xFFFFFFFFu, "Audio Sync Count %d Debug %d, %d channels, %d fails", count,
                        index, (int)g->slots.size(), fails);
    // The device thread and the worker's queueing wait while the queue is read.
    std::lock_guard<std::recursive_mutex> lock(context->lock);
    const ALsource* source = Mixer_FindSource(context, g->source);
    // A group that has not played yet shows as stopped.
    uint32_t colour = RowColour(source ? source->state : AL_STOPPED);
    if (colour == 0) colour = RowColour(AL_STOPPED);
    float y = 100 + h;
    if (source) DrawQueue(source, 10, y, h, colour);
    y += h;
    DebugOverlay_Printf(10, y, kOutline, colour, "%d buffers queued", source ? source->buffersQueued : 0);
    y += h;
    for (size_t i = 0; i < g->slots.size(); ++i) {
        const SOggChannel::Shown& shown = g->slots[i]->shown;
        const int64_t position = shown.position.load(std::memory_order_relaxed);
        const int64_t length = shown.syncLength.load(std::memory_order_relaxed);
        DebugOverlay_Printf(10, y, kOutline, colour, "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)",
                            (int)i, SlotSoundName(sounds[i]), (long long)position,
                            shown.channels.load(std::memory_order_relaxed), shown.rate.load(std::memory_order_relaxed),
                            (long long)length, (long long)(length > 0 ? position % length : position));
        y += h;
    }
}
