// Gesture recognition: the pointer devices (here the mouse, its left button standing for a finger)
// turned into taps, double taps, drags and flicks with one finger, pinches and rotations with two.
// Each finger down is a touch track with its recent positions; each gesture in progress is a
// recogniser advanced once a frame, which queues gesture events that the step then delivers.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/object.h"
#include "core/run.h"
#include "core/timing.h"
#include "data/data.h"
#include "graphics/window_mapping.h"
#include "input/input.h"
#include "input/input_private.h"
#include "platform/window.h"
#include "script/instance.h"

namespace {

// The thresholds, fixed for the run.
constexpr uint64_t DRAG_TIME = 160000;
// Distances in this group are in inches, so the feel does not depend on the screen's density: at
// 96 dots per inch, 0.1 is about 10 pixels.
constexpr float DRAG_DISTANCE = 0.1f;
// Inches per second, measured over the last movement before the finger lifts.
constexpr float FLICK_SPEED = 2.0f;
// Microseconds, like the other times: 100000 is a tenth of a second, counted from the last release
// to the next press.
constexpr uint64_t DOUBLE_TAP_TIME = 100000;
constexpr float DOUBLE_TAP_DISTANCE = 0.1f;
constexpr float PINCH_DISTANCE = 0.1f;
constexpr float PINCH_TOWARDS_DEGREES = 45, PINCH_AWAY_DEGREES = 45, PINCH_OPPOSITE_DEGREES = 45;
constexpr float ROTATE_DEGREES = 5;
constexpr uint64_t ROTATE_TIME = 160000;
constexpr float PI = 3.14159265358979f;
constexpr float RADIANS_TO_DEGREES = 57.2957763671875f;
// One place of the ring always stays free, so a track keeps at most 63 samples.
constexpr int RING = 64;

enum GestureKind { GESTURE_UNKNOWN = 0, GESTURE_TAP, GESTURE_DOUBLE_TAP, GESTURE_DRAG, GESTURE_PINCH, GESTURE_ROTATE };
// The values double as event subtypes: the plain value for instances under the finger and 64 more
// for the global form. Reordering them would send events to the wrong handlers.
enum EventKind {
    EVENT_TAP = 0, EVENT_DOUBLE_TAP, EVENT_DRAG_START, EVENT_DRAGGING, EVENT_DRAG_END, EVENT_FLICK,
    EVENT_PINCH_START, EVENT_PINCH_IN, EVENT_PINCH_OUT, EVENT_PINCH_END,
    EVENT_ROTATE_START, EVENT_ROTATING, EVENT_ROTATE_END,
};

int64_t DefaultClock() { return Timing_Time(); }
// Replaceable through Gesture_SetClock. Whatever stands here must count in microseconds, as the
// thresholds and the flick speed do.
int64_t (*g_clock)() = DefaultClock;

struct Sample {
    uint64_t time = 0;
    int32_t x = 0, y = 0;
    float xi = 0, yi = 0;   // inches
};

struct GestureTouch {
    int32_t device = 0;
    int32_t touchId = 0;
    Sample startSample;
    Sample samples[RING];
    int32_t writeIndex = 0, oldestIndex = 0;
    bool released = false;

