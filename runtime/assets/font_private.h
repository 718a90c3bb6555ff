// What the font sources share among themselves.
#pragma once
#include <cstdint>

class CFontTZ;
struct FontGlyph;

// Starts the FreeType library once; false (with its message) when it cannot start.
bool FreeType_Init();
// Reads a rasterised glyph's metrics from the face the first time; later calls do nothing.
void GlyphPage_LoadMetrics(CFontTZ* font, int glyphIndex);
// Fills a rasterised font's page with blank pixels the first time; later calls do nothing.
void GlyphPage_Blank(CFontTZ* font);
// Gives a rasterised glyph a cell of the page and draws it there.
void GlyphPage_AssignCell(CFontTZ* font, int glyphIndex, int32_t frame, bool antialias);
// Whether the rasterised glyph has its metrics read and its place on the page (true without a page,
// where nothing is read or placed).
bool GlyphPage_Ready(const CFontTZ* font, int glyphIndex);
// Stamps the glyph's cell with the frame it was used in.
void GlyphPage_Touch(CFontTZ* font, int glyphIndex, int32_t frame);
// Releases the face, the page and its cells of a rasterised font.
void FreeType_ReleaseFont(CFontTZ* font);

// For the test: every glyph of a line reserves its own quad, as a rasterised font's must.
extern bool Font_GlyphQuadsOneByOne;
