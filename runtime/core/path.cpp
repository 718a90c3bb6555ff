#include "core/path.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "core/game_data.h"
#include "core/runtime_error.h"

namespace {

// A drawn path gets one vertex per four units of length; beyond this many the line could not be
// told apart on any screen, and a path from a damaged file must not make the drawing loop forever.
constexpr int kMaxDrawVertices = 1 << 22;

const PathPoint kOutsidePoint = {0, 0, 1};

template <typename T>
T* Grow(T* array, int32_t* capacity, int32_t wanted) {
    T* grown = (T*)realloc(array, sizeof(T) * (size_t)wanted);
    if (!grown) abort();
    *capacity = wanted;
    return grown;
}

PathPoint Mid(const PathPoint& a, const PathPoint& b) {
    return PathPoint{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
}

float Distance2(const PathPoint& a, const PathPoint& b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

CPath::~CPath() {
    free(points_);
    free(items_);
}

// ---- Control points ----

void CPath::ReservePoints(int count) {
    if (count > pointCapacity_) points_ = Grow(points_, &pointCapacity_, count);
}

int CPath::AddPoint(float x, float y, float speed) {
    int index = pointCount_;
    // Routes are built a point at a time; an open straight path only gains one vertex, so its
    // line and length are extended instead of rebuilt (the same sums in the same order).
    if (kind_ != PATH_KIND_SMOOTH && !closed_) {
        ReservePoints(pointCount_ + 1 > pointCapacity_ ? pointCount_ + 6 : pointCapacity_);
        points_[pointCount_++] = PathPoint{x, y, speed};
        AddItem(x, y, speed);
        if (itemCount_ == 1) {
            items_[0].distance = 0;
        } else {
            const PathItem& prev = items_[itemCount_ - 2];
            float dx = x - prev.x, dy = y - prev.y;
            items_[itemCount_ - 1].distance = prev.distance + (float)std::sqrt((double)(dx * dx + dy * dy));
        }
        length_ = itemCount_ < 2 ? 0 : items_[itemCount_ - 1].distance;
        return index;
    }
    InsertPoint(index, x, y, speed);
    return index;
}

void CPath::InsertPoint(int index, float x, float y, float speed) {
    if (index < 0 || index > pointCount_) return;
    if (pointCount_ >= pointCapacity_) ReservePoints(pointCount_ + 6);
    memmove(points_ + index + 1, points_ + index, sizeof(PathPoint) * (size_t)(pointCount_ - index));
    points_[index] = PathPoint{x, y, speed};
    ++pointCount_;
    Rebuild();
}

void CPath::ChangePoint(int index, float x, float y, float speed) {
    if (index < 0 || index >= pointCount_) return;
    points_[index] = PathPoint{x, y, speed};
    Rebuild();
}

void CPath::DeletePoint(int index) {
    if (index < 0 || index >= pointCount_) return;
    memmove(points_ + index, points_ + index + 1, sizeof(PathPoint) * (size_t)(pointCount_ - index - 1));
    --pointCount_;
    Rebuild();
}

void CPath::Clear() {
    free(points_);
    free(items_);
    points_ = nullptr;
    items_ = nullptr;
    pointCapacity_ = itemCapacity_ = 0;
    pointCount_ = itemCount_ = 0;
    length_ = 0;
}

void CPath::Append(const CPath* other) {
    if (!other || other->pointCount_ == 0) return;
    // The other path may be this one: its count is taken before the array grows.
    int n = other->pointCount_;
    ReservePoints(pointCount_ + n);
    memmove(points_ + pointCount_, other->points_, sizeof(PathPoint) * (size_t)n);
    pointCount_ += n;
    Rebuild();
}

void CPath::Assign(const CPath* source) {
    if (!source || source == this) return;
    kind_ = source->kind_;
    closed_ = source->closed_;
    precision_ = source->precision_;
    pointCount_ = 0;
    ReservePoints(source->pointCount_);
    if (source->pointCount_ > 0) memcpy(points_, source->points_, sizeof(PathPoint) * (size_t)source->pointCount_);
    pointCount_ = source->pointCount_;
    Rebuild();
}

void CPath::Reverse() {
    if (pointCount_ < 2) return;
    for (int i = 0, j = pointCount_ - 1; i < j; ++i, --j) {
        PathPoint t = points_[i];
        points_[i] = points_[j];
        points_[j] = t;
    }
    Rebuild();
}

void CPath::CentreOfPoints(float* cx, float* cy) const {
    float minX = 100000000.0f, minY = 100000000.0f, maxX = -100000000.0f, maxY = -100000000.0f;
    for (int i = 0; i < pointCount_; ++i) {
        const PathPoint& p = points_[i];
        if (p.x < minX) minX = p.x;
        if (p.x > maxX) maxX = p.x;
        if (p.y < minY) minY = p.y;
        if (p.y > maxY) maxY = p.y;
    }
    *cx = (minX + maxX) / 2;
    *cy = (minY + maxY) / 2;
}

void CPath::Mirror() {
    float cx, cy;
    CentreOfPoints(&cx, &cy);
    for (int i = 0; i < pointCount_; ++i) points_[i].x = -(points_[i].x - cx) + cx;
    Rebuild();
}

void CPath::Flip() {
    float cx, cy;
    CentreOfPoints(&cx, &cy);
    for (int i = 0; i < pointCount_; ++i) points_[i].y = -(points_[i].y - cy) + cy;
    Rebuild();
}

void CPath::Rotate(float degrees) {
    float cx, cy;
    CentreOfPoints(&cx, &cy);
    float a = degrees * 3.1415927f / 180.0f;
    float s = (float)std::sin((double)a), c = (float)std::cos((double)a);
    for (int i = 0; i < pointCount_; ++i) {
        float x = points_[i].x - cx, y = points_[i].y - cy;
        points_[i].x = c * x + s * y + cx;
        points_[i].y = c * y - s * x + cy;
    }
    Rebuild();
}

void CPath::Scale(float xscale, float yscale) {
    float cx, cy;
    CentreOfPoints(&cx, &cy);
    for (int i = 0; i < pointCount_; ++i) {
        points_[i].x = (points_[i].x - cx) * xscale + cx;
        points_[i].y = (points_[i].y - cy) * yscale + cy;
    }
    Rebuild();
}

void CPath::Shift(float dx, float dy) {
    for (int i = 0; i < pointCount_; ++i) {
        points_[i].x += dx;
        points_[i].y += dy;
    }
    Rebuild();
}

void CPath::SetKind(int kind) {
    kind_ = (uint32_t)kind <= 1 ? kind : PATH_KIND_STRAIGHT;
    Rebuild();
}

void CPath::SetClosed(bool closed) {
    closed_ = closed;
    Rebuild();
}

void CPath::SetPrecision(int precision) {
    precision_ = precision < 0 ? 0 : (precision > PATH_PRECISION_MAX ? PATH_PRECISION_MAX : precision);
    Rebuild();
}

PathPoint CPath::GetPoint(int index) const {
    if (index < 0 || index >= pointCount_) return kOutsidePoint;
    return points_[index];
}

void CPath::LoadFromChunk(int kind, bool closed, int precision, const PathPoint* points, int count) {
    kind_ = kind;
    closed_ = closed;
    precision_ = precision;
    pointCount_ = 0;
    ReservePoints(count);
    if (count > 0) memcpy(points_, points, sizeof(PathPoint) * (size_t)count);
    pointCount_ = count;
    Rebuild();
}

// ---- The interpolated line ----

void CPath::AddItem(float x, float y, float speed) {
    if (itemCount_ >= itemCapacity_) items_ = Grow(items_, &itemCapacity_, itemCapacity_ < 16 ? 16 : itemCapacity_ * 2);
    items_[itemCount_++] = PathItem{x, y, speed, 0};
}

void CPath::Rebuild() {
    itemCount_ = 0;
    if (kind_ == PATH_KIND_SMOOTH) BuildSmooth();
    else BuildStraight();
    ComputeLength();
}

void CPath::BuildStraight() {
    for (int i = 0; i < pointCount_; ++i) AddItem(points_[i].x, points_[i].y, points_[i].speed);
    if (closed_ && pointCount_ > 0) AddItem(points_[0].x, points_[0].y, points_[0].speed);
}

void CPath::BuildSmooth() {
    int n = pointCount_;
    if (n == 0) return;
    // A precision read from a data file is stored as given; the curve never goes deeper than a
    // script could ask for, so a damaged record cannot make the subdivision run away.
    int depth = precision_ < 0 ? 0 : (precision_ > PATH_PRECISION_MAX ? PATH_PRECISION_MAX : precision_);
    if (!closed_) AddItem(points_[0].x, points_[0].y, points_[0].speed);
    int last = closed_ ? n : n - 2;
    for (int i = 1; i <= last; ++i) {
        const PathPoint& a = points_[(i - 1) % n];
        const PathPoint& b = points_[i % n];
        const PathPoint& d = points_[(i + 1) % n];
        Subdivide(depth, Mid(a, b), b, Mid(b, d));
    }
    if (closed_) {
        if (itemCount_ > 0) {
            PathItem first = items_[0];
            AddItem(first.x, first.y, first.speed);
        }
    } else {
        AddItem(points_[n - 1].x, points_[n - 1].y, points_[n - 1].speed);
    }
}

void CPath::Subdivide(int depth, const PathPoint& s, const PathPoint& k, const PathPoint& e) {
    if (depth <= 0) return;
    PathPoint m{(s.x + 2 * k.x + e.x) / 4, (s.y + 2 * k.y + e.y) / 4, (s.speed + 2 * k.speed + e.speed) / 4};
    if (Distance2(k, s) > 16) Subdivide(depth - 1, s, Mid(s, k), m);
    AddItem(m.x, m.y, m.speed);
    if (Distance2(k, e) > 16) Subdivide(depth - 1, m, Mid(k, e), e);
}

void CPath::ComputeLength() {
    float d = 0;
    for (int i = 0; i < itemCount_; ++i) {
        if (i > 0) {
            float dx = items_[i].x - items_[i - 1].x, dy = items_[i].y - items_[i - 1].y;
            d += (float)std::sqrt((double)(dx * dx + dy * dy));
        }
        items_[i].distance = d;
    }
    length_ = itemCount_ < 2 ? 0 : items_[itemCount_ - 1].distance;
}

void CPath::GetPosition(float t, float* x, float* y, float* speed) const {
    float px = 0, py = 0, ps = 100;
    if (itemCount_ > 0) {
        const PathItem* v = &items_[0];
        if (itemCount_ == 1 || length_ == 0 || t <= 0) {
            px = v->x, py = v->y, ps = v->speed;
        } else if (t >= 1) {
            v = &items_[itemCount_ - 1];
            px = v->x, py = v->y, ps = v->speed;
        } else {
            float d = length_ * t;
            int j = 0;
            while (j < itemCount_ - 2 && d >= items_[j + 1].distance) ++j;
            const PathItem& a = items_[j];
            const PathItem& b = items_[j + 1];
            float span = b.distance - a.distance;
            if (span == 0) {
                px = a.x, py = a.y, ps = a.speed;
            } else {
                float into = d - a.distance;
                px = a.x + (b.x - a.x) * into / span;
                py = a.y + (b.y - a.y) * into / span;
                ps = a.speed + (b.speed - a.speed) * into / span;
            }
        }
    }
    if (x) *x = px;
    if (y) *y = py;
    if (speed) *speed = ps;
}

float CPath::GetX(float t) const {
    float x;
    GetPosition(t, &x, nullptr, nullptr);
    return x;
}

float CPath::GetY(float t) const {
    float y;
    GetPosition(t, nullptr, &y, nullptr);
    return y;
}

float CPath::GetSpeed(float t) const {
    float s;
    GetPosition(t, nullptr, nullptr, &s);
    return s;
}

int CPath::DrawVertexCount() const {
    double m = std::nearbyint((double)(length_ / 4.0f));
    if (!(m >= 1)) return 0;
    int count = m >= kMaxDrawVertices ? kMaxDrawVertices : (int)m;
    return closed_ ? count + 1 : count;
}

int CPath::BuildDrawVertices(float x, float y, bool absolute, float depth, uint32_t colour,
                             PathDrawVertex* out) const {
    int count = DrawVertexCount();
    if (!out || count == 0) return count;
    float dx = x, dy = y;
    if (!absolute) {
        float sx, sy;
        GetPosition(0, &sx, &sy, nullptr);
        dx -= sx;
        dy -= sy;
    }
    float step = 1.0f / (float)count, t = 0;
    for (int i = 0; i < count; ++i) {
        float px, py;
        GetPosition(t, &px, &py, nullptr);
        out[i] = PathDrawVertex{px + dx, py + dy, depth, colour};
        t += step;
    }
    return count;
}

// ---- The table ----

namespace {
std::vector<CPath*> g_paths;
std::vector<std::string> g_names;

int Append(CPath* path) {
    int index = (int)g_paths.size();
    g_paths.push_back(path);
    char name[32];
    snprintf(name, sizeof name, "__newpath%d", index);
    g_names.push_back(name);
    return index;
}
}  // namespace

bool Path_Load(const uint8_t* chunk, uint32_t length) {
    ByteReader r(chunk, length);
    uint32_t count = r.U32();
    if (r.failed || !r.Has((uint64_t)count * 4))
        return GameData_Fail("The game data file is damaged: the path list does not fit its chunk");
    Path_FreeAll();
    g_paths.assign(count, nullptr);
    g_names.assign(count, std::string());
    std::vector<PathPoint> points;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = r.U32();
        if (offset == 0) continue;
        ByteReader pr(g_GameData, g_GameDataSize, offset);
        uint32_t nameOffset = pr.U32();
        int32_t kind = pr.I32();
        int32_t closed = pr.I32();
        int32_t precision = pr.I32();
        int32_t pointCount = pr.I32();
        if (pr.failed || pointCount < 0 || !pr.Has((uint64_t)pointCount * 12))
            return GameData_Fail("The game data file is damaged: path %u lies outside the file", i);
        points.resize((size_t)pointCount);
        for (PathPoint& p : points) {
            p.x = pr.F32();
            p.y = pr.F32();
            p.speed = pr.F32();
        }
        CPath* path = new CPath;
        path->LoadFromChunk(kind, closed != 0, precision, points.data(), pointCount);
        g_paths[i] = path;
        if (const char* name = GameData_String(nameOffset)) g_names[i] = name;
    }
    return true;
}

int Path_Add() { return Append(new CPath); }

int Path_Duplicate(int index) {
    CPath* source = Path_Data(index);
    if (!source) return -1;
    CPath* copy = new CPath;
    copy->Assign(source);
    return Append(copy);
}

bool Path_Assign(int target, int source) {
    CPath* from = Path_Data(source);
    if (!from || target < 0 || target >= Path_Count()) return false;
    if (target == source) {
        RuntimeError_Report("ERROR: Can not assign a path to itself!", false);
        return false;
    }
    if (!g_paths[(size_t)target]) g_paths[(size_t)target] = new CPath;
    g_paths[(size_t)target]->Assign(from);
    return true;
}

bool Path_Delete(int index) {
    if (!Path_Exists(index)) return false;
    delete g_paths[(size_t)index];
    g_paths[(size_t)index] = nullptr;
    g_names[(size_t)index].clear();
    return true;
}

CPath* Path_Data(int index) {
    if (index < 0 || index >= Path_Count()) return nullptr;
    return g_paths[(size_t)index];
}

bool Path_Exists(int index) { return Path_Data(index) != nullptr; }

const char* Path_Name(int index) {
    if (!Path_Exists(index)) return "<undefined>";
    return g_names[(size_t)index].c_str();
}

int Path_Find(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_paths.size(); ++i)
        if (g_paths[i] && g_names[i] == name) return (int)i;
    return -1;
}

int Path_Count() { return (int)g_paths.size(); }

int Path_CountUsed() {
    int used = 0;
    for (CPath* p : g_paths) used += p != nullptr;
    return used;
}

void Path_FreeAll() {
    for (CPath* p : g_paths) delete p;
    g_paths.clear();
    g_paths.shrink_to_fit();
    g_names.clear();
    g_names.shrink_to_fit();
}
