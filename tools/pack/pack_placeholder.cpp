#include "pack_placeholder.h"

#include <algorithm>
#include <map>
#include <memory>

#include "font_raster.h"
#include "pack_fonts.h"

namespace {

// The characters labels are drawn with: printable ASCII, and the four arrows a d-pad direction's
// glyph shows.
std::vector<uint32_t> LabelCharacters() {
    std::vector<uint32_t> out;
    for (uint32_t c = 32; c <= 126; ++c) out.push_back(c);
    for (uint32_t c = 0x2190; c <= 0x2193; ++c) out.push_back(c);
    return out;
}

// The label font at a size, rasterised once per run and size; null when no font file is to be had
// (no text then).
const fontraster::Picture* LabelFont(int size = 9) {
    static std::map<int, std::unique_ptr<fontraster::Picture>> fonts;
    auto found = fonts.find(size);
    if (found != fonts.end()) return found->second.get();
    std::string path = Pack_FindFontFile("", "DejaVuSans-Bold.ttf");
    fontraster::Options options;
    options.size = (float)size;
    options.characters = LabelCharacters();
    options.pictureWidth = 1024;
    auto picture = std::make_unique<fontraster::Picture>();
    std::string error;
    if (path.empty() || !fontraster::Render(path, options, picture.get(), &error)) picture.reset();
    return (fonts[size] = std::move(picture)).get();
}

// The text's characters, read as UTF-8; a byte that starts no character stands for itself.
std::vector<uint32_t> CodesOf(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = (unsigned char)text[i];
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
        size_t j = i + 1;
        for (int k = 0; k < extra && j < text.size() && ((unsigned char)text[j] & 0xC0) == 0x80; ++k, ++j)
            code = code << 6 | ((unsigned char)text[j] & 0x3F);
        if (j != i + 1 + (size_t)extra) code = c;
        out.push_back(code);
        i = j;
    }
    return out;
}

// A character's glyph; one the label font lacks is drawn as "?".
const fontraster::Glyph* GlyphOf(const fontraster::Picture& font, uint32_t code) {
    for (const fontraster::Glyph& g : font.glyphs)
        if (g.character == code) return &g;
    return &font.glyphs['?' - 32];
}

int TextWidth(const fontraster::Picture& font, const std::string& text) {
    int w = 0;
    for (uint32_t c : CodesOf(text)) w += GlyphOf(font, c)->shift;
    return w;
}

// Draws the text with its top-left at (x, y), on the shape's pixels only.
void DrawText(std::vector<uint32_t>& pixels, const std::vector<uint8_t>& shape, int width, int height,
              const fontraster::Picture& font, const std::string& text, int x, int y, uint32_t colour) {
    int pen = x;
    for (uint32_t c : CodesOf(text)) {
        const fontraster::Glyph& g = *GlyphOf(font, c);
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col) {
                uint32_t a = font.pixels[(size_t)(g.y + row) * font.width + (size_t)(g.x + col)] >> 24;
                int px = pen + g.offset + col, py = y + row;
                if (a < 128 || px < 0 || py < 0 || px >= width || py >= height) continue;
                if (!shape[(size_t)py * width + (size_t)px]) continue;
                pixels[(size_t)py * width + (size_t)px] = colour;
            }
        pen += g.shift;
    }
}

uint32_t Darker(uint32_t colour) {
    uint32_t r = (colour & 0xff) / 3, g = (colour >> 8 & 0xff) / 3, b = (colour >> 16 & 0xff) / 3;
    return 0xff000000u | b << 16 | g << 8 | r;
}

// The lines of a label: its text cut at each line break.
std::vector<std::string> LinesOf(const std::string& label) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t cut = label.find('\n', start);
        lines.push_back(label.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos) return lines;
        start = cut + 1;
    }
}

