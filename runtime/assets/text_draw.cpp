// Text state, line splitting and the drawing and measuring of whole texts.
#include "assets/text_draw.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "assets/font.h"
#include "assets/layers.h"
#include "graphics/draw_state.h"
#include "library/utf8.h"
#include "net/debug_overlay.h"

namespace {
struct TextState {
    int font = -1;
    int halign = 0;
    int valign = 0;
    CFontTZ* defaultFont = nullptr;
    bool defaultFailed = false;
};
TextState g_text;

// One list reused by every text call: drawing text allocates nothing once it has grown.
TextLines g_lines;

// The short text g_lines were last split from without a width limit: such a split follows from the
// bytes alone (and the version's line breaks), and a HUD draws a text twice (its dark twin, then
// the fill) and measures it, each time the same bytes.
struct SplitMemo {
    char text[128];
    bool valid = false;
    bool version2 = false;
};
SplitMemo g_splitMemo;

constexpr uint32_t CR = 13, LF = 10, SPACE = 32;

CFontTZ* DefaultFont() {
    if (!g_text.defaultFont && !g_text.defaultFailed) {
        g_text.defaultFont = Font_CreateDefault(g_Version2);
        g_text.defaultFailed = g_text.defaultFont == nullptr;
    }
    return g_text.defaultFont;
}

void Reserve(TextLines* lines, int32_t characters) {
    if (characters + 1 > lines->bufferCapacity) {
        int32_t capacity = lines->bufferCapacity ? lines->bufferCapacity : 256;
        while (capacity < characters + 1) capacity *= 2;
        free(lines->buffer);
        lines->buffer = (uint32_t*)malloc(sizeof(uint32_t) * (size_t)capacity);
        lines->bufferCapacity = capacity;
    }
}

void AddLine(TextLines* lines, int32_t start) {
    if (lines->count == lines->startCapacity) {
        int32_t capacity = lines->startCapacity ? lines->startCapacity * 2 : 16;
        lines->starts = (int32_t*)realloc(lines->starts, sizeof(int32_t) * (size_t)capacity);
        lines->startCapacity = capacity;
    }
    lines->starts[lines->count++] = start;
}

// Decodes the text into the buffer; outside version-2 data "#" is a line feed and "\#" a "#".
int32_t Decode(const char* text, TextLines* lines) {
    Reserve(lines, (int32_t)strlen(text));   // never more characters than bytes
    uint32_t* out = lines->buffer;
    int32_t n = 0;
    const bool hashBreaks = !g_Version2;
    for (const char* p = text; *p;) {
        uint32_t c;
        if ((unsigned char)*p < 0x80) {
            c = (unsigned char)*p++;
            if (hashBreaks) {
                if (c == '\\' && *p == '#') {
                    ++p;
                    c = '#';
                } else if (c == '#') {
                    c = LF;
                }
            }
        } else {
            c = UTF8_GetChar(&p);
        }
        out[n++] = c;
    }
    out[n] = 0;
    return n;
}

bool IsBreak(uint32_t c) { return c == CR || c == LF; }

// How far the lines move up for the vertical alignment, in integers (wide: separations come from
// scripts).
float VerticalShift(int separation, int count) {
    int64_t total = (int64_t)separation * count;
    if (g_text.valign == 1) return (float)(total / 2);
    if (g_text.valign == 2) return (float)total;
    return 0;
}

float AlignOffset(CFontTZ* font, const uint32_t* line) {
    if (g_text.halign == 0) return 0;
    int64_t w = font->GetTextWidth(line);
    return (float)(g_text.halign == 1 ? -(w / 2) : -w);
}
}  // namespace

TextLines::~TextLines() {
    free(buffer);
    free(starts);
}

void Text_SetFont(int index) {
    if (Font_Exists(index)) {
        g_text.font = index;
        return;
    }
    DefaultFont();
    g_text.font = -1;
}

