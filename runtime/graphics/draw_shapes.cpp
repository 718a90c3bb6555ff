// The untextured 2D shapes. Points and lines use the position-colour format; filled shapes,
// rectangles and triangles the textured format with texture coordinates 0, all on the white
// texture so that runs of shapes share one batch key.
#include <cmath>

#include "graphics/batch.h"
#include "graphics/draw_colour.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/texture.h"

namespace {
// The handle is looked up for every shape and not kept, so a white texture made anew under another
// id is picked up with no step here.
DeviceTexture* White() { return GR_Texture_GetHandle(GR_WhiteTextureId()); }

// A colour given to a shape takes the current alpha byte; its own top byte is ignored.
uint32_t WithDrawAlpha(uint32_t colour) { return Draw_GetAlphaByte() << 24 | (colour & 0xffffffu); }

// The format and the struct have to agree, since the batch memory is simply cast. The caller must
// then fill all count vertices, because the space is already part of the batch.
VertexColour* AllocColour(int type, int count) {
    return (VertexColour*)GR_Batch_Alloc(type, White(), VERTEX_FORMAT_COLOUR, count);
}

VertexTextured* AllocTextured(int type, int count) {
    return (VertexTextured*)GR_Batch_Alloc(type, White(), VERTEX_FORMAT_TEXTURED, count);
}

// The struct holds texture coordinates and colour before the position, so the brace list does not
// follow the order of the arguments.
VertexTextured Textured(float x, float y, float z, uint32_t colour) { return VertexTextured{0.0f, 0.0f, colour, x, y, z}; }

// Equal values stay as they are, and so does a pair with a NaN, since the comparison is then
// false.
void Sort(float& a, float& b) {
    if (a > b) {
        float t = a;
        a = b;
        b = t;
    }
}

// The right and bottom edges of a box at whole coordinates move in by a hair so that the box
// covers exactly the pixels from left to right - 1 whatever the rasteriser's tie rule.
float Nudge(float edge) { return std::floor(edge) == edge ? edge + 0.01f : edge; }

void PointWord(float x, float y, uint32_t word) {
    VertexColour* v = AllocColour(PRIMITIVE_POINTLIST, 1);
    v[0] = VertexColour{x, y, Graphics_GetDepth(), word};
}

void LineWords(float x1, float y1, float x2, float y2, uint32_t w1, uint32_t w2) {
    float z = Graphics_GetDepth();
    VertexColour* v = AllocColour(PRIMITIVE_LINELIST, 2);
    v[0] = VertexColour{x1, y1, z, w1};
    v[1] = VertexColour{x2, y2, z, w2};
}

// Draws the thick line as a four-cornered fan whose two long sides lie half the width away from
// the line.
void LineWidthWords(float x1, float y1, float x2, float y2, float width, uint32_t w1, uint32_t w2) {
    float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // A line without length has no direction, and the divisions below would be by zero. The return
    // comes before the allocation, so no unfilled vertices are left in the batch.
    if (length == 0.0f) return;
    float h = width / 2.0f;
    // The offset is the line's direction turned by a right angle and scaled to half the width.
    // From (0, 0) to (10, 0) at width 4, h is 2, dx is 0 and dy is 2, giving corners (0, 2), (10,
    // 2), (10, -2) and (0, -2).
    float dx = (y2 - y1) * h / length, dy = (x2 - x1) * h / length;
    float z = Graphics_GetDepth();
    VertexColour* v = AllocColour(PRIMITIVE_TRIANGLEFAN, 4);
    // The corners run round the shape, down one side and back along the other; a crossing order
    // would fold the fan. Both corners at an end share its colour, so the blend runs along the
    // line.
    v[0] = VertexColour{x1 - dx, y1 + dy, z, w1};
    v[1] = VertexColour{x2 - dx, y2 + dy, z, w2};
    v[2] = VertexColour{x2 + dx, y2 - dy, z, w2};
    v[3] = VertexColour{x1 + dx, y1 - dy, z, w1};
}

void RectangleWords(float x1, float y1, float x2, float y2, const uint32_t w[4], bool outline) {
    // Sorting comes before the nudge, so that the larger edge is the one nudged: 10 becomes 10.01
    // while 10.5 stays. The colours are not swapped along with the coordinates, so w[0] belongs to
    // the smallest x and y whichever way the box was given.
    Sort(x1, x2);
    Sort(y1, y2);
    x2 = Nudge(x2);
    y2 = Nudge(y2);
    float z = Graphics_GetDepth();
    // Both forms use five vertices. The strip needs the repeated first corner to close; in the fan
    // it only adds a third triangle without area.
    VertexTextured* v = AllocTextured(outline ? PRIMITIVE_LINESTRIP : PRIMITIVE_TRIANGLEFAN, 5);
    v[0] = Textured(x1, y1, z, w[0]);
    v[1] = Textured(x2, y1, z, w[1]);
    v[2] = Textured(x2, y2, z, w[2]);
    v[3] = Textured(x1, y2, z, w[3]);
    v[4] = v[0];
    if (!outline) return;
    // A line strip leaves out its last pixel: the corners are lit on their own.
    VertexTextured* p = AllocTextured(PRIMITIVE_POINTLIST, 4);
    p[0] = Textured(x1, y1, z, w[0]);
    p[1] = Textured(x2, y1, z, w[1]);
    p[2] = Textured(x2, y2, z, w[2]);
    p[3] = Textured(x1, y2, z, w[3]);
}

// Builds four quarter arcs, one round each corner's own centre; the straight sides come from
// joining the end of one arc to the start of the next.
void RoundRectWords(float x1, float y1, float x2, float y2, float radiusX, float radiusY, uint32_t centre,
                    uint32_t edge, bool outline) {
    Sort(x1, x2);
    Sort(y1, y2);
    x2 = Nudge(x2);
    y2 = Nudge(y2);
    float cx = (x1 + x2) / 2.0f, cy = (y1 + y2) / 2.0f;
    float w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    // The radii given are the full width and height of the corner ellipse and are halved here.
    // With a box 100 wide and radiusX 20, rx is 10 and ax is 40, so the arcs reach 50 from the
    // middle. A radiusX of 200 is cut to 100, which makes ax 0 and turns the shape into an
    // ellipse.
    float rx = (w < radiusX ? w : radiusX) / 2.0f, ry = (h < radiusY ? h : radiusY) / 2.0f;
    float ax = w / 2.0f - rx, ay = h / 2.0f - ry;
    // This call has to come before the cosine and sine reads, as it builds the table if there is
    // none yet.
    int p = Draw_GetCirclePrecision();
    // The precision is a multiple of 4, so the quarters meet exactly.
    int quarter = p / 4;
    float z = Graphics_GetDepth();
    // Each arc includes both its ends, so at precision 24 it has 7 points and the four have 28.
    // The centre and the closing point make it 30, which is p + 6.
    VertexTextured* v = AllocTextured(outline ? PRIMITIVE_LINESTRIP : PRIMITIVE_TRIANGLEFAN, p + 6);
    int n = 0;
    v[n++] = Textured(cx, cy, z, centre);
    // The arc centres follow the table's order of angles: right and down, left and down, left and
    // up, right and up, with y growing downwards.
    const float arcX[4] = {cx + ax, cx - ax, cx - ax, cx + ax};
    const float arcY[4] = {cy + ay, cy + ay, cy - ay, cy - ay};
    for (int arc = 0; arc < 4; ++arc)
        for (int i = arc * quarter; i <= (arc + 1) * quarter; ++i)
            v[n++] = Textured(arcX[arc] + Draw_CircleCos(i) * rx, arcY[arc] + Draw_CircleSin(i) * ry, z, edge);
    // Here n is p + 5, the last vertex allocated, and v[1] is the first rim point, so the rim
    // closes.
    v[n] = v[1];
    // An outline must not start with a line from the centre. The first vertex becomes a copy of
    // the first rim point, which leaves a segment of no length.
    if (outline) v[0] = v[1];
}

void TriangleWords(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t w1, uint32_t w2, uint32_t w3,
                   bool outline) {
    float z = Graphics_GetDepth();
    if (outline) {
        VertexTextured* v = AllocTextured(PRIMITIVE_LINESTRIP, 4);
        v[0] = Textured(x1, y1, z, w1);
        v[1] = Textured(x2, y2, z, w2);
        v[2] = Textured(x3, y3, z, w3);
        v[3] = v[0];
        return;
    }
    VertexTextured* v = AllocTextured(PRIMITIVE_TRIANGLELIST, 3);
    v[0] = Textured(x1, y1, z, w1);
    v[1] = Textured(x2, y2, z, w2);
    v[2] = Textured(x3, y3, z, w3);
}

// The corners may come in any order, since the radii are absolute values. Unlike the rectangles,
// the box is not nudged.
void EllipseWords(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline) {
    float cx = (x1 + x2) / 2.0f, cy = (y1 + y2) / 2.0f;
    float rx = std::fabs(x2 - x1) / 2.0f, ry = std::fabs(y2 - y1) / 2.0f;
    int p = Draw_GetCirclePrecision();
    float z = Graphics_GetDepth();
    if (outline) {
        // Point p lies at the full turn, so p + 1 points close the curve: 25 at precision 24.
        VertexColour* v = AllocColour(PRIMITIVE_LINESTRIP, p + 1);
        for (int i = 0; i <= p; ++i) v[i] = VertexColour{Draw_CircleCos(i) * rx + cx, Draw_CircleSin(i) * ry + cy, z, edge};
        return;
    }
    // Every slice carries its own copy of the centre, so precision 24 takes 72 vertices. The last
    // slice reads point p, which the table also holds.
    VertexTextured* v = AllocTextured(PRIMITIVE_TRIANGLELIST, p * 3);
    for (int i = 0; i < p; ++i) {
        v[i * 3] = Textured(cx, cy, z, centre);
        v[i * 3 + 1] = Textured(Draw_CircleCos(i) * rx + cx, Draw_CircleSin(i) * ry + cy, z, edge);
        v[i * 3 + 2] = Textured(Draw_CircleCos(i + 1) * rx + cx, Draw_CircleSin(i + 1) * ry + cy, z, edge);
    }
}
}  // namespace