    // When the write position catches up with the oldest sample, the oldest is given up, because
    // equal indices mean an empty ring. The 64th sample, for example, wraps writeIndex to 0 and
    // moves oldestIndex to 1, leaving samples 1 to 63.
    void Add(const Sample& s) {
        samples[writeIndex] = s;
        writeIndex = (writeIndex + 1) % RING;
        if (writeIndex == oldestIndex) oldestIndex = (oldestIndex + 1) % RING;
    }
    bool Empty() const { return writeIndex == oldestIndex; }
    // Meaningful only while the ring is not empty. The added RING - 1 steps back without going
    // negative: writeIndex 0 gives 63.
    int Latest() const { return (writeIndex + RING - 1) % RING; }
    // The sample before i, or -1 when i is the oldest kept.
    int Before(int i) const { return i == oldestIndex ? -1 : (i + RING - 1) % RING; }
};

// A queued event owns its map until ClearEventMaps and holds its own list of instance ids, so it
// outlives the recogniser that made it.
struct EventRecord {
    int32_t kind;
    int32_t map;
    std::vector<int32_t> targets;
};

std::vector<GestureTouch*> g_touches;
int32_t g_nextTouchId = 0;
int32_t g_nextGestureId = 0;
std::vector<EventRecord> g_events;
// The map of the event being delivered; -1 at all other times.
int32_t g_eventData = -1;

float DpiX() { return Display_GetDpiX(); }
float DpiY() { return Display_GetDpiY(); }

Sample MakeSample(uint64_t t, int x, int y) {
    Sample s;
    s.time = t;
    s.x = x;
    s.y = y;
    s.xi = (float)x / DpiX();
    s.yi = (float)y / DpiY();
    return s;
}

float Inches(float dx, float dy) {
    // Each axis is divided by its own density before the length is taken, so screens with unequal
    // densities still measure correctly.
    float ix = dx / DpiX(), iy = dy / DpiY();
    return std::sqrt(ix * ix + iy * iy);
}

bool LeftHeld(int device) { return IO_MouseButtonDown(1, device); }

GestureTouch* FindTouch(int32_t id) {
    for (GestureTouch* t : g_touches)
        if (t->touchId == id) return t;
    return nullptr;
}

void ToRoom(int view, float x, float y, float* rx, float* ry) {
    int ix = 0, iy = 0;
    // Falls back to the window's own conversion when no view was found or the view cannot convert
    // the point.
    if (view < 0 || !View_WindowToRoom(view, (int)x, (int)y, &ix, &iy)) Window_PointToRoom((int)x, (int)y, &ix, &iy);
    *rx = (float)ix;
    *ry = (float)iy;
}

void AddReal(int map, const char* key, double value) { DsMap_AddReal(map, key, value); }

// The ids of the instances at a window point whose objects have the event, as the point lies in
// the room through the view under it.
void FindTargets(int type, int subtype, float x, float y, std::vector<int32_t>* list, bool append) {
    int rx = 0, ry = 0;
    // The point is converted once and then tested against every active instance of each object
    // that handles the event.
    Window_PointToRoom((int)x, (int)y, &rx, &ry);
    if (!append) list->clear();
    int64_t serial = g_StageCounter++;
    int count;
    const int32_t* objects = Event_ObjectList(type, subtype, &count);
    for (int k = 0; k < count; ++k) {
        CObject* obj = Object_FindByIndex(objects[k]);
        if (!obj) continue;
        for (InstListNode* n = obj->ownInstances.first; n; n = n->next) {
            CInstance* inst = n->inst;
            if (!inst->IsActive() || inst->creationStep > serial) continue;
            if (!inst->CollisionPoint((float)rx, (float)ry, true)) continue;
            bool listed = false;
            // In append mode the list gathers several event kinds, so an instance that handles
            // more than one of them must still be listed once; otherwise it would get each event
            // twice.
            if (append)
                for (int32_t id : *list) listed = listed || id == inst->id;
            if (!listed) list->push_back(inst->id);
        }
    }
}

// The target list is copied here, so the recogniser may change its own or be deleted before
// delivery. The map passes to the queue.
void Queue(int kind, int map, const std::vector<int32_t>& targets) { g_events.push_back(EventRecord{kind, map, targets}); }

// ---- Recognisers ----

class CGesture {
public:
    CGesture(int kind) : gestureId(g_nextGestureId++), kind(kind) {}
    virtual ~CGesture() = default;
    virtual void Process(uint64_t t) = 0;
    virtual bool UsesDevice(int device) const = 0;
    virtual bool UsesTouch(int32_t touchId) const = 0;
    virtual int FingerCount() const = 0;

    int32_t gestureId;
    int32_t kind;
    std::vector<int32_t> targets;
    // -2 until the recogniser is appended, 0 until its first Process, above 0 while it runs, and
    // -1 once it is finished, which makes Gesture_Step remove it.
    int32_t state = -2;
    // startTime marks the phase being timed and may be set again; lastTime is the previous step's
    // time, written by Gesture_Step after each Process.
    uint64_t startTime = 0, lastTime = 0;
};

std::vector<CGesture*> g_gestures;

// Takes ownership. When called from within Process, the new recogniser lands behind the current
// one and still runs in the same step, since Gesture_Step reads the list's size on each pass.
void Append(CGesture* g, uint64_t t) {
    g->state = 0;
    g->startTime = g->lastTime = t;
    g_gestures.push_back(g);
}

class CSingleFingerGesture : public CGesture {
public:
    CSingleFingerGesture(int kind, int device) : CGesture(kind), device(device) {}
    bool UsesDevice(int d) const override { return d == device; }
    // Single-finger recognisers follow a device rather than a touch track, so they never keep a
    // pair of touches from starting a pinch or a rotation.
    bool UsesTouch(int32_t) const override { return false; }
    int FingerCount() const override { return 1; }

    void UpdatePosition() {
        // After the finger lifts, the points and the difference stay as the last held step left
        // them. The release step relies on this for its end position and its flick speed.
        if (!LeftHeld(device)) return;
        px = cx;
        py = cy;
        cx = IO_GetDeviceMouseX(device);
        cy = IO_GetDeviceMouseY(device);
        dx = cx - px;
        dy = cy - py;
        // The view is looked up until one is found and then kept, so a finger that crosses into
        // another view keeps its coordinates in the first.
        if (view == -1) view = Window_FindView(cx, cy);
    }

