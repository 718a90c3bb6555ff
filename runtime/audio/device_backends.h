// The device backends alcOpenDevice and the capture functions construct.
#pragma once
#include <cstdint>

struct ALCdevice_struct;

ALCdevice_struct* SdlPlayback_Create();
ALCdevice_struct* NullPlayback_Create();
ALCdevice_struct* SdlCapture_Create(int index);
// The capture endpoints' names, each ended by a zero byte and the list by an empty name, in at
// most size bytes; the index of a name in the list opens that endpoint.
void SdlCapture_ListDevices(char* out, int size);

// Converts one captured packet to 16-bit mono at 16000 Hz (the recorder's format) by the
// endpoint's channels and bits; returns the samples written (at most maxSamples).
int32_t Capture_ConvertPacket(const void* packet, int32_t frames, int32_t channels, int32_t bits, int32_t rate,
                              int16_t* out, int32_t maxSamples);
