// Instances following paths: starting, ending and one step along the path each frame, with the
// end actions (stop, restart, continue, reverse).
#include <cmath>

#include "core/path.h"
#include "script/instance.h"

namespace {
// StartPath stores the end action unchecked; a number outside these four reaches the default
// branch in AdvancePath, which sets position 1 and ends the path. Saved games hold the raw
// numbers, so they must not change.
enum PathEndAction : int32_t { PATH_END_STOP = 0, PATH_END_RESTART = 1, PATH_END_CONTINUE = 2, PATH_END_REVERSE = 3 };

float Radians(float degrees) { return degrees * 3.1415927f / 180.0f; }
}  // namespace

// Creates the record on first use; while pathTimeline is null, AdvancePath returns at once. The
// record also holds the timeline fields, and Deserialise fills it through this method.
InstancePathTimeline* CInstance::PathRecord() {
    if (!pathTimeline) pathTimeline = new InstancePathTimeline;
    return pathTimeline;
}

void CInstance::StartPath(int path, float speed, float scale, float orientation, bool relative, int endAction) {
    InstancePathTimeline* pt = PathRecord();
    pt->pathIndex = path;
    if (path < 0) return;
    const CPath* p = Path_Data(path);
    // The test is written as !(length > 0) so that a NaN length is refused along with zero. A
    // refused start also ends the path followed before.
    if (!p || !(p->GetLength() > 0) || scale < 0) {
        pt->pathIndex = -1;
        return;
    }
    float start = speed >= 0 ? 0.0f : 1.0f;
    pt->pathSpeed = speed;
    pt->pathPosition = start;
    pt->pathPositionPrevious = start;
    pt->pathScale = scale;
    pt->pathOrientation = orientation;
    pt->pathEndAction = endAction;
    // The origin is where the path's point at position 0 lies for this instance. A relative start
    // puts that point on the instance, an absolute one keeps the path's own coordinates.
    if (relative) {
        pt->pathOriginX = x;
        pt->pathOriginY = y;
    } else {
        SetPosition(p->GetX(start), p->GetY(start));
        pt->pathOriginX = p->GetX(0);
        pt->pathOriginY = p->GetY(0);
    }
}

bool CInstance::AdvancePath() {
    InstancePathTimeline* pt = pathTimeline;
    if (!pt) return false;
    const CPath* p = Path_Data(pt->pathIndex);
    if (!p) return false;
    float length = p->GetLength();
    if (length <= 0) return false;
    float a = Radians(pt->pathOrientation);
    float c = (float)std::cos((double)a), s = (float)std::sin((double)a);
    float factor;
    p->GetPosition(pt->pathPosition, nullptr, nullptr, &factor);
    // Position is a fraction of the length, and a factor of 100 leaves the speed unchanged. Speed
    // 4, factor 100, scale 1 and length 200 give 4 * 100 / 100 / 200 = 0.02 a step; scale 2 gives
    // 0.01, so the distance covered stays 4.
    float position = pt->pathPosition + pt->pathSpeed * factor / (pt->pathScale * 100) / length;
    if (position < 0) position = 0;
    if (position > 1) position = 1;

    bool ended = false;
    if (position >= 1 || position <= 0) {
        ended = pt->pathSpeed != 0;
        bool atStart = position < 0 || (position == 0 && pt->pathSpeed < 0);
        bool atEnd = position > 1 || (position == 1 && pt->pathSpeed > 0);
        switch (pt->pathEndAction) {
            case PATH_END_STOP:
                if (atStart) position = 0;
                if (atEnd) position = 1;
                // The code below still uses p, so the instance is placed on the end point in this
                // step.
                if (atStart || atEnd) pt->pathIndex = -1;
                break;
            case PATH_END_RESTART:
                if (atStart) position += 1;
                else if (atEnd) position -= 1;
                break;
            case PATH_END_CONTINUE: {
                // The whole path's displacement, turned and scaled as the instance sees it, moves
                // the origin on by one lap.
                float dx = p->GetX(1) - p->GetX(0), dy = p->GetY(1) - p->GetY(0);
                float ex = (c * dx + s * dy) * pt->pathScale, ey = (c * dy - s * dx) * pt->pathScale;
                if (atStart) {
                    position += 1;
                    pt->pathOriginX -= ex;
                    pt->pathOriginY -= ey;
                } else if (atEnd) {
                    position -= 1;
                    pt->pathOriginX += ex;
                    pt->pathOriginY += ey;
                }
                break;
            }
            case PATH_END_REVERSE:
                if (atStart) {
                    position = -position;
                    pt->pathSpeed = std::fabs(pt->pathSpeed);
                } else if (atEnd) {
                    position = 2 - position;
                    pt->pathSpeed = -std::fabs(pt->pathSpeed);
                }
                break;
            default:
                position = 1;
                pt->pathIndex = -1;
                break;
        }
    }
    pt->pathPosition = position;

    float dx = p->GetX(position) - p->GetX(0), dy = p->GetY(position) - p->GetY(0);
    // Turns the offset from the path's start, then scales and shifts it. At 90 degrees c is 0 and
    // s is 1, so an offset of (10, 0) becomes (0, -10), upwards where y grows downwards.
    float nx = (c * dx + s * dy) * pt->pathScale + pt->pathOriginX;
    float ny = (c * dy - s * dx) * pt->pathScale + pt->pathOriginY;
    // The step shows in the motion only as a direction: speed ends at 0 so that the motion stage
    // does not move the instance a second time.
    if (hspeed != nx - x) SetHspeed(nx - x);
    if (vspeed != ny - y) SetVspeed(ny - y);
    if (speed != 0) SetSpeed(0);
    // Must follow the speed calls, which measure the step from the old x and y.
    SetPosition(nx, ny);
    return ended;
}
