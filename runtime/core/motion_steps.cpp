// The linear and potential-field planners: one step of an instance towards a goal per call, and
// the path forms that simulate the steps from where the instance stands, record them in a path
// and put the instance back.
#include <cmath>

#include "core/collision.h"
#include "core/motion_planning.h"
#include "core/path.h"
#include "script/instance.h"

namespace {

// Shared by every instance: the potential steps read these values at each call, so a change
// affects the next step at once.
MotionPotentialSettings g_settings;

float AtLeastOne(float value) { return value >= 1 ? value : 1; }   // NaN becomes 1 too

float DistanceTo(const CInstance* inst, float x, float y) {
    float dx = x - inst->x, dy = y - inst->y;
    return (float)std::sqrt((double)(dx * dx + dy * dy));
}

// Brings an angle into the turn test's range; an angle that is no number stays as it is.
float Normalise(float a, bool zeroIsFull) {
    // Adding or subtracting 360 never changes an infinity, so the loops below would not end on
    // one.
    if (!std::isfinite(a)) return a;
    if (zeroIsFull) {
        while (a <= 0) a += 360;
    } else {
        while (a < 0) a += 360;
    }
    while (a >= 360) a -= 360;
    return a;
}

// Tries one heading and moves the instance only if the turn is small enough and both places tested
// are free. On false it has set neither position nor direction.
bool TryDirection(float angle, CInstance* inst, float stepsize, int object, bool checkAll) {
    float turn = std::fabs(Normalise(angle, true) - Normalise(inst->direction, false));
    // The difference is folded to the shorter way round: an angle of 10 against a direction of 350
    // gives 340, then 20. An angle of 0 counts as 360, so against direction 0 it gives 360, which
    // folds to 0.
    if (turn > 180) turn = 360 - turn;
    if (turn > g_settings.maxrot) return false;
    float r = angle * 3.1415927f / 180.0f;
    float c = (float)std::cos((double)r), s = (float)std::sin((double)r);
    // Looks further along the heading than the step itself: with ahead 3 and a step of 4, the
    // place 12 units away must be free. The sine is subtracted because y grows downwards while
    // angles grow counter-clockwise.
    float aheadX = inst->x + c * g_settings.ahead * stepsize, aheadY = inst->y - s * g_settings.ahead * stepsize;
    if (!MP_PlaceFree(inst, aheadX, aheadY, object, checkAll)) return false;
    float stepX = inst->x + c * stepsize, stepY = inst->y - s * stepsize;
    if (!MP_PlaceFree(inst, stepX, stepY, object, checkAll)) return false;
    inst->SetDirection(angle);
    inst->SetPosition(stepX, stepY);
    return true;
}

// Where the instance stood and faced before a path form simulated its steps.
struct SavedPlace {
    // Must be created before the first simulated step. Its destructor then puts the instance back
    // on every return of the path forms. It holds a plain pointer and does not own the instance.
    CInstance* inst;
    float x, y, direction;
    explicit SavedPlace(CInstance* i) : inst(i), x(i->x), y(i->y), direction(i->direction) {}
    ~SavedPlace() {
        inst->SetPosition(x, y);
        inst->SetDirection(direction);
    }
};

void StartRoute(CPath* path) {
    path->Clear();
    path->SetKind(PATH_KIND_STRAIGHT);
    path->SetClosed(false);
}

}  // namespace

float MP_PointDirection(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1, dy = y2 - y1;
    // A vertical line is answered directly, and two equal points give 0.
    if (dx == 0) {
        if (dy > 0) return 270;
        if (dy < 0) return 90;
        return 0;
    }
    float e = (float)std::atan2((double)dy, (double)dx) * 180.0f / 3.1415927f;
    // Flips the downward y axis and brings the result into 0 up to, but not including, 360: a goal
    // up and to the right gives -45 and so 45, one down and to the right gives 45 and so 315.
    return e <= 0 ? -e : 360 - e;
}

bool MP_PlaceFree(CInstance* inst, float x, float y, int object, bool checkAll) {
    if (object == MP_TARGET_ALL)
        return checkAll ? Command_PlaceEmpty(inst, x, y, MP_TARGET_ALL) : Command_PlaceFree(inst, x, y);
    return !Command_PlaceMeeting(inst, x, y, object);
}