int Text_GetFont() { return g_text.font; }
void Text_SetHAlign(int align) { g_text.halign = (align >= 0 && align <= 2) ? align : 0; }
void Text_SetVAlign(int align) { g_text.valign = (align >= 0 && align <= 2) ? align : 0; }
int Text_GetHAlign() { return g_text.halign; }
int Text_GetVAlign() { return g_text.valign; }

CFontTZ* Text_FontInUse() {
    if (CFontTZ* font = Font_Get(g_text.font)) return font;
    return DefaultFont();
}

void Text_SplitLines(const char* text, int width, TextLines* lines) {
    lines->count = 0;
    if (!text) return;
    const int32_t n = Decode(text, lines);
    uint32_t* buf = lines->buffer;
    CFontTZ* font = width >= 0 ? Text_FontInUse() : nullptr;
    const bool limited = width >= 0 && font;
    const int64_t limit = width < 0 ? 10000000 : width;
    uint32_t prev = buf[0];
    int32_t start = 0;
    while (start < n) {
        int32_t i = start;
        int64_t sum = 0;
        if (!limited) {
            while (i < n && !IsBreak(buf[i])) ++i;
            if (i > start) prev = buf[i];
        } else {
            while (i < n && buf[i] == SPACE) ++i;
            bool added = false;
            while (i < n && sum < limit && !IsBreak(buf[i])) {
                sum += font->GetGlyphShift(buf[i]);
                ++i;
                added = true;
            }
            if (added) prev = buf[i];
        }
        // A CR LF or LF CR pair is one break: its second character is passed over.
        if ((prev == LF && buf[i] == CR) || (prev == CR && buf[i] == LF)) {
            ++start;
            continue;
        }
        if (!limited) {
            prev = buf[i];
            buf[i] = 0;
            AddLine(lines, start);
            start = i + 1;
            continue;
        }
        if (sum > limit) --i;
        if (IsBreak(buf[i])) {
            buf[i] = 0;
            AddLine(lines, start);
            start = i + 1;
            continue;
        }
        if (i == start) break;   // not even one character fits: the rest gets no lines
        if (i != n && buf[i] != SPACE) {
            int32_t k = i - 1;
            while (k >= start && buf[k] != SPACE) --k;
            if (k < start) {
                // One word wider than the limit is a line of its own.
                i = start;
                while (i < n && buf[i] != SPACE && !IsBreak(buf[i])) ++i;
                buf[i] = 0;
                AddLine(lines, start);
                start = i + 1;
                continue;
            }
            i = k;
        }
        while (i > start && buf[i - 1] == SPACE) --i;
        if (i > start) {
            buf[i] = 0;
            AddLine(lines, start);
        }
        start = i + 1;
    }
}

namespace {
// Splits the text into g_lines, unless they already hold its split.
void SplitShared(const char* text, int width) {
    SplitMemo& m = g_splitMemo;
    if (width < 0 && m.valid && m.version2 == g_Version2 && strcmp(text, m.text) == 0) return;
    Text_SplitLines(text, width, &g_lines);
    const size_t n = strlen(text);
    m.valid = width < 0 && n < sizeof m.text;
    if (!m.valid) return;
    memcpy(m.text, text, n + 1);
    m.version2 = g_Version2;
}
}  // namespace

void Text_Draw(float x, float y, const char* text, int separation, int width) {
    TimingMarkerScope marker(0x00FFFF00u, "Text");
    CFontTZ* font = Text_FontInUse();
    if (!font || !text) return;
    SplitShared(text, width);
    if (separation < 0) separation = font->GetLineHeight();
    const int count = g_lines.count;
    y -= VerticalShift(separation, count);
    const uint32_t colour = Draw_GetColour() & 0xFFFFFF;
    const float alpha = Draw_GetAlpha();
    for (int i = 0; i < count; ++i) {
        const uint32_t* line = g_lines.Line(i);
        if (*line) font->Draw(x + AlignOffset(font, line), y, line, colour, alpha);
        y += (float)separation;
    }
}