void Draw_Point(float x, float y) { PointWord(x, y, Draw_GetColour()); }
void Draw_PointColour(float x, float y, uint32_t colour) { PointWord(x, y, WithDrawAlpha(colour)); }

void Draw_Line(float x1, float y1, float x2, float y2) {
    LineWords(x1, y1, x2, y2, Draw_GetColour(), Draw_GetColour());
}

void Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2) {
    LineWords(x1, y1, x2, y2, WithDrawAlpha(colour1), WithDrawAlpha(colour2));
}

void Draw_LineWidth(float x1, float y1, float x2, float y2, float width) {
    LineWidthWords(x1, y1, x2, y2, width, Draw_GetColour(), Draw_GetColour());
}

void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2) {
    LineWidthWords(x1, y1, x2, y2, width, WithDrawAlpha(colour1), WithDrawAlpha(colour2));
}

void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline) {
    uint32_t c = Draw_GetColour();
    const uint32_t w[4] = {c, c, c, c};
    RectangleWords(x1, y1, x2, y2, w, outline);
}

void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          bool outline) {
    const uint32_t w[4] = {WithDrawAlpha(c1), WithDrawAlpha(c2), WithDrawAlpha(c3), WithDrawAlpha(c4)};
    RectangleWords(x1, y1, x2, y2, w, outline);
}

