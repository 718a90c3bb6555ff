// Paths: named lists of control points (position and speed) that instances follow, that the motion
// planners write their routes into and that scripts edit. Each path keeps an interpolated polyline
// (straight or smoothed) with the distance from the start at every vertex, rebuilt after every
// change, so position queries never see a stale line.
#pragma once
#include <cstdint>

struct PathPoint {
    float x, y, speed;
};

struct PathItem {
    float x, y, speed, distance;
};

// One vertex of a drawn path (the line-strip vertex of the colour format).
struct PathDrawVertex {
    float x, y, z;
    uint32_t colour;
};

constexpr int PATH_KIND_STRAIGHT = 0;
constexpr int PATH_KIND_SMOOTH = 1;
constexpr int PATH_PRECISION_MAX = 8;

class CPath {
public:
    CPath() = default;
    ~CPath();
    CPath(const CPath&) = delete;
    CPath& operator=(const CPath&) = delete;

    int AddPoint(float x, float y, float speed);
    // Nothing for an index outside 0..count; the points from index on move up one place.
    void InsertPoint(int index, float x, float y, float speed);
    // Nothing for an index outside 0..count - 1.
    void ChangePoint(int index, float x, float y, float speed);
    void DeletePoint(int index);
    void Clear();
    // Copies of the other path's control points after this one's; kind, closed and precision stay.
    void Append(const CPath* other);
    // Kind, closed, precision and a copy of the control points.
    void Assign(const CPath* source);
    void Reverse();
    // About the centre of the control points' bounding box.
    void Mirror();
    void Flip();
    void Rotate(float degrees);
    void Scale(float xscale, float yscale);
    void Shift(float dx, float dy);

    // 0 and 1 are kept; anything else becomes straight.
    void SetKind(int kind);
    void SetClosed(bool closed);
    // Clamped to 0..8.
    void SetPrecision(int precision);
    int GetKind() const { return kind_; }
    bool GetClosed() const { return closed_; }
    int GetPrecision() const { return precision_; }
    int GetCount() const { return pointCount_; }
    float GetLength() const { return length_; }
    // An index outside the points gives the point (0, 0) with speed 1.
    PathPoint GetPoint(int index) const;

    // The place at t (0 start, 1 end) along the interpolated line; (0, 0) with speed 100 for an
    // empty path.
    void GetPosition(float t, float* x, float* y, float* speed) const;
    float GetX(float t) const;
    float GetY(float t) const;
    float GetSpeed(float t) const;

    int GetItemCount() const { return itemCount_; }
    const PathItem* Items() const { return items_; }

    // The line-strip vertices of the path drawn at (x, y): count from the length (one vertex per
    // four units); out is null or holds DrawVertexCount() entries. Relative (absolute false) moves
    // the path's start to (x, y); absolute adds (x, y) to the path's own coordinates.
    int DrawVertexCount() const;
    int BuildDrawVertices(float x, float y, bool absolute, float depth, uint32_t colour, PathDrawVertex* out) const;

    // Kind, closed flag, precision (as stored, unclamped) and the points of a path record.
    void LoadFromChunk(int kind, bool closed, int precision, const PathPoint* points, int count);

private:
    void Rebuild();
    void BuildStraight();
    void BuildSmooth();
    void Subdivide(int depth, const PathPoint& s, const PathPoint& k, const PathPoint& e);
    void AddItem(float x, float y, float speed);
    void ComputeLength();
    void ReservePoints(int count);
    void CentreOfPoints(float* cx, float* cy) const;

    int32_t pointCapacity_ = 0;
    PathPoint* points_ = nullptr;
    int32_t itemCapacity_ = 0;
    PathItem* items_ = nullptr;
    int32_t pointCount_ = 0;
    int32_t kind_ = PATH_KIND_STRAIGHT;
    bool closed_ = true;
    int32_t precision_ = 4;
    int32_t itemCount_ = 0;
    float length_ = 0;
};

// ---- The path table (index -> path) ----

// Reads the PATH chunk: the table is emptied and refilled from the records; false (with the load
// error set) when a record does not lie inside the game data.
bool Path_Load(const uint8_t* chunk, uint32_t length);
// A new empty path named "__newpath<index>"; indices are never reused.
int Path_Add();
// -1 when the index holds no path.
int Path_Duplicate(int index);
// False when the source holds no path or the target is out of range; assigning a path to itself
// is reported (not fatal).
bool Path_Assign(int target, int source);
bool Path_Delete(int index);
CPath* Path_Data(int index);
bool Path_Exists(int index);
// "<undefined>" when out of range or empty.
const char* Path_Name(int index);
// The first present path of exactly that name (letter case counts), or -1.
int Path_Find(const char* name);
// Every index, empty ones included.
int Path_Count();
// The indices that hold a path.
int Path_CountUsed();
// Frees every path and empties the table (before the chunk is read and when the game ends).
void Path_FreeAll();