void Text_DrawColour(float x, float y, const char* text, int separation, int width, uint32_t c1, uint32_t c2,
                     uint32_t c3, uint32_t c4, float alpha) {
    TimingMarkerScope marker(0x00FFFF00u, "Text");
    CFontTZ* font = Text_FontInUse();
    if (!font || !text) return;
    SplitShared(text, width);
    if (separation < 0) separation = font->GetLineHeight();
    const int count = g_lines.count;
    y -= VerticalShift(separation, count);
    for (int i = 0; i < count; ++i) {
        const uint32_t* line = g_lines.Line(i);
        if (*line) font->DrawColour(x + AlignOffset(font, line), y, line, c1, c2, c3, c4, alpha);
        y += (float)separation;
    }
}

namespace {
// The steps of the transformed forms: lines step along the turned vertical, the alignment offset
// along the turned horizontal.
struct LineSteps {
    float sn, cs, dx, dy, count, sx, sy;
};

LineSteps StepsOf(CFontTZ* font, int separation, float xscale, float yscale, float angle) {
    LineSteps s;
    const float theta = angle * 3.1415927f / 180.0f;
    s.sn = std::sin(theta);
    s.cs = std::cos(theta);
    if (separation < 0) separation = font->GetLineHeight();
    s.dx = s.sn * yscale * (float)separation;
    s.dy = s.cs * yscale * (float)separation;
    s.count = (float)g_lines.count;
    s.sx = font->xscale * xscale;
    s.sy = font->yscale * yscale;
    return s;
}

// The first line's place, moved up for the vertical alignment.
void StartLines(const LineSteps& s, float* x, float* y) {
    if (g_text.valign == 1) {
        *x -= s.count * s.dx * 0.5f;
        *y -= s.count * s.dy * 0.5f;
    } else if (g_text.valign == 2) {
        *x -= s.count * s.dx;
        *y -= s.count * s.dy;
    }
}

// How far back a line starts for the horizontal alignment.
float Indent(CFontTZ* font, const uint32_t* line, float xscale) {
    if (g_text.halign == 0) return 0;
    float w = (float)font->GetTextWidth(line);
    return g_text.halign == 1 ? -(w * xscale * 0.5f) : -(w * xscale);
}

template <typename DrawLine>
void DrawTransformedLines(float x, float y, const char* text, int separation, int width, float xscale, float yscale,
                          float angle, DrawLine drawLine) {
    CFontTZ* font = Text_FontInUse();
    if (!font || !text) return;
    SplitShared(text, width);
    const LineSteps s = StepsOf(font, separation, xscale, yscale, angle);
    StartLines(s, &x, &y);
    for (int i = 0; i < g_lines.count; ++i) {
        const uint32_t* line = g_lines.Line(i);
        if (*line) {
            const float h = Indent(font, line, xscale);
            drawLine(font, x + h * s.cs, y - h * s.sn, line, s.sx, s.sy);
        }
        x += s.dx;
        y += s.dy;
    }
}

// The lines of the text Text_DrawTransformedColourAt draws, laid out; reused from text to text, so
// that drawing allocates nothing once they have grown.
struct LaidOutLine {
    bool drawn;
    float indentX, indentY;
    FontLineLayout layout;
};
std::vector<LaidOutLine> g_laidOut;
// The lines of Text_DrawAt, laid out, with their indents.
struct DrawnLine {
    bool drawn;
    float indent;
    FontDrawnLine line;
};
std::vector<DrawnLine> g_drawnLines;
// The pens of every copy's drawn lines, in the order they are drawn, and those lines.
std::vector<float> g_pens;
std::vector<const FontLineLayout*> g_penLayouts;
std::vector<const FontDrawnLine*> g_penLines;

// Copies drawn alone, each by `drawOne(k)`, while the lines have a glyph not on its page: a copy
// that gives a rasterised glyph its place on the page is drawn alone, each glyph found just before
// its quad is written (a cell taken may send the batch). A copy that finds every glyph on the page
// leaves the page as it was, and so would the copies after it: they are the same quads at other
// places. Gives the first copy not drawn.
template <typename DrawOne>
int CopiesUntilReady(CFontTZ* font, int count, DrawOne drawOne) {
    bool ready = true;
    for (int i = 0; i < g_lines.count && ready; ++i) ready = font->GlyphsReady(g_lines.Line(i));
    int k = 0;
    while (!ready && k < count) {
        const int64_t rasterised = Font_RasterisedGlyphCount();
        drawOne(k);
        ++k;
        ready = Font_RasterisedGlyphCount() == rasterised;
    }
    return k;
}

}  // namespace