    // The 20 keys of a single-finger event from the given current and previous points.
    int MakeEventMap(int x, int y, int prevX, int prevY) const {
        // Every point is given in three spaces: room, raw window and GUI. The differences are
        // taken after conversion, so a scaled view yields differences in room units rather than
        // pixels.
        int map = DsMap_Create();
        float rx, ry, rpx, rpy, rsx, rsy, gx, gy, gpx, gpy, gsx, gsy;
        ToRoom(view, (float)x, (float)y, &rx, &ry);
        ToRoom(view, (float)prevX, (float)prevY, &rpx, &rpy);
        ToRoom(view, (float)sx, (float)sy, &rsx, &rsy);
        Matrix_TransformXY((float)x, (float)y, &gx, &gy);
        Matrix_TransformXY((float)prevX, (float)prevY, &gpx, &gpy);
        Matrix_TransformXY((float)sx, (float)sy, &gsx, &gsy);
        AddReal(map, "gesture", gestureId);
        AddReal(map, "touch", device);
        AddReal(map, "posX", rx);
        AddReal(map, "posY", ry);
        AddReal(map, "rawposX", x);
        AddReal(map, "rawposY", y);
        AddReal(map, "guiposX", gx);
        AddReal(map, "guiposY", gy);
        AddReal(map, "diffX", rx - rpx);
        AddReal(map, "diffY", ry - rpy);
        AddReal(map, "rawdiffX", x - prevX);
        AddReal(map, "rawdiffY", y - prevY);
        AddReal(map, "guidiffX", gx - gpx);
        AddReal(map, "guidiffY", gy - gpy);
        AddReal(map, "rawstartposX", sx);
        AddReal(map, "rawstartposY", sy);
        AddReal(map, "guistartposX", gsx);
        AddReal(map, "guistartposY", gsy);
        AddReal(map, "viewstartposX", rsx);
        AddReal(map, "viewstartposY", rsy);
        return map;
    }

    // A tap-like event at the current point, to the instances under it.
    void QueueAtPoint(int kind, int tapCount) {
        int map = MakeEventMap(cx, cy, px, py);
        if (kind == EVENT_TAP) AddReal(map, "tapcount", tapCount);
        // Replaces the target list, so each tap goes to whatever lies under the finger at that
        // moment.
        FindTargets(EV_GESTURE, kind, (float)cx, (float)cy, &targets, false);
        Queue(kind, map, targets);
    }

    // Tests the movement of the last step only, not the distance from where the finger landed; a
    // slow finger becomes a drag through DRAG_TIME instead.
    bool MovedFar() const { return Inches((float)dx, (float)dy) > DRAG_DISTANCE; }

