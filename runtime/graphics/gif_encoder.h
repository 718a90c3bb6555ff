// Animated GIF recording: the table of open GIF handles, the NeuQuant colour quantiser that
// gives each frame its own 256-colour palette (three entries reserved: black, white and the
// frame's background colour), and the frame writer over giflib into a growable buffer.
#pragma once
#include <cstdint>

struct NeuQuant {
    int32_t cycles;
    int32_t specials;
    int32_t backgroundEntry;
    int32_t cutNetSize;
    int32_t maxNetPosition;
    int32_t initialRadius;
    int32_t radiusBiasShift;
    int32_t radiusBias;
    int32_t initialBiasRadius;
    int32_t radiusDecrement;
    int32_t alphaBiasShift;
    int32_t initialAlpha;
    double gamma;
    double beta;
    double betaGamma;
    // Components 0, 1, 2 follow bits 16-23, 8-15 and 0-7 of a pixel (blue, green, red of 0xAABBGGRR).
    double network[256][3];
    double bias[256];
    double frequency[256];
    // Rounded components and the entry's position before sorting.
    int32_t colourMap[256][4];
    int32_t index[256];
    uint32_t* pixels;
    int32_t pixelCount;
    int32_t sampleFactor;
};

// Sample factors outside 1..30 raise "Sample must be 1..30" and are kept all the same.
void NeuQuant_Init(NeuQuant* q, int sampleFactor);
// Fewer than 503 pixels raise "Gif too small" (and the quantiser goes on).
void NeuQuant_SetPixels(NeuQuant* q, const uint32_t* pixels, int width, int height);
// Learning, unbiasing and sorting: afterwards the colour map is the palette in sorted order.
void NeuQuant_Process(NeuQuant* q);
// Sorted position of the closest colour map entry for (blue, green, red).
int NeuQuant_Lookup(const NeuQuant* q, int blue, int green, int red);
void NeuQuant_Free(NeuQuant* q);
// The learning step over the pixels for a pixel count.
int NeuQuant_LearningStep(int pixelCount);

// The first free handle number; the table doubles (from 1) when none is free.
int Gif_AllocSlot();
// A GIF of the size with the fixed 256-entry palette; background < 0 for none. The handle, or -1.
int Gif_Open(int width, int height, int32_t backgroundColour);
bool Gif_IsOpen(int handle);
// Appends a frame of the GIF's size: the pixels (0xAABBGGRR, rows from the top) at the offset,
// the background index elsewhere. Quality 0 maps to the fixed palette, others quantise (sample
// factor 30, 10, 1 for qualities 1, 2, 3; 10 otherwise).
bool Gif_AddFrame(int handle, const uint32_t* pixels, int width, int height, int delay, int xOffset, int yOffset,
                  int quality);
bool Gif_AddSurface(int handle, int surface, int delay, int xOffset, int yOffset, int quality);
// Finishes the stream and frees the handle: written to the save area, or into a new buffer whose
// index is returned (-1 on failure).
bool Gif_Save(int handle, const char* fileName);
int Gif_SaveBuffer(int handle);
// Finishes the stream into a malloc'd block (free()); the handle is freed.
bool Gif_Finish(int handle, uint8_t** bytes, int* size);