void Text_DrawTransformed(float x, float y, const char* text, int separation, int width, float xscale, float yscale,
                          float angle) {
    TimingMarkerScope marker(0x00FFFF00u, "Text");
    const uint32_t colour = Draw_GetColour() & 0xFFFFFF;
    const float alpha = Draw_GetAlpha();
    DrawTransformedLines(x, y, text, separation, width, xscale, yscale, angle,
                         [&](CFontTZ* font, float lx, float ly, const uint32_t* line, float sx, float sy) {
                             font->DrawTransformed(lx, ly, line, sx, sy, angle, colour, alpha);
                         });
}

void Text_DrawTransformedColour(float x, float y, const char* text, int separation, int width, float xscale,
                                float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                float alpha) {
    TimingMarkerScope marker(0x00FFFF00u, "Text");
    DrawTransformedLines(x, y, text, separation, width, xscale, yscale, angle,
                         [&](CFontTZ* font, float lx, float ly, const uint32_t* line, float sx, float sy) {
                             font->DrawTransformedColour(lx, ly, line, sx, sy, angle, c1, c2, c3, c4, alpha);
                         });
}

void Text_DrawTransformedColourAt(const float* places, int count, const char* text, int separation, int width,
                                  float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                  uint32_t c4, float alpha) {
    TimingMarkerScope marker(0x00FFFF00u, "Text");
    CFontTZ* font = Text_FontInUse();
    if (!font || !text || count <= 0) return;
    SplitShared(text, width);
    int k = CopiesUntilReady(font, count, [&](int n) {
        Text_DrawTransformedColour(places[2 * n], places[2 * n + 1], text, separation, width, xscale, yscale, angle, c1,
                                   c2, c3, c4, alpha);
    });
    if (k >= count) return;
    SplitShared(text, width);
    const LineSteps s = StepsOf(font, separation, xscale, yscale, angle);
    if ((int)g_laidOut.size() < g_lines.count) g_laidOut.resize((size_t)g_lines.count);
    for (int i = 0; i < g_lines.count; ++i) {
        const uint32_t* line = g_lines.Line(i);
        LaidOutLine& l = g_laidOut[(size_t)i];
        l.drawn = *line != 0;
        if (!l.drawn) continue;
        const float h = Indent(font, line, xscale);
        l.indentX = h * s.cs;
        l.indentY = h * s.sn;
        if (!font->LayOutTransformedColour(line, s.sx, s.sy, angle, c1, c2, c3, c4, alpha, &l.layout)) {
            // Only the font's own drawing draws it.
            for (; k < count; ++k)
                Text_DrawTransformedColour(places[2 * k], places[2 * k + 1], text, separation, width, xscale, yscale,
                                           angle, c1, c2, c3, c4, alpha);
            return;
        }
    }
    g_penLayouts.clear();
    for (int i = 0; i < g_lines.count; ++i)
        if (g_laidOut[(size_t)i].drawn) g_penLayouts.push_back(&g_laidOut[(size_t)i].layout);
    g_pens.clear();
    for (; k < count; ++k) {
        float x = places[2 * k], y = places[2 * k + 1];
        StartLines(s, &x, &y);
        for (int i = 0; i < g_lines.count; ++i) {
            const LaidOutLine& l = g_laidOut[(size_t)i];
            if (l.drawn) {
                g_pens.push_back(x + l.indentX);
                g_pens.push_back(y - l.indentY);
            }
            x += s.dx;
            y += s.dy;
        }
    }
    Font_DrawLaidOutAt(g_penLayouts.data(), (int)g_penLayouts.size(), g_pens.data(), (int)(g_pens.size() / 2));
}

