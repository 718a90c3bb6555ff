// Cameras: a view and a projection matrix with their product and inverses, a view rectangle that
// can follow a target, and optional update, begin and end scripts. The camera manager owns every
// camera (a camera's id is its slot), knows the active and default cameras and keeps a small cache
// of ready-made 2D cameras. In version-2 games the views of a room draw through cameras.
#pragma once
#include <cstdint>

class IBuffer;
struct RoomView;

class CCamera {
public:
    float proj[16], view[16], viewProj[16], invProj[16], invView[16], invViewProj[16];
    float x = 0, y = 0, width = 0, height = 0;
    float speedX = 0, speedY = 0, borderX = 0, borderY = 0;
    float angle = 0;
    int32_t target = -1;   // object index (0..99999) or instance id to follow
    int32_t id = -1;
    int32_t beginScript = -1, endScript = -1, updateScript = -1;
    bool is2D = true;      // orthographic and not turned out of the x-y plane
    bool rebuild = false;  // the view matrix is rebuilt from the rectangle before use
    bool roomOwned = false, kept = false;
    int64_t lastUsed = -1; // frame of last use, for the 2D camera cache

    CCamera();
    // Each keeps the inverse and the product up to date, so that applying and mapping never invert.
    void SetViewMat(const float* m);
    void SetProjMat(const float* m);
    void BuildView2D(float cx, float cy);
    void BuildViewPerspective(float cx, float cy);
    void RebuildView();
    bool IsViewBased() const { return rebuild; }
    bool IsPerspective() const { return proj[11] != 0; }
    // Matrices to the batcher, view area and bounds to the graphics core.
    void Apply();
    // Follows the target (or runs the update script) once per frame.
    void Update();
    void RunScript(int script);
    void RunBeginScript() { RunScript(beginScript); }
    void RunEndScript() { RunScript(endScript); }
    void CopyFrom(const CCamera* other);
};

namespace CCameraManager {
CCamera* CreateCamera();
void Insert(CCamera* camera, int slot);
void Destroy(int id);
int FindIndex(int id);
CCamera* GetCamera(int id);
CCamera* SetActive(int id);
CCamera* GetActiveCamera();
void RefreshViewCache();
void Clear();
// A room-owned copy of a template camera; -1 when the id names none.
int CloneCamera(int id);
// The template camera of a room view definition; its id.
int CreateFromRoomView(const RoomView& view);
void RoomStart();
void RoomEnd();
// After the rooms of the game data: later cameras never take the template cameras' slots.
void RoomsLoaded();
int SlotCount();
void SaveAll(IBuffer* buffer);
// False (cameras left cleared) when the record is cut short.
bool LoadAll(IBuffer* buffer);
// The cameras of a saved game, read without touching the game's own; null when the record is cut
// short or damaged (two cameras in one slot, a slot past any sane count).
struct SavedCameras;
SavedCameras* ReadSaved(IBuffer* buffer);
void FreeSaved(SavedCameras* saved);
// Every camera is replaced by the saved ones (none for null); takes the record.
void ApplySaved(SavedCameras* saved);
}  // namespace CCameraManager

// The default camera: made at game-data load in version-2 mode; used while views are off and for
// surface targets.
void Camera_CreateDefault();
int Camera_GetDefaultId();
void Camera_SetDefaultId(int id);
void Camera_SetViewArea(float x, float y, float w, float h, float angle, CCamera* camera);
CCamera* Camera_SetDefaultViewArea(float x, float y, float w, float h, float angle);
// Advances the frame the 2D camera cache counts in.
void Camera_NextFrame();
// The view of the current room being drawn (view_current): 0 outside the view loop.
extern int g_ViewCurrent;
