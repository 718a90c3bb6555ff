// The Ogg player's side of the engine in its quiet form: Ogg Vorbis decoding arrives with its own
// order. Until then a streamed or compressed sound never starts (its play fails, so its voice
// stays inactive) and the player has no channels, no length to report and no frame work.
#include "audio/audio_internal.h"

int32_t OggPlayer_Play(int32_t, AudioSound*, bool, float, uint32_t, int32_t) { return -1; }
void OggPlayer_StopChannel(int32_t) {}
void OggPlayer_PauseChannel(int32_t) {}
void OggPlayer_ResumeChannel(int32_t) {}
void OggPlayer_SeekChannel(int32_t, float) {}
void OggPlayer_StopAll() {}
void OggPlayer_SetupChannels(int32_t) {}
void OggPlayer_Tick() {}
float OggPlayer_Length(AudioSound*) { return -1.0f; }