void Text_DrawAt(const float* places, int count, const char* text, int separation, int width) {
    TimingMarkerScope marker(0x00FFFF00u, "Text");
    CFontTZ* font = Text_FontInUse();
    if (!font || !text || count <= 0) return;
    SplitShared(text, width);
    int k = CopiesUntilReady(font, count,
                             [&](int n) { Text_Draw(places[2 * n], places[2 * n + 1], text, separation, width); });
    if (k >= count) return;
    SplitShared(text, width);
    if (separation < 0) separation = font->GetLineHeight();
    const float shift = VerticalShift(separation, g_lines.count);
    const uint32_t colour = Draw_GetColour() & 0xFFFFFF;
    const float alpha = Draw_GetAlpha();
    if ((int)g_drawnLines.size() < g_lines.count) g_drawnLines.resize((size_t)g_lines.count);
    g_penLines.clear();
    for (int i = 0; i < g_lines.count; ++i) {
        const uint32_t* line = g_lines.Line(i);
        DrawnLine& l = g_drawnLines[(size_t)i];
        l.drawn = *line != 0;
        if (!l.drawn) continue;
        l.indent = AlignOffset(font, line);
        if (!font->LayOut(line, colour, alpha, &l.line)) {
            // Only the font's own drawing draws it.
            for (; k < count; ++k) Text_Draw(places[2 * k], places[2 * k + 1], text, separation, width);
            return;
        }
        g_penLines.push_back(&l.line);
    }
    g_pens.clear();
    for (; k < count; ++k) {
        const float x = places[2 * k];
        float y = places[2 * k + 1] - shift;
        for (int i = 0; i < g_lines.count; ++i) {
            const DrawnLine& l = g_drawnLines[(size_t)i];
            if (l.drawn) {
                g_pens.push_back(x + l.indent);
                g_pens.push_back(y);
            }
            y += (float)separation;
        }
    }
    Font_DrawAt(g_penLines.data(), (int)g_penLines.size(), g_pens.data(), (int)(g_pens.size() / 2));
}

int Text_GetWidth(const char* text, int, int width) {
    CFontTZ* font = Text_FontInUse();
    if (!font || !text) return 0;
    SplitShared(text, width);
    int widest = 0;
    for (int i = 0; i < g_lines.count; ++i) {
        int w = font->GetTextWidth(g_lines.Line(i));
        if (w > widest) widest = w;
    }
    return widest;
}

int Text_GetHeight(const char* text, int separation, int width) {
    CFontTZ* font = Text_FontInUse();
    if (!font || !text) return 0;
    SplitShared(text, width);
    if (g_lines.count == 0) return 0;
    int lineHeight = font->GetLineHeight();
    if (separation < 0) separation = lineHeight;
    int64_t height = (int64_t)lineHeight + (int64_t)separation * (g_lines.count - 1);
    return height > INT32_MAX ? INT32_MAX : height < INT32_MIN ? INT32_MIN : (int)height;
}

void Text_Reset() {
    g_text.font = -1;
    g_text.halign = 0;
    g_text.valign = 0;
    Draw_SetAlpha(1.0f);
    Draw_SetColour(0);
}

void Text_Shutdown() {
    delete g_text.defaultFont;
    g_text.defaultFont = nullptr;
    g_text.defaultFailed = false;
    Text_Reset();
}

void Direct_draw_set_font(int index) { Text_SetFont(index); }
void Direct_draw_set_halign(int align) { Text_SetHAlign(align); }
void Direct_draw_set_valign(int align) { Text_SetVAlign(align); }