// The box the shape's pixels fill, in frame pixels, corners included.
struct Bounds {
    int left, top, right, bottom;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// The label as large as the shape's box holds it inside its outline, each line centred, the block
// centred on the box; false when even the smallest size does not fit.
bool DrawFittedLabel(std::vector<uint32_t>& pixels, const std::vector<uint8_t>& shape, int width, int height,
                     const Bounds& box, int thickness, const std::string& label, uint32_t colour) {
    const std::vector<std::string> lines = LinesOf(label);
    const int room = 2 * (thickness + 2);
    for (int size = 48; size >= 6; --size) {
        const fontraster::Picture* font = LabelFont(size);
        if (!font) return false;
        int widest = 0;
        for (const std::string& line : lines) widest = std::max(widest, TextWidth(*font, line));
        // Lines stand a little closer than the font's own spacing: the capitals need no more.
        const int step = font->lineHeight * 4 / 5;
        const int block = step * ((int)lines.size() - 1) + font->lineHeight;
        if (widest + room > box.Width() || block + room > box.Height()) continue;
        int top = box.top + (box.Height() - block) / 2;
        for (const std::string& line : lines) {
            DrawText(pixels, shape, width, height, *font, line, box.left + (box.Width() - TextWidth(*font, line)) / 2,
                     top, colour);
            top += step;
        }
        return true;
    }
    return false;
}

}  // namespace

uint32_t Pack_PlaceholderColour(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return 0xff000000u | ((h & 0x7f7f7f) + 0x606060);
}

std::vector<uint32_t> Pack_PlaceholderFrame(const std::string& name, int frame, int width, int height,
                                            const std::vector<uint8_t>& shape, const std::string& label,
                                            bool plain, bool outline) {
    const size_t pixels = (size_t)width * (size_t)height;
    std::vector<uint32_t> out(pixels, 0u);
    if (width <= 0 || height <= 0 || shape.size() < pixels) return out;
    const uint32_t fill = Pack_PlaceholderColour(name), dark = Darker(fill);
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && shape[(size_t)y * width + (size_t)x];
    };
    // The outline is the shape's own edge: a pixel inside with a neighbour outside (or the frame's
    // border), two pixels thick where the shape is large enough to spare them.
    const int thickness = std::min(width, height) >= 16 ? 2 : 1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = shape.data() + (size_t)y * width;
        uint32_t* dst = out.data() + (size_t)y * width;
        for (int x = 0; x < width; ++x) {
            if (!row[x]) continue;
            bool edge = false;
            for (int d = 1; d <= thickness && !edge; ++d)
                edge = !inside(x - d, y) || !inside(x + d, y) || !inside(x, y - d) || !inside(x, y + d);
            if (edge) dst[x] = dark;
            else if (!outline) dst[x] = fill;
        }
    }
    if (plain || outline) return out;
    // Texts are placed on the shape's box, which a placeholder kept to a part of its frame fills
    // only in part.
    // Each row is looked at from its ends in, so a shape that fills its rows costs a step a row.
    Bounds box{width, height, -1, -1};
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = shape.data() + (size_t)y * width;
        int left = 0;
        while (left < width && !row[left]) ++left;
        if (left == width) continue;
        int right = width - 1;
        while (!row[right]) --right;
        box = {std::min(box.left, left), std::min(box.top, y), std::max(box.right, right), y};
    }
    if (box.right < 0) return out;
    // A frame that stands for something of its own (a pad button's glyph) shows what, large.
    if (!label.empty() && DrawFittedLabel(out, shape, width, height, box, thickness, label, dark)) return out;
    const fontraster::Picture* font = LabelFont();
    if (!font) return out;
    const int line = font->lineHeight;
    // The frame number in the top-left corner, the name centred, each only where it fits inside.
    std::string number = std::to_string(frame);
    int numberWidth = TextWidth(*font, number);
    if (numberWidth + 2 * thickness + 2 <= box.Width() && line + 2 * thickness + 2 <= box.Height())
        DrawText(out, shape, width, height, *font, number, box.left + thickness + 1, box.top + thickness + 1, dark);
    int labelWidth = TextWidth(*font, name);
    int labelLeft = (box.Width() - labelWidth) / 2, labelTop = (box.Height() - line) / 2;
    bool clearOfNumber = labelTop >= thickness + line + 2 || labelLeft >= thickness + numberWidth + 3;
    if (labelLeft >= thickness + 1 && labelTop >= thickness && labelTop + line + thickness <= box.Height() &&
        clearOfNumber)
        DrawText(out, shape, width, height, *font, name, box.left + labelLeft, box.top + labelTop, dark);
    return out;
}
