// Image decoding (PNG, JPEG, GIF) from whole files in memory and PNG encoding. Decoded pixels are
// width x height 32-bit words whose bytes in memory are R, G, B, A, row 0 at the top, in a block
// the caller frees with free(). Every decoder takes outside data: a damaged or hostile file gives
// null (with a line on the debug console), never a crash, and sizes are checked before anything
// is allocated for them.
#pragma once
#include <cstddef>
#include <cstdint>

// The largest picture a decoder accepts, in pixels (sides are limited to 16384 as well).
void Image_SetMaxPixels(int64_t pixels);
int64_t Image_MaxPixels();

// With applyScale the picture is halved (2 x 2 box average) while the texture global scale,
// halving too, is 2 or more and both sides are 2 or more.
uint32_t* Image_DecodePNG(const uint8_t* data, size_t size, int* width, int* height, bool applyScale);
// The header's size; false when the header cannot be read.
bool Image_PNGGetSize(const uint8_t* data, size_t size, int* width, int* height);
uint32_t* Image_DecodeJPEG(const uint8_t* data, size_t size, int* width, int* height);
// The first image on a picture of the logical screen's size; its transparent index (from the
// graphic control block before it) has alpha 0.
uint32_t* Image_DecodeGIF(const uint8_t* data, size_t size, int* width, int* height);

enum ImageFormat { IMAGE_UNKNOWN = 0, IMAGE_PNG, IMAGE_JPEG, IMAGE_GIF };
ImageFormat Image_Sniff(const uint8_t* data, size_t size);
// Decodes by the data's signature.
uint32_t* Image_Decode(const uint8_t* data, size_t size, int* width, int* height);

// RGBA PNG of the pixels in a new block (free()); false when libpng refused.
bool Image_EncodePNG(const uint32_t* pixels, int width, int height, uint8_t** out, size_t* outSize);
// Writes an RGBA PNG to the save area (name.tmp renamed over name, folders made); false with the
// reason on the debug console.
bool write_png_file(const char* name, const uint32_t* pixels, int width, int height);

// Byte 2 and byte 0 of every pixel exchanged; byte 3 of every pixel set to 255.
void Pixels_SwapRedBlue(uint32_t* pixels, int width, int rows);
void Pixels_SetOpaque(uint32_t* pixels, int width, int rows);