bool MP_LinearStep(CInstance* inst, float xgoal, float ygoal, float stepsize, int object, bool checkAll) {
    if (inst->x == xgoal && inst->y == ygoal) return true;
    float dist = DistanceTo(inst, xgoal, ygoal);
    float tx = xgoal, ty = ygoal;
    bool reached = stepsize >= dist;
    if (!reached) {
        // Moves the fraction stepsize / dist of the way along each axis: from (0, 0) to (30, 40)
        // the distance is 50, so a step of 5 lands on (3, 4).
        tx = inst->x + (xgoal - inst->x) * stepsize / dist;
        ty = inst->y + (ygoal - inst->y) * stepsize / dist;
    }
    if (MP_PlaceFree(inst, tx, ty, object, checkAll)) {
        // The direction is worked out before the move; afterwards both points would be the same
        // and it would come out as 0.
        inst->SetDirection(MP_PointDirection(inst->x, inst->y, tx, ty));
        inst->SetPosition(tx, ty);
    }
    // True whenever the goal lay within one step, also when the move was blocked.
    return reached;
}

bool MP_LinearPath(CInstance* inst, CPath* path, float xgoal, float ygoal, float stepsize, int object, bool checkAll) {
    // Written as a negated comparison so that a step size that is no number is refused as well.
    if (!path || !(stepsize > 0)) return false;
    SavedPlace saved(inst);
    StartRoute(path);
    for (;;) {
        path->AddPoint(inst->x, inst->y, 100);
        float x = inst->x, y = inst->y;
        if (MP_LinearStep(inst, xgoal, ygoal, stepsize, object, checkAll)) {
            path->AddPoint(xgoal, ygoal, 100);
            return true;
        }
        // A blocked step leaves the instance in place, and repeating it would give the same
        // result, so the search gives up. The points recorded so far stay in the path.
        if (inst->x == x && inst->y == y) return false;
    }
}

bool MP_PotentialStep(CInstance* inst, float xgoal, float ygoal, float stepsize, int object, bool checkAll) {
    if (inst->x == xgoal && inst->y == ygoal) return true;
    float dist = DistanceTo(inst, xgoal, ygoal);
    if (stepsize >= dist) {
        if (MP_PlaceFree(inst, xgoal, ygoal, object, checkAll)) {
            inst->SetDirection(MP_PointDirection(inst->x, inst->y, xgoal, ygoal));
            inst->SetPosition(xgoal, ygoal);
        }
        // As with the linear step, a goal within one step ends the movement even if its place is
        // taken.
        return true;
    }
    float d = MP_PointDirection(inst->x, inst->y, xgoal, ygoal);
    // Fans out from the direct heading to both sides: with a rotstep of 10 it tries d, then d -
    // 10, d + 10, d - 20 and so on up to 170 away. The first heading accepted ends the call. Since
    // rotstep is kept at 1 or more, the loop ends.
    for (float s = 0; s < 180; s += g_settings.rotstep) {
        if (TryDirection(d - s, inst, stepsize, object, checkAll)) return false;
        if (TryDirection(d + s, inst, stepsize, object, checkAll)) return false;
    }
    // No heading was usable, so the instance turns where it stands, which brings other headings
    // within maxrot on the next call.
    if (g_settings.onspot) inst->SetDirection(inst->direction + g_settings.maxrot);
    return false;
}

bool MP_PotentialPath(CInstance* inst, CPath* path, float xgoal, float ygoal, float stepsize, float factor, int object,
                      bool checkAll) {
    if (!path || !(factor >= 1) || !(stepsize > 0)) return false;
    SavedPlace saved(inst);
    // Measured before the first step, this caps the detour: a goal 100 away with factor 4 allows a
    // path of up to 400.
    float limit = DistanceTo(inst, xgoal, ygoal) * factor;
    StartRoute(path);
    path->AddPoint(inst->x, inst->y, 100);
    float previous = path->GetLength();
    int stalled = 0;
    for (;;) {
        if (MP_PotentialStep(inst, xgoal, ygoal, stepsize, object, checkAll)) {
            path->AddPoint(xgoal, ygoal, 100);
            return true;
        }
        path->AddPoint(inst->x, inst->y, 100);
        float length = path->GetLength();
        if (length > limit) return false;
        // An unchanged length means the instance did not advance, though it may have turned and so
        // find a way next time. Up to 100 such steps in a row are allowed; the next one ends the
        // search, and any progress resets the count.
        if (length == previous) {
            if (++stalled > 100) return false;
        } else {
            stalled = 0;
        }
        previous = length;
    }
}

void MotionPotential_SetSettings(float maxrot, float rotstep, float ahead, bool onspot) {
    g_settings.maxrot = AtLeastOne(maxrot);
    g_settings.rotstep = AtLeastOne(rotstep);
    g_settings.ahead = AtLeastOne(ahead);
    g_settings.onspot = onspot;
}

const MotionPotentialSettings& MotionPotential_GetSettings() { return g_settings; }

// Goes back to the defaults in the struct: maxrot 30, rotstep 10, ahead 3 and turning on the spot
// allowed.
void MotionPotential_ResetSettings() { g_settings = MotionPotentialSettings{}; }