    int32_t device;
    int32_t view = -1;
    int32_t cx = 0, cy = 0, px = 0, py = 0, sx = 0, sy = 0, dx = 0, dy = 0;
};

class CGestureDrag : public CSingleFingerGesture {
public:
    CGestureDrag(int device, int x, int y) : CSingleFingerGesture(GESTURE_DRAG, device) {
        cx = px = sx = x;
        cy = py = sy = y;
    }
    void Process(uint64_t t) override {
        UpdatePosition();
        if (state == 0) {
            int map = MakeEventMap(sx, sy, sx, sy);
            targets.clear();
            // Targets are collected once for all four kinds at the point where the finger landed.
            // The drag stays with those instances even after the finger has left them, and an
            // instance that handles only the end is included.
            for (int kind : {EVENT_DRAG_START, EVENT_DRAGGING, EVENT_DRAG_END, EVENT_FLICK})
                FindTargets(EV_GESTURE, kind, (float)sx, (float)sy, &targets, true);
            Queue(EVENT_DRAG_START, map, targets);
            state = 1;
            return;
        }
        if (LeftHeld(device)) {
            // A finger held still sends nothing; only steps with movement give a dragging event.
            if (dx == 0 && dy == 0) return;
            Queue(EVENT_DRAGGING, MakeEventMap(cx, cy, px, py), targets);
            return;
        }
        // lastTime still holds the previous step's time here, so this is the length of one step,
        // in seconds.
        double seconds = (double)(t - lastTime) / 1000000.0;
        int vx = 0, vy = 0;
        if (seconds > 0) {
            double fx = (cx - px) / seconds, fy = (cy - py) / seconds;
            // Converting a double outside int's range is undefined in C++, so a speed that large
            // counts as 0 and gives no flick.
            vx = std::fabs(fx) < 2147483647.0 ? (int)fx : 0;
            vy = std::fabs(fy) < 2147483647.0 ? (int)fy : 0;
        }
        // For example, at 96 dots per inch a last movement of 8 pixels over 0.02 seconds is 400
        // pixels or about 4.2 inches per second, which is above 2 and so a flick.
        bool flick = Inches((float)vx, (float)vy) > FLICK_SPEED;
        int map = MakeEventMap(cx, cy, px, py);
        AddReal(map, "isflick", flick ? 1 : 0);
        Queue(EVENT_DRAG_END, map, targets);
        if (flick) {
            // Adds the instances under the release point to those where the drag began, without
            // listing one twice. The drag end was queued with its own copy and does not reach the
            // added ones.
            FindTargets(EV_GESTURE, EVENT_FLICK, (float)cx, (float)cy, &targets, true);
            Queue(EVENT_FLICK, MakeEventMap(cx, cy, px, py), targets);
        }
        state = -1;
    }
};

class CGestureDoubleTap;

class CGestureTap : public CSingleFingerGesture {
public:
    CGestureTap(int kind, int device, int x, int y, int startX, int startY) : CSingleFingerGesture(kind, device) {
        cx = px = x;
        cy = py = y;
        sx = startX;
        sy = startY;
    }
    void Process(uint64_t t) override;
    int32_t tapCount = 0;
};

class CGestureDoubleTap : public CGestureTap {
public:
    CGestureDoubleTap(int device, int x, int y) : CGestureTap(GESTURE_DOUBLE_TAP, device, x, y, x, y) {}
    void Process(uint64_t t) override {
        UpdatePosition();
        if (LeftHeld(device)) {
            // With tap counting on, the tap recogniser sees the drag; this one only ends.
            if (t - startTime > DRAG_TIME || MovedFar()) state = -1;
            // While the second press is held nothing is decided; the release that follows makes
            // the double tap.
            return;
        }
        QueueAtPoint(EVENT_DOUBLE_TAP, 0);
        state = -1;
    }
};

// Taps are counted: each release within the double-tap time of the last, close to where the
// first landed, is one more tap.
void CGestureTap::Process(uint64_t t) {
    UpdatePosition();
    switch (state) {
        case 0:
            // The recogniser is created on the step of the release and processed in that same
            // step, so the first tap is reported without waiting to see whether another follows.
            tapCount = 1;
            QueueAtPoint(EVENT_TAP, 1);
            startTime = t;
            state = 1;
            break;
        case 1:
            // Between taps this recogniser still occupies its device, so a new press does not
            // start an unknown gesture. When the time runs out it ends, and Gesture_Step can start
            // one in the same step if the finger is down.
            if (t - startTime > DOUBLE_TAP_TIME) {
                state = -1;
            } else if (LeftHeld(device)) {
                if (Inches((float)(cx - sx), (float)(cy - sy)) < DOUBLE_TAP_DISTANCE) {
                    startTime = t;
                    state = 2;
                    // Only the second press starts a double tap; a third or later press just
                    // raises the count. On the second release both recognisers report: a tap with
                    // tapcount 2 from this one, then the double tap.
                    if (tapCount == 1) Append(new CGestureDoubleTap(device, cx, cy), t);
                } else {
                    state = -1;
                }
            }
            break;
        case 2:
            if (LeftHeld(device)) {
                if (t - startTime > DRAG_TIME || MovedFar()) {
                    // The press has become a drag, so counting ends. The drag starts from where
                    // the first tap landed, because sx and sy are not moved by later presses.
                    Append(new CGestureDrag(device, sx, sy), t);
                    state = -1;
                }
            } else {
                ++tapCount;
                QueueAtPoint(EVENT_TAP, tapCount);
                // Restarts the wait for the next tap, so a series goes on as long as each gap
                // stays within DOUBLE_TAP_TIME.
                startTime = t;
                state = 1;
            }
            break;
        default:
            break;
    }
}

// A finger that has just gone down: a drag once it is held long enough or moves, else a tap.
class CGestureUnknown : public CSingleFingerGesture {
public:
    CGestureUnknown(int device, int x, int y) : CSingleFingerGesture(GESTURE_UNKNOWN, device) {
        cx = px = sx = x;
        cy = py = sy = y;
    }
    void Process(uint64_t t) override {
        UpdatePosition();
        if (LeftHeld(device)) {
            if (t - startTime > DRAG_TIME || MovedFar()) {
                Append(new CGestureDrag(device, sx, sy), t);
                state = -1;
            }
            return;
        }
        // Released before it was held long enough or moved far: a tap. The new recogniser takes
        // over in this step, with the landing point kept as its start.
        Append(new CGestureTap(GESTURE_TAP, device, cx, cy, sx, sy), t);
        state = -1;
    }
};

// ---- Two fingers ----

// The angle of the vector from a to b, from the positive y axis towards the positive x axis.
bool AngleOf(float ax, float ay, float bx, float by, float* theta) {
    float dx = bx - ax, dy = by - ay, length = std::sqrt(dx * dx + dy * dy);
    // Two fingers on the same spot have no direction; the caller must not use theta then.
    if (length == 0) return false;
    float c = dy / length;
    // Rounding can push the quotient just past 1 or -1, where acos would return NaN. The sign of
    // dx then picks the half of the circle: (1, 0) gives PI / 2 and (-1, 0) gives 3 * PI / 2.
    c = c > 1 ? 1 : c < -1 ? -1 : c;
    float a = std::acos(c);
    *theta = dx < 0 ? 2 * PI - a : a;
    return true;
}

class CTwoFingerGesture : public CGesture {
public:
    CTwoFingerGesture(int kind, int32_t a, int32_t b) : CGesture(kind), touch1(a), touch2(b) {}
    bool UsesDevice(int d) const override {
        // The devices are found through the tracks, so once a track is deleted its device no
        // longer counts as used by this gesture. Until then no single-finger gesture starts on it.
        GestureTouch* a = FindTouch(touch1);
        GestureTouch* b = FindTouch(touch2);
        return (a && a->device == d) || (b && b->device == d);
    }
    bool UsesTouch(int32_t id) const override { return id == touch1 || id == touch2; }
    int FingerCount() const override { return 2; }

