// The audio debug view: what each mixer source is doing, drawn by the debug overlay over the frame.
#include <mutex>

#include "audio/audio.h"
#include "audio/audio_internal.h"
#include "audio/mixer_internal.h"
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
        for (const ALbuffer* b = s->queueHead; b; b = b->queueNext) {
            DebugOverlay_DrawRect(x, y, 100, h, colour);
            DebugOverlay_Printf(x + 40, y, 0xFF000000u, 0xFFFF0000u, "%u", b->id);
            if (b == s->current && b->frameCount > 0)
                DebugOverlay_DrawRect(x + 100.0f * (float)s->sampleOffset / (float)b->frameCount, y, 1, h, 0xFFFF0000u);
            x += 105;
        }
        y += h;
    }
}
