#pragma once
#include <cstddef>
#include <cstdint>

struct ALCcontext;

void FuzzAudio_SetGroupFile(const uint8_t* data, size_t size);
// A current context on a threadless 16-bit stereo device at 48 kHz.
ALCcontext* FuzzAudio_OpenContext();
void FuzzAudio_CloseContext(ALCcontext* context);
// Mixes one block of that many frames and advances the sources.
void FuzzAudio_Mix(int frames);