    // The two fingers' latest samples; false when either track is gone or lifted.
    bool Fingers() {
        GestureTouch* a = FindTouch(touch1);
        GestureTouch* b = FindTouch(touch2);
        device1 = a ? a->device : -1;
        device2 = b ? b->device : -1;
        // A lifted finger's track survives one more step with released set, so the devices are
        // still known for the end event, while f1 and f2 keep the last positions read.
        if (!a || !b || a->released || b->released || a->Empty() || b->Empty()) return false;
        int la = a->Latest(), lb = b->Latest();
        f1 = a->samples[la];
        f2 = b->samples[lb];
        int pa = a->Before(la), pb = b->Before(lb);
        // Compares the newest sample of each track with the one before it. A track with a single
        // sample counts as not moved.
        moved = (pa >= 0 && (a->samples[pa].x != f1.x || a->samples[pa].y != f1.y)) ||
                (pb >= 0 && (b->samples[pb].x != f2.x || b->samples[pb].y != f2.y));
        return true;
    }

    // The 23 keys, with the midpoint or pivot named by prefix and the last two values.
    int MakeMap(const char* centre, const char* value1, double v1, const char* value2, double v2) const {
        int map = DsMap_Create();
        AddReal(map, "gesture", gestureId);
        AddReal(map, "touch1", device1);
        AddReal(map, "touch2", device2);
        const Sample* fingers[2] = {&f1, &f2};
        for (int i = 0; i < 2; ++i) {
            float rx, ry, gx, gy;
            ToRoom(view, (float)fingers[i]->x, (float)fingers[i]->y, &rx, &ry);
            Matrix_TransformXY((float)fingers[i]->x, (float)fingers[i]->y, &gx, &gy);
            char key[32];
            const char* n = i == 0 ? "1" : "2";
            snprintf(key, sizeof key, "posX%s", n); AddReal(map, key, rx);
            snprintf(key, sizeof key, "posY%s", n); AddReal(map, key, ry);
            snprintf(key, sizeof key, "rawposX%s", n); AddReal(map, key, fingers[i]->x);
            snprintf(key, sizeof key, "rawposY%s", n); AddReal(map, key, fingers[i]->y);
            snprintf(key, sizeof key, "guiposX%s", n); AddReal(map, key, gx);
            snprintf(key, sizeof key, "guiposY%s", n); AddReal(map, key, gy);
        }
        float rx, ry, gx, gy;
        ToRoom(view, centreX, centreY, &rx, &ry);
        Matrix_TransformXY(centreX, centreY, &gx, &gy);
        char key[32];
        // The prefix builds six keys: "midpoint" gives midpointX, rawmidpointX and guimidpointX
        // with their Y partners, and "pivot" does the same for rotations.
        snprintf(key, sizeof key, "%sX", centre); AddReal(map, key, rx);
        snprintf(key, sizeof key, "%sY", centre); AddReal(map, key, ry);
        snprintf(key, sizeof key, "raw%sX", centre); AddReal(map, key, centreX);
        snprintf(key, sizeof key, "raw%sY", centre); AddReal(map, key, centreY);
        snprintf(key, sizeof key, "gui%sX", centre); AddReal(map, key, gx);
        snprintf(key, sizeof key, "gui%sY", centre); AddReal(map, key, gy);
        AddReal(map, value1, v1);
        AddReal(map, value2, v2);
        return map;
    }

    void Begin(std::initializer_list<int> kinds) {
        // Centre, view and targets are set once, at the start, and serve the whole gesture; the
        // later events report this same centre.
        centreX = (f1.x + f2.x) * 0.5f;
        centreY = (f1.y + f2.y) * 0.5f;
        targets.clear();
        for (int kind : kinds) FindTargets(EV_GESTURE, kind, centreX, centreY, &targets, true);
        view = Window_FindView((int)centreX, (int)centreY);
    }

