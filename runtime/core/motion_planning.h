// Motion planning: cell grids searched breadth-first for routes (written into paths), and the
// linear and potential-field planners that step an instance towards a goal or record the steps
// they would take as a path.
#pragma once
#include <cstdint>

struct CInstance;
class CPath;

// ---- Grids ----

// A rectangle of the room in equal cells, free (0) or forbidden (-1), stored column-major: cell
// (column i, row j) at j + i * vcells. During a search positive values are wave distances.
struct CGrid {
    int32_t left = 0, top = 0;
    int32_t cellWidth = 0, cellHeight = 0;
    int32_t hcells = 0, vcells = 0;
    int32_t* cells = nullptr;
    int32_t cellCount = 0;

    CGrid() = default;
    ~CGrid();
    CGrid(const CGrid&) = delete;
    CGrid& operator=(const CGrid&) = delete;
};

// The index of a new grid (the first destroyed slot, else a new one); -1 when the cell count
// cannot be held.
int MP_GridCreate(int left, int top, int hcells, int vcells, int cellWidth, int cellHeight);
void MP_GridDestroy(int index);
void MP_GridFreeAll();
int MP_GridCount();
CGrid* MP_GridGet(int index);
void MP_GridAddCell(int index, int column, int row);
void MP_GridClearCell(int index, int column, int row);
// -1 outside the grid (as a forbidden cell) and for a missing grid.
int MP_GridGetCell(int index, int column, int row);
void MP_GridAddRectangle(int index, int x1, int y1, int x2, int y2);
void MP_GridClearRectangle(int index, int x1, int y1, int x2, int y2);
void MP_GridClearAll(int index);
// Forbids the cells the instance's box covers (precise: only those its shape meets).
void MP_GridAddInstance(int index, CInstance* inst, bool precise);
// A route from start to goal over free cells, written into the path as start point, the centres
// of the cells passed and the goal point; false (path unchanged) when there is none.
bool MP_GridPath(int index, CPath* path, int xstart, int ystart, int xgoal, int ygoal, bool diagonal);
// Fills (draws) every cell: red forbidden, green otherwise.
void MP_GridDraw(int index);
// Copies the cell values into a data-structure grid of the same size (errors are reported).
void MP_GridToDsGrid(int index, int dsGrid);

// ---- Linear and potential-field steps ----

constexpr int MP_TARGET_ALL = -3;

// Degrees from (x1, y1) to (x2, y2), 0 to the right, growing counter-clockwise on screen.
float MP_PointDirection(float x1, float y1, float x2, float y2);
// Free for an object's instances, or with MP_TARGET_ALL for any instance (checkAll) or solid ones.
bool MP_PlaceFree(CInstance* inst, float x, float y, int object, bool checkAll);
bool MP_LinearStep(CInstance* inst, float xgoal, float ygoal, float stepsize, int object, bool checkAll);
bool MP_LinearPath(CInstance* inst, CPath* path, float xgoal, float ygoal, float stepsize, int object, bool checkAll);
bool MP_PotentialStep(CInstance* inst, float xgoal, float ygoal, float stepsize, int object, bool checkAll);
bool MP_PotentialPath(CInstance* inst, CPath* path, float xgoal, float ygoal, float stepsize, float factor, int object,
                      bool checkAll);

struct MotionPotentialSettings {
    float maxrot = 30, rotstep = 10, ahead = 3;
    bool onspot = true;
};
// The three numbers are kept at 1 or more.
void MotionPotential_SetSettings(float maxrot, float rotstep, float ahead, bool onspot);
const MotionPotentialSettings& MotionPotential_GetSettings();
void MotionPotential_ResetSettings();

// ---- Builtins (path_builtins.cpp) ----

// path_start, path_end and the mp_ builtins, in their place of the game group.
void InitPathFunctions();