void Draw_RoundRect(float x1, float y1, float x2, float y2, float radiusX, float radiusY, bool outline) {
    RoundRectWords(x1, y1, x2, y2, radiusX, radiusY, Draw_GetColour(), Draw_GetColour(), outline);
}

void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float radiusX, float radiusY, uint32_t centre,
                          uint32_t edge, bool outline) {
    RoundRectWords(x1, y1, x2, y2, radiusX, radiusY, WithDrawAlpha(centre), WithDrawAlpha(edge), outline);
}

void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
    uint32_t c = Draw_GetColour();
    TriangleWords(x1, y1, x2, y2, x3, y3, c, c, c, outline);
}

void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                         uint32_t c3, bool outline) {
    TriangleWords(x1, y1, x2, y2, x3, y3, WithDrawAlpha(c1), WithDrawAlpha(c2), WithDrawAlpha(c3), outline);
}

void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline) {
    EllipseWords(x1, y1, x2, y2, Draw_GetColour(), Draw_GetColour(), outline);
}

void Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline) {
    EllipseWords(x1, y1, x2, y2, WithDrawAlpha(centre), WithDrawAlpha(edge), outline);
}

// A negative radius gives the same circle as a positive one, because the ellipse takes the
// absolute size of the box.
void Draw_Circle(float x, float y, float r, bool outline) { Draw_Ellipse(x - r, y - r, x + r, y + r, outline); }