    int32_t touch1, touch2;
    int32_t device1 = -1, device2 = -1;
    Sample f1, f2;
    bool moved = false;
    float centreX = 0, centreY = 0;
    int32_t view = -1;
};

class CGesturePinch : public CTwoFingerGesture {
public:
    CGesturePinch(int32_t a, int32_t b) : CTwoFingerGesture(GESTURE_PINCH, a, b) {}
    float Distance() const {
        // Uses the inch positions, so a pinch measures the same in any direction even when the two
        // axes differ in density.
        float dx = f2.xi - f1.xi, dy = f2.yi - f1.yi;
        return std::sqrt(dx * dx + dy * dy);
    }
    void Process(uint64_t) override {
        bool present = Fingers();
        if (state == 0) {
            Begin({EVENT_PINCH_IN, EVENT_PINCH_OUT, EVENT_PINCH_START, EVENT_PINCH_END});
            startDistance = previousDistance = Distance();
            Queue(EVENT_PINCH_START, MakeMap("midpoint", "relativescale", 1, "absolutescale", 1), targets);
            state = 1;
            return;
        }
        if (!present) {
            Queue(EVENT_PINCH_END, MakeMap("midpoint", "relativescale", 1, "absolutescale", 1), targets);
            state = -1;
            return;
        }
        if (!moved) return;
        float d = Distance();
        // Relative scale compares with the last movement, absolute scale with the start. From 1.0
        // inches at the start and 1.2 last time, a distance of 1.5 gives 1.25 and 1.5, a pinch
        // out. An unchanged distance sends nothing.
        float absolute = startDistance != 0 ? d / startDistance : 1;
        if (previousDistance == 0) return;
        float relative = d / previousDistance;
        previousDistance = d;
        if (relative > 1)
            Queue(EVENT_PINCH_OUT, MakeMap("midpoint", "relativescale", relative, "absolutescale", absolute), targets);
        else if (relative < 1)
            Queue(EVENT_PINCH_IN, MakeMap("midpoint", "relativescale", relative, "absolutescale", absolute), targets);
    }
    float startDistance = 0, previousDistance = 0;
};

class CGestureRotate : public CTwoFingerGesture {
public:
    CGestureRotate(int32_t a, int32_t b) : CTwoFingerGesture(GESTURE_ROTATE, a, b) {}
    void Process(uint64_t) override {
        bool present = Fingers();
        if (state == 0) {
            Begin({EVENT_ROTATING, EVENT_ROTATE_START, EVENT_ROTATE_END});
            float theta;
            if (AngleOf(f1.xi, f1.yi, f2.xi, f2.yi, &theta)) startAngle = previousAngle = theta;
            Queue(EVENT_ROTATE_START, MakeMap("pivot", "relativeangle", 0, "absoluteangle", 0), targets);
            state = 1;
            return;
        }
        if (!present) {
            Queue(EVENT_ROTATE_END, MakeMap("pivot", "relativeangle", 0, "absoluteangle", total * RADIANS_TO_DEGREES),
                  targets);
            state = -1;
            return;
        }
        float theta;
        // No event when the fingers coincide or the angle is the same as last time, for instance
        // when both slide in parallel.
        if (!AngleOf(f1.xi, f1.yi, f2.xi, f2.yi, &theta) || theta == previousAngle) return;
        float change = theta - previousAngle;
        if (change > PI) change -= 2 * PI;
        total += change;
        previousAngle = theta;
        Queue(EVENT_ROTATING,
              MakeMap("pivot", "relativeangle", change * RADIANS_TO_DEGREES, "absoluteangle", total * RADIANS_TO_DEGREES),
              targets);
    }
    float startAngle = 0, previousAngle = 0, total = 0;
};

// ---- The step ----

void UpdateTracks(uint64_t t) {
    for (size_t i = 0; i < g_touches.size();) {
        GestureTouch* touch = g_touches[i];
        // Tracks lifted in the last step go first, so a finger that is already down again gets a
        // new track with a new id. Two-finger gestures know their fingers by id and cannot mistake
        // it for the old one.
        if (touch->released) {
            delete touch;
            g_touches.erase(g_touches.begin() + (long)i);
            continue;
        }
        if (LeftHeld(touch->device))
            touch->Add(MakeSample(t, IO_GetDeviceMouseX(touch->device), IO_GetDeviceMouseY(touch->device)));
        else
            touch->released = true;
        ++i;
    }
    for (int d = 0; d < IO_MOUSE_DEVICES; ++d) {
        if (!LeftHeld(d)) continue;
        bool tracked = false;
        for (GestureTouch* touch : g_touches) tracked = tracked || touch->device == d;
        if (tracked) continue;
        GestureTouch* touch = new GestureTouch();
        touch->device = d;
        touch->touchId = g_nextTouchId++;
        touch->Add(MakeSample(t, IO_GetDeviceMouseX(d), IO_GetDeviceMouseY(d)));
        // Kept apart from the ring, which drops old samples: pinch detection measures from the
        // landing point however long the finger stays down.
        touch->startSample = touch->samples[touch->Latest()];
        g_touches.push_back(touch);
    }
}

// A pair already in a two-finger gesture of that kind, or sharing a finger with any two-finger
// gesture, starts no new one.
bool PairTaken(const GestureTouch* a, const GestureTouch* b, int kind) {
    for (const CGesture* g : g_gestures) {
        if (g->FingerCount() != 2) continue;
        bool ua = g->UsesTouch(a->touchId), ub = g->UsesTouch(b->touchId);
        // The kind matters only when both fingers are the same pair, so one pair can pinch and
        // rotate at once. Sharing just one finger with another pair blocks both kinds.
        if ((g->kind == kind && ua && ub) || (ua != ub)) return true;
    }
    return false;
}

void FindPinches(uint64_t t) {
    const float towards = std::cos(PINCH_TOWARDS_DEGREES * PI / 180), away = std::cos(PINCH_AWAY_DEGREES * PI / 180);
    const float opposite = std::cos(PINCH_OPPOSITE_DEGREES * PI / 180);
    // True when a finger's path lies within 45 degrees of the line between the fingers, in either
    // direction: cos 45 is about 0.71, so 0.9 and -0.9 pass while 0.3, a mostly sideways path,
    // does not.
    auto moving = [&](float v) { return v > towards || v < -away; };
    for (size_t i = 0; i < g_touches.size(); ++i)
        for (size_t j = i + 1; j < g_touches.size(); ++j) {
            GestureTouch* A = g_touches[i];
            GestureTouch* B = g_touches[j];
            if (A->released || B->released || A->Empty() || B->Empty() || PairTaken(A, B, GESTURE_PINCH)) continue;
            const Sample& la = A->samples[A->Latest()];
            const Sample& lb = B->samples[B->Latest()];
            float ax = la.xi - A->startSample.xi, ay = la.yi - A->startSample.yi;
            float bx = lb.xi - B->startSample.xi, by = lb.yi - B->startSample.yi;
            // Squared lengths are compared with the squared limit: one finger has to be more than
            // 0.1 inches from where it landed.
            float a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, limit = PINCH_DISTANCE * PINCH_DISTANCE;
            if (!(a2 > limit || b2 > limit)) continue;
            float ux = lb.xi - la.xi, uy = lb.yi - la.yi, ul = std::sqrt(ux * ux + uy * uy);
            if (ul > 0) {
                ux /= ul;
                uy /= ul;
            } else {
                // With the fingers on one spot there is no line to compare with; the zero vector
                // makes both M and L zero, and no pinch starts.
                ux = uy = 0;
            }
            float al = std::sqrt(a2), bl = std::sqrt(b2);
            // M is the cosine between A's path and the direction to B, and L is the same for B
            // towards A, hence its minus sign; 1 is straight towards the other finger and -1
            // straight away. With A at (0.2, 0) after landing at (0, 0) and B resting at (2, 0), M
            // is 1 and a pinch starts.
            float M = al > 0 ? (ax * ux + ay * uy) / al : 0;
            float L = bl > 0 ? -(bx * ux + by * uy) / bl : 0;
            // A finger that has moved less than a thousandth of an inch counts as resting, and
            // only the other one's direction is judged. When both moved, their paths must also
            // point at least 135 degrees apart, which keeps two fingers sliding side by side from
            // being a pinch.
            bool aMoved = al >= 0.001f, bMoved = bl >= 0.001f;
            bool start = false;
            if (aMoved && !bMoved) start = moving(M);
            else if (aMoved && bMoved) start = (ax * bx + ay * by) / (al * bl) < -opposite && (moving(L) || moving(M));
            else if (bMoved) start = moving(L);
            if (start) Append(new CGesturePinch(A->touchId, B->touchId), t);
        }
}

void FindRotations(uint64_t t) {
    // The times are unsigned, so in the first 160 milliseconds of the clock a plain subtraction
    // would wrap to a huge value; 0 is used instead.
    const uint64_t since = t > ROTATE_TIME ? t - ROTATE_TIME : 0;
    const float limit = ROTATE_DEGREES * PI / 180;
    for (size_t i = 0; i < g_touches.size(); ++i)
        for (size_t j = i + 1; j < g_touches.size(); ++j) {
            GestureTouch* A = g_touches[i];
            GestureTouch* B = g_touches[j];
            if (A->released || B->released || A->Empty() || B->Empty() || PairTaken(A, B, GESTURE_ROTATE)) continue;
            int ia = A->Latest(), ib = B->Latest();
            float total = 0, previous = 0;
            bool havePrevious = false;
            uint64_t olderOfLast = UINT64_MAX;
            // Walks both tracks back from their newest samples and adds up the changes of the
            // angle between the fingers.
            while (ia >= 0 && ib >= 0) {
                const Sample& sa = A->samples[ia];
                const Sample& sb = B->samples[ib];
                if (sa.time < since && sb.time < since) break;
                olderOfLast = sa.time < sb.time ? sa.time : sb.time;
                float theta;
                bool stop = false;
                if (AngleOf(sa.xi, sa.yi, sb.xi, sb.yi, &theta)) {
                    if (havePrevious) {
                        // The walk goes back in time, so previous is the later angle, and a
                        // positive change means that the angle grew.
                        float change = previous - theta;
                        if (change > PI) change -= 2 * PI;
                        // Stops when an older change would carry the sum across zero. With a sum
                        // of 3 degrees, a change of -1 goes on at 2, while -4 ends the walk and
                        // leaves 3.
                        if (total != 0 && (total + change) * total < 0) stop = true;
                        else total += change;
                    }
                    previous = theta;
                    havePrevious = true;
                }
                if (stop) break;
                // The track with the later sample steps back, and both step on equal times, which
                // keeps the compared samples close together in time.
                if (sa.time >= sb.time) ia = A->Before(ia);
                if (sb.time >= sa.time) ib = B->Before(ib);
            }
            if (olderOfLast <= since && std::fabs(total) > limit) Append(new CGestureRotate(A->touchId, B->touchId), t);
        }
}

void DeliverEvents() {
    for (const EventRecord& r : g_events) {
        int64_t serial = g_StageCounter++;
        g_eventData = r.map;
        for (int32_t id : r.targets) {
            // Targets are looked up by id at delivery, because a handler run earlier in this loop
            // may have removed an instance or made it inactive.
            CInstance* inst = Instance_FindById(id);
            if (inst && inst->IsActive() && inst->creationStep <= serial) Instance_PerformEvent(inst, inst, EV_GESTURE, r.kind);
        }
        int count;
        const int32_t* objects = Event_ObjectList(EV_GESTURE, 64 + r.kind, &count);
        for (int k = 0; k < count; ++k) {
            CObject* obj = Object_FindByIndex(objects[k]);
            if (!obj) continue;
            for (InstListNode* n = obj->ownInstances.first; n;) {
                // The next node is read before the handler runs, since the handler may take its
                // own instance out of the list.
                InstListNode* next = n->next;
                CInstance* inst = n->inst;
                if (inst->IsActive() && inst->creationStep <= serial) Instance_PerformEvent(inst, inst, EV_GESTURE, 64 + r.kind);
                n = next;
            }
        }
        g_eventData = -1;
    }
}

void ClearEventMaps() {
    for (const EventRecord& r : g_events)
        if (r.map != -1) {
            DsLockGuard lock;
            // A map that no longer exists is passed over, so one already destroyed elsewhere is
            // not destroyed twice.
            if (DsMap_Get(r.map)) DsMap_DestroyByBuiltin(r.map);
        }
    g_events.clear();
}
}  // namespace

