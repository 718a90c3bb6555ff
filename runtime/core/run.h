// Room flow, the main step and the frame.
#pragma once
#include <cstdint>

struct CInstance;
struct CCode;
struct CRoom;

enum RoomChangeCode : int32_t {
    ROOM_CHANGE_NONE = -1, ROOM_CHANGE_END_GAME = -100, ROOM_CHANGE_RESTART = -200,
    ROOM_CHANGE_LOAD_GAME = -300, ROOM_CHANGE_ABORT = -400,
};
extern int32_t New_Room;          // the pending room code
extern bool Run_Running;          // the run flag
extern bool g_DrawingOn;          // draw_enable_drawevent
extern bool g_FrameLimiting;
// The frame's sync interval (vertical blanks the present waits for) from the vsync request and the
// refresh rate's ratio to the frame rate; the wait that is left for the step to sleep.
int64_t Run_ChooseSyncInterval(bool fromSpeed, int target, int64_t wait);
// The choice itself: the sync interval for a target frame rate that came from the room or game
// speed (fromSpeed), clearing *wait when the present does the waiting.
int Run_SyncIntervalFor(bool vsync, bool fromSpeed, int target, float refreshRate, int64_t* wait);
extern int g_FPS;
extern int64_t g_DeltaTime;

struct GameSpeed {
    int64_t elapsed = 0, lastTime = 0, lastDelta = 0;
    bool paused = false;
    double fps = 30;
    double GetFPS() const;
    void SetFPS(double f);
    void Reset();
    void Update();
};
extern GameSpeed g_GameSpeed;

// Event context, saved and restored around every event.
struct EventContext { int32_t type, subtype, object; };
extern EventContext g_EventContext;

bool PerformEvent(CInstance* self, CInstance* other, int objectIndex, int type, int subtype);
bool Instance_PerformEvent(CInstance* inst, CInstance* other, int type, int subtype);
bool Instance_PerformEventChecked(CInstance* inst, CInstance* other, int objectIndex, int type, int subtype);
void PerformEvent_AllInstances(int type, int subtype);
void Object_BuildEventLists();
void Object_FreeEventLists();
// The object indexes with an event for (type, subtype), in ascending order.
const int32_t* Event_ObjectList(int type, int subtype, int* count);
// The object pairs joined by a collision event, each as two object indexes (a, b), in list order.
const int32_t* Event_CollisionPairs(int* count);
// Changes whenever the lists (and so the collision pairs) are built again.
uint64_t Event_ListsVersion();
// The events run since the process started, each once for every instance it ran for: what a frame
// does in game code, counted where a busy machine cannot change the count as it changes the time.
int64_t Event_RunCount();

void Event_HandleStep(int subtype);
void Event_HandleAlarms();
void Event_HandleTimeLines();
bool Event_AnyTimeLineRunning();
void Event_HandleKeyboard();
void Event_HandleJoystick();
void Event_HandleMouse();
// Moves the room's instances one step (anyPath: some instance follows a path); true when the
// room's physics world did the moving, which skips the collision stage.
bool Run_Motion(bool anyPath);
void Event_HandleOther();
void Event_HandleAsync();
void Collision_HandleEvents();

// Deferred-change lists, applied after every stage.
void Run_QueueDepthChange(CInstance* inst);
void Run_QueueObjectChange(CInstance* inst);
void Run_QueueActivationChange(CInstance* inst);
void Run_ForgetInstance(CInstance* inst);
void Run_ProcessDeferred();
void Run_ClearDeferredLists();
// Empties the activation change list alone (the end of a room).
void Run_ClearActivationChanges();

void Run_Start();
void Run_BeginGame();
// The games begun in this process so far, a restart one more: what is kept outside the game's
// variables for the game that runs (the outlined texts' rings) knows by it when that game is over.
uint64_t Run_GameNumber();
void StartRoom(int index, bool gameStart);
void EndRoom(bool gameEnd);
void SwitchRoom(int index);
void Run_EndGame();
void Run_FreeCarriedInstances();
// The running-room table by room index: the running room and the persistent rooms left behind.
int Run_RoomSlotCount();
CRoom* Run_RoomSlot(int index);
// A loaded game's rooms take the table's place; the old entries must be gone already.
void Run_SetRoomSlots(CRoom* const* rooms, int count);
void Run_EnterMainLoop();
int Run_MainStep();
void Run_Frame();

// Instance and room commands.
CInstance* Command_CreateInstance(float x, float y, int objectIndex);
CInstance* Command_CreateInstanceDepth(float x, float y, float depth, int objectIndex);
CInstance* Command_CreateInstanceLayerId(float x, float y, int layerId, int objectIndex);
CInstance* Command_CreateInstanceLayerName(float x, float y, const char* layerName, int objectIndex);
void Command_ChangeInstance(CInstance* inst, int objectIndex, bool performEvents);
void Command_DestroyInstance(CInstance* inst, bool runEvent);
void Command_RoomGoto(int room);
void Command_RestartRoom();
void Command_NextRoom();
void Command_PreviousRoom();
void Command_RestartGame();
int Command_InstanceNumber(int target);
CInstance* Command_InstanceNearest(float x, float y, int target);
CInstance* Command_InstanceFurthest(float x, float y, int target);
void Command_SetSprite(CInstance* inst, int sprite);
// The screen's picture as a PNG file in the save area.
void Command_ScreenSave(const char* fileName);
// The prefix followed by the number in decimal, in one message buffer (valid until the next call).
const char* Command_FormatMessage(const char* prefix, int number);
extern int g_TransitionKind;
// Runs the game-end code (once per game) and asks for the game to end.
void Run_GameEnd();
// True while the game-end code runs.
bool Run_GameEndRunning();
void Run_SetGameEndCode(const int32_t* indexes, int count);
extern bool g_HeadlessExit;