void Draw_CircleColour(float x, float y, float r, uint32_t centre, uint32_t edge, bool outline) {
    Draw_EllipseColour(x - r, y - r, x + r, y + r, centre, edge, outline);
}

void Draw_Arrow(float x1, float y1, float x2, float y2, float size) {
    float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // Returns before the shaft as well, so an arrow without length draws nothing and the division
    // below has a divisor.
    if (length == 0.0f) return;
    Draw_Line(x1, y1, x2, y2);
    // The head is never longer than the arrow itself.
    float s = length < size ? length : size;
    // This is the step back from the tip to the base of the head; a third of it, turned sideways,
    // is half the base. From (0, 0) to (30, 0) at size 12 the head is (18, 4), (30, 0), (18, -4).
    float gx = (x2 - x1) * s / length, gy = (y2 - y1) * s / length;
    Draw_Triangle(x2 - gx - gy / 3.0f, y2 - gy + gx / 3.0f, x2, y2, x2 - gx + gy / 3.0f, y2 - gy - gx / 3.0f, false);
}

void Draw_Button(float x1, float y1, float x2, float y2, bool up) {
    uint32_t light = WithDrawAlpha(up ? 0xffffffu : 0x808080u);
    uint32_t dark = WithDrawAlpha(up ? 0x808080u : 0xffffffu);
    // The two triangles split the box along the diagonal from top right to bottom left. The face
    // goes over them last, in the draw colour, and leaves a frame 2 wide showing as the lit and
    // shaded edges.
    TriangleWords(x1, y1, x2, y1, x1, y2, light, light, light, false);
    TriangleWords(x1, y2, x2, y1, x2, y2, dark, dark, dark, false);
    Draw_Rectangle(x1 + 2.0f, y1 + 2.0f, x2 - 2.0f, y2 - 2.0f, false);
}

void Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t backColour, uint32_t minColour,
                    uint32_t midColour, uint32_t maxColour, int direction, bool showBack, bool showBorder) {
    if (showBack) {
        Draw_RectangleColour(x1, y1, x2, y2, backColour, backColour, backColour, backColour, false);
        // The border is drawn here too because an amount of 0 returns before the one at the end,
        // and an empty bar should still have its frame.
        if (showBorder) Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
    }
    // The negated test also catches NaN, which then counts as an empty bar.
    if (!(amount > 0.0f)) amount = 0.0f;
    if (amount > 100.0f) amount = 100.0f;
    if (amount == 0.0f) return;
    float bx1 = x1, by1 = y1, bx2 = x2, by2 = y2;
    // The direction picks the edge that stays fixed: right for 1, top for 2, bottom for 3, left
    // otherwise. For a box from 0 to 200 at amount 25, the default fills 0 to 50 and direction 1
    // fills 150 to 200.
    switch (direction) {
        case 1: bx1 = x2 - (x2 - x1) * amount / 100.0f; break;
        case 2: by2 = y1 + (y2 - y1) * amount / 100.0f; break;
        case 3: by1 = y2 - (y2 - y1) * amount / 100.0f; break;
        default: bx2 = x1 + (x2 - x1) * amount / 100.0f; break;
    }
    // The upper and lower halves blend separately: 75 passes 0.5 between middle and maximum, 25
    // passes 0.5 between minimum and middle. Exactly 50 takes the lower branch with 1.
    uint32_t colour = amount > 50.0f ? Colour_Merge(midColour, maxColour, (amount - 50.0f) / 50.0f)
                                     : Colour_Merge(minColour, midColour, amount / 50.0f);
    Draw_RectangleColour(bx1, by1, bx2, by2, colour, colour, colour, colour, false);
    // The bar has just been painted over part of the earlier border, so it is drawn again on top.
    if (showBorder) Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
}