int32_t Gesture_EventDataMap() { return g_eventData; }

void Gesture_SetClock(int64_t (*clock)()) { g_clock = clock ? clock : DefaultClock; }

void Gesture_Step() {
    // The previous step's maps go first, so a map lives from its delivery until the next step
    // begins and a script must copy what it wants to keep longer.
    ClearEventMaps();
    uint64_t t = (uint64_t)g_clock();
    // Tracks must be current before the recognisers run, as the two-finger ones read their
    // positions and lifted fingers from them.
    UpdateTracks(t);
    std::vector<CGesture*> finished;
    // Goes by index because Process may append recognisers, which would invalidate an iterator.
    // Finished ones are only noted here, as erasing them would shift the list under the loop.
    for (size_t i = 0; i < g_gestures.size(); ++i) {
        CGesture* g = g_gestures[i];
        g->Process(t);
        g->lastTime = t;
        if (g->state == -1) finished.push_back(g);
    }
    DeliverEvents();
    // Removed before the devices are scanned below, so a finger whose gesture has just ended is
    // free to begin a new one in this step.
    for (CGesture* g : finished) {
        for (size_t i = 0; i < g_gestures.size(); ++i)
            if (g_gestures[i] == g) {
                g_gestures.erase(g_gestures.begin() + (long)i);
                break;
            }
        delete g;
    }
    for (int d = 0; d < IO_MOUSE_DEVICES; ++d) {
        if (!LeftHeld(d)) continue;
        bool used = false;
        for (const CGesture* g : g_gestures) used = used || g->UsesDevice(d);
        // A held finger that no gesture claims gets an unknown recogniser, which first runs in the
        // next step and then becomes a tap or a drag.
        if (!used) Append(new CGestureUnknown(d, IO_GetDeviceMouseX(d), IO_GetDeviceMouseY(d)), t);
    }
    // Pinches are sought before rotations, and each sees the gestures just started. A new pinch on
    // A and B therefore stops a rotation between A and a third finger, but not one on the same
    // pair.
    FindPinches(t);
    FindRotations(t);
}

// Frees the maps, recognisers and tracks; the id counters run on, so later gestures do not reuse
// earlier ids.
void Gesture_Shutdown() {
    ClearEventMaps();
    for (CGesture* g : g_gestures) delete g;
    g_gestures.clear();
    for (GestureTouch* t : g_touches) delete t;
    g_touches.clear();
    g_eventData = -1;
}
