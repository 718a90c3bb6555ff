// Helpers shared by the graphics sources (private to graphics/).
#pragma once
#include <cstddef>
#include <cstdint>

// A message box: without dialogs it is one line on standard error and the debug console.
void Graphics_ShowMessage(const char* text);
// A non-fatal runtime error of a graphics operation (the runtime-error report); the game continues.
void Graphics_ReportError(const char* text);

// PNG pages decoded with libpng: w x h RGBA words, row 0 at the top, malloc'd;
// null (with a message on the debug console) when the stream is not a readable PNG.
uint32_t* Texture_DecodePNG(const uint8_t* data, size_t size, int* width, int* height);
bool Texture_PNGGetSize(const uint8_t* data, size_t size, int* width, int* height);
bool Texture_IsPNG(const void* data, size_t size);

// Device generation: textures made resident on an older device are made again.
uint32_t GR_D3D_DeviceGeneration();
void GR_D3D_NewDeviceGeneration();
void GR_D3D_ReleaseAllTextureViews();
void DeviceTextures_FreeAll();
