/*
 * Writes the running game into a buffer as consecutive blocks (header, globals, cameras, rooms,
 * virtual keys) and restores it from there. The blocks are read back by position, so the writing
 * and reading functions must list the same fields in the same order. Loading has two steps: a
 * queue function remembers a buffer index, and GameLoad_ProcessQueued later reads that buffer into
 * a Staged object. Only a fully accepted Staged goes on to Commit, which destroys the old rooms
 * and moves the staged parts into the game. On a refusal, the destructor of Staged releases
 * whatever had been read.
 */
#include "data/game_save.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "assets/camera.h"
#include "assets/layers.h"
#include "assets/particles.h"
#include "assets/room_draw.h"
#include "core/collision.h"
#include "core/console.h"
#include "core/game_data.h"
#include "core/room.h"
#include "core/run.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/game_save_io.h"
#include "data/save_area.h"
#include "input/input.h"
#include "net/debug_messages.h"
#include "script/builtin_variables.h"
#include "script/instance.h"
#include "script/variables.h"

namespace {
// The first value of every save, compared for equality on reading. The header fields have no tags
// of their own, so a changed layout needs a changed number here.
constexpr int32_t kSaveVersion = 852;
// Only the starting size of the buffer for a file save; it is created with BUFFER_GROW.
constexpr int32_t kFileBufferSize = 131072;

// The queued load: a buffer index, and whether the buffer was made from a file (and goes after
// the load).
int32_t g_queued = -1;
// Has meaning only while g_queued is not negative. True makes this code the owner of the buffer,
// which it must then destroy; a script's own buffer is left alone.
bool g_queuedFromFile = false;

void Notify(const char* what) {
    Console_Verbose("%s\n", what);
    if (g_Version2) Debug_AddMessage(DEBUG_MESSAGE_FLOW, "%s", what);
}

// A caption that is not a string gives null, which the writer stores as the missing text and
// SetCaption later turns into an empty caption.
const char* CaptionText(const RValue& caption) {
    return caption.Kind() == VALUE_STRING ? RValue_GetText(&caption) : nullptr;
}

// Every line here has its counterpart at the same place in ReadHeader; adding, removing or moving
// one has to be done in both.
void WriteHeader(IBuffer* buffer) {
    SaveWriter w{buffer};
    const GameValues& g = g_GameValues;
    w.S32(kSaveVersion);
    w.S32(g_Header.gameId);
    w.S32(Run_RoomIndex);
    w.S32(New_Room);
    w.S32(g_TransitionKind);
    w.S32(g.score);
    w.Bool(g.showScore);
    w.Bool(g.captionsSet);
    w.String(CaptionText(g.captionScore));
    w.S32(g.lives);
    w.Bool(g.showLives);
    w.String(CaptionText(g.captionLives));
    w.F64(g.health);
    w.Bool(g.showHealth);
    w.String(CaptionText(g.captionHealth));
    w.S32(g.cursorSprite);
    w.S32(Cursor_ImageCounter());
    w.Bool(g_DrawingOn);
}

void WriteRooms(IBuffer* buffer) {
    SaveWriter w{buffer};
    // Empty slots are counted and written as well, so each room returns to its old index. The
    // running room and a pending room change are saved as such indices.
    int count = Run_RoomSlotCount();
    w.S32(count);
    w.S32(g_LastInstanceId);
    w.S32(g_LastTileId);
    for (int i = 0; i < count; ++i) {
        CRoom* room = Run_RoomSlot(i);
        w.Bool(room != nullptr);
        if (room) room->Serialise(buffer);
    }
}

// ---- Reading into the staging area ----

enum class LoadResult { Loaded, WrongVersion, Damaged, FormatChanged };

// The three caption pointers are copies to be released with free(); Staged does that, as this
// struct has no destructor of its own.
struct SavedHeader {
    int32_t gameId = 0, room = -1, pending = ROOM_CHANGE_NONE, transition = 0, score = 0;
    bool showScore = false, captionsSet = false;
    char* captionScore = nullptr;
    int32_t lives = 0;
    bool showLives = false;
    char* captionLives = nullptr;
    double health = 0;
    bool showHealth = false;
    char* captionHealth = nullptr;
    int32_t cursorSprite = -1, cursorFrame = 0;
    bool drawEvents = true;
};

// A room read from a save that never joined the game: its instances go without any event.
void DiscardRoom(CRoom* room) {
    if (!room) return;
    room->DestroyActiveInstances();
    room->DestroyDeactivatedInstances();
    delete room;
}

// Owns everything read from a save until Commit takes it over. The reading functions can therefore
// return at any point without cleaning up, even with a room half read.
struct Staged {
    SavedHeader header;
    SavedGlobals* globals = nullptr;
    CCameraManager::SavedCameras* cameras = nullptr;
    std::vector<CRoom*> rooms;
    int32_t lastInstanceId = 0, lastTileId = 0;

    Staged() = default;
    // Copying is forbidden because two copies would release the same captions, globals and rooms.
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;
    ~Staged() {
        free(header.captionScore);
        free(header.captionLives);
        free(header.captionHealth);
        Variable_FreeSavedGlobals(globals);
        CCameraManager::FreeSaved(cameras);
        for (CRoom* room : rooms) DiscardRoom(room);
    }
};

LoadResult ReadHeader(SaveReader& r, SavedHeader* h) {
    int32_t version = r.S32();
    // Checked before the version: a failed read yields 0, which would otherwise pass for a save of
    // another version instead of a damaged one.
    if (!r.ok) return LoadResult::Damaged;
    if (version != kSaveVersion) return LoadResult::WrongVersion;
    h->gameId = r.S32();
    h->room = r.S32();
    h->pending = r.S32();
    h->transition = r.S32();
    h->score = r.S32();
    h->showScore = r.Bool();
    h->captionsSet = r.Bool();
    h->captionScore = r.String();
    h->lives = r.S32();
    h->showLives = r.Bool();
    h->captionLives = r.String();
    h->health = r.F64();
    h->showHealth = r.Bool();
    h->captionHealth = r.String();
    h->cursorSprite = r.S32();
    h->cursorFrame = r.S32();
    h->drawEvents = r.Bool();
    // One check covers all the fields, since after the first failed read ok stays false and the
    // remaining reads return 0 or null.
    return r.ok ? LoadResult::Loaded : LoadResult::Damaged;
}

// What a loaded room takes from its template: what the save does not hold (the name, the
// creation code, the record flags), so that it stays the same room of the game.
void TakeTemplateSettings(CRoom* room, int index) {
    const CRoom* t = Room_Data(index);
    // A slot without a template keeps what the save gave it and only receives a format version
    // that suits the running game.
    if (!t) {
        room->formatVersion = g_Version2 ? 2 : 1;
        return;
    }
    // The room gets its own copy of the name, as it releases the old one itself and must not share
    // the template's text.
    free(room->name);
    room->name = t->name ? strdup(t->name) : nullptr;
    room->creationCode = t->creationCode;
    room->formatVersion = t->formatVersion;
    room->layerData = t->layerData;
    room->recordFlag1 = t->recordFlag1;
    room->clearDisplayBuffer = t->clearDisplayBuffer;
}

bool PendingCodeValid(int32_t code, const Staged& s) {
    switch (code) {
    case ROOM_CHANGE_NONE: case ROOM_CHANGE_END_GAME: case ROOM_CHANGE_RESTART: case ROOM_CHANGE_LOAD_GAME:
    case ROOM_CHANGE_ABORT:
        return true;
    default:
        // The room may come from the game's data or from the save itself. With five saved slots,
        // code 7 passes only if Room_Exists(7). The sign is tested before the cast, which would
        // turn a negative code into a huge index.
        return code >= 0 && (Room_Exists(code) || ((size_t)code < s.rooms.size() && s.rooms[(size_t)code]));
    }
}

LoadResult ReadRooms(SaveReader& r, IBuffer* buffer, Staged* s) {
    int32_t count = r.S32();
    s->lastInstanceId = r.S32();
    s->lastTileId = r.S32();
    // Every entry takes at least its four-byte flag.
    if (!r.Fits(count, 4)) return LoadResult::Damaged;
    for (int32_t i = 0; i < count; ++i) {
        int32_t present = r.S32();
        // The flag must be exactly 0 or 1, stricter than Bool(), so that a read that has slipped
        // out of step is noticed here rather than deep inside a room.
        if (!r.ok || (present != 0 && present != 1)) return LoadResult::Damaged;
        if (!present) {
            s->rooms.push_back(nullptr);
            continue;
        }
        CRoom* room = new CRoom();
        // The room joins the list before it is read, so that Staged already owns it if Deserialise
        // fails halfway.
        s->rooms.push_back(room);
        if (!room->Deserialise(buffer, false)) return LoadResult::Damaged;
        TakeTemplateSettings(room, i);
    }
    const SavedHeader& h = s->header;
    // Commit uses this index without further checks, so the running room must lie within the slots
    // and be present: with a count of 3, index 2 is the last possible one.
    if (h.room < 0 || h.room >= count || !s->rooms[(size_t)h.room]) return LoadResult::Damaged;
    return PendingCodeValid(h.pending, *s) ? LoadResult::Loaded : LoadResult::Damaged;
}

// Reads every block. The virtual keys are read last and take effect only when their whole block
// is sound, so that nothing of the game has changed when this fails.
LoadResult ReadSave(IBuffer* buffer, Staged* s) {
    SaveReader r{buffer};
    LoadResult result = ReadHeader(r, &s->header);
    if (result != LoadResult::Loaded) return result;
    bool formatChanged = false;
    s->globals = Variable_ReadGlobals(buffer, &formatChanged);
    // Tested before the null check, so a changed format gets its own message instead of being
    // reported as damage.
    if (formatChanged) return LoadResult::FormatChanged;
    if (!s->globals) return LoadResult::Damaged;
    // Read for every game, since GameSave_Write puts a zero in this place when there are no
    // cameras to save. Skipping it would shift all later reads.
    s->cameras = CCameraManager::ReadSaved(buffer);
    if (!s->cameras) return LoadResult::Damaged;
    result = ReadRooms(r, buffer, s);
    if (result != LoadResult::Loaded) return result;
    return IO_LoadVirtualKeys(buffer) ? LoadResult::Loaded : LoadResult::Damaged;
}

void SetCaption(RValue* caption, const char* text) {
    RValue_Free(caption);
    *caption = RValue_Undefined();
    // The missing text comes back as an empty caption.
    RValue_InitString(caption, text && strcmp(text, "\x04") != 0 ? text : "");
}

// The room index and the pending change are left to Commit, which sets them once the new rooms are
// in their slots.
void ApplyHeader(const SavedHeader& h) {
    GameValues& g = g_GameValues;
    g_Header.gameId = h.gameId;
    g_TransitionKind = h.transition;
    g.score = h.score;
    g.showScore = h.showScore;
    g.captionsSet = h.captionsSet;
    SetCaption(&g.captionScore, h.captionScore);
    g.lives = h.lives;
    g.showLives = h.showLives;
    SetCaption(&g.captionLives, h.captionLives);
    g.health = h.health;
    g.showHealth = h.showHealth;
    SetCaption(&g.captionHealth, h.captionHealth);
    g.cursorSprite = h.cursorSprite;
    Cursor_SetImageCounter(h.cursorFrame);
    g_DrawingOn = h.drawEvents;
}

// The old rooms go; the running one last, while it is still the running room, since its Clean Up
// events may still look at it.
void DestroyRunningRooms() {
    // Kept in a local, because the loop must recognise the running room in order to leave it for
    // last.
    CRoom* current = Run_Room;
    Particles_RoomEnd();
    auto destroy = [](CRoom* room) {
        // Their cameras are replaced by the saved ones; the ids would name those.
        if (g_Version2)
            for (RoomView& v : room->views) v.cameraId = -1;
        delete room;
    };
    for (int i = 0; i < Run_RoomSlotCount(); ++i) {
        CRoom* room = Run_RoomSlot(i);
        if (room && room != current) destroy(room);
    }
    if (current) destroy(current);
    Run_Room = nullptr;
    // The slots still point at deleted rooms until this call, so nothing may walk them between the
    // deletions and here.
    Run_SetRoomSlots(nullptr, 0);
    InstanceIdMap_Clear();
    // The counted removals belonged to instances that are now gone.
    g_PendingRemovals = 0;
}

// Has no way to fail or go back: from the first line the old game is lost, so everything must have
// been checked by ReadSave.
void Commit(Staged* s) {
    // Comes before the globals are replaced, so that Clean Up events of the old instances still
    // see the old values.
    DestroyRunningRooms();
    Variable_ApplyGlobals(s->globals);
    // Ownership has passed on; without the null, the destructor of Staged would free globals that
    // are now in use. The same goes for the cameras below.
    s->globals = nullptr;
    if (g_Version2) {
        CCameraManager::ApplySaved(s->cameras);
        s->cameras = nullptr;
    }
    ApplyHeader(s->header);
    // Numbering of instances and tiles continues from the saved values instead of those of the
    // abandoned game.
    g_LastInstanceId = s->lastInstanceId;
    g_LastTileId = s->lastTileId;
    Run_SetRoomSlots(s->rooms.data(), (int)s->rooms.size());
    Run_RoomIndex = s->header.room;
    Run_Room = s->rooms[(size_t)s->header.room];
    // The rooms now belong to the slots. Emptying the list keeps the destructor of Staged from
    // discarding the running game.
    s->rooms.clear();
    // The views' cameras belong to their running rooms again: the running room's go when it ends,
    // a persistent room's stay with it.
    for (int i = 0; i < Run_RoomSlotCount(); ++i) {
        CRoom* room = Run_RoomSlot(i);
        if (!room) continue;
        for (const RoomView& v : room->views)
            if (CCamera* c = CCameraManager::GetCamera(v.cameraId)) {
                c->roomOwned = true;
                // With room 2 running and a persistent room 5, a camera of room 2 gets false and
                // one of room 5 gets true.
                c->kept = room != Run_Room;
            }
    }
    CRoom* room = Run_Room;
    // DestroyRunningRooms emptied the id map, so the instances of the running room have to be
    // entered again before the start steps that follow.
    room->RegisterInstances();
    if (g_Version2) {
        Layers_RoomStart(room);
        CCameraManager::RoomStart();
    }
    Particles_RoomStart();
    Collision_RebuildIndex(true);
    Window_SizeToRoom();
    room->started = true;
    // Overwrites the load request that GameLoad_File left here and brings back the room change, if
    // any, that was waiting when the game was saved.
    New_Room = s->header.pending;
}
}  // namespace

// ReadSave takes the blocks in this same order, so a block moved here must be moved there too.
void GameSave_Write(IBuffer* buffer) {
    Notify("Save game");
    WriteHeader(buffer);
    Variable_SaveGlobals(buffer);
    if (g_Version2) CCameraManager::SaveAll(buffer);
    else SaveWriter{buffer}.S32(0);
    WriteRooms(buffer);
    IO_SaveVirtualKeys(buffer);
}

bool GameSave_Buffer(int32_t bufferIndex) {
    IBuffer* buffer = Buffer_Get(bufferIndex);
    if (!buffer) return false;
    GameSave_Write(buffer);
    return true;
}

bool GameSave_File(const char* name) {
    Buffer_Standard buffer(kFileBufferSize, BUFFER_GROW, 1);
    GameSave_Write(&buffer);
    // The position after writing is the length of the save; the buffer's capacity may be larger
    // and would add unused bytes.
    return LoadSave_WriteFile(name, buffer.m_pData, buffer.m_Position);
}

bool GameLoad_QueueBuffer(int32_t bufferIndex) {
    // Only a waiting file load blocks a new request. A waiting buffer load is simply replaced:
    // queue buffer 3, then buffer 4, and 4 is restored.
    if (g_queued >= 0 && g_queuedFromFile) {
        Console_Debug("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    if (!Buffer_Get(bufferIndex)) {
        Console_Debug("WARNING: No buffer available for %d\n", bufferIndex);
        return false;
    }
    g_queued = bufferIndex;
    g_queuedFromFile = false;
    Notify("Load game");
    return true;
}

bool GameLoad_File(const char* name) {
    if (!name) {
        Console_Debug("WARNING: Game load failed, null filename passed\n");
        return false;
    }
    char path[LOADSAVE_NAME_MAX] = "";
    int32_t size = 0;
    uint8_t* bytes;
    // The same place decides both the path and the bytes; the path serves only the message when
    // nothing could be read.
    if (LoadSave_SaveFileExists(name)) {
        LoadSave_SaveFileName(path, sizeof path, name);
        bytes = LoadSave_ReadSaveFile(name, &size);
    } else {
        LoadSave_BundleFileName(path, sizeof path, name);
        bytes = LoadSave_ReadBundleFile(name, &size);
    }
    if (!bytes) {
        Console_Debug("WARNING: Game load failed, %s not found\n", path[0] ? path : name);
        return false;
    }
    int32_t index = Buffer_CreateFromMemory(bytes, size, true);
    // On a refusal nobody else knows the new buffer, so it is destroyed here.
    if (!GameLoad_QueueBuffer(index)) {
        Buffer_Destroy(index);
        return false;
    }
    // Must follow the queue call, which resets the flag to false; set earlier, it would be lost
    // and the buffer never destroyed.
    g_queuedFromFile = true;
    New_Room = ROOM_CHANGE_LOAD_GAME;
    return true;
}

void GameLoad_ProcessQueued() {
    if (g_queued < 0) return;
    int32_t index = g_queued;
    bool fromFile = g_queuedFromFile;
    // The queue is emptied before anything is read, so a load requested by an event during Commit
    // stays queued for the next call.
    g_queued = -1;
    g_queuedFromFile = false;
    // The buffer was there when it was queued but may have been deleted since, so it is looked up
    // again.
    IBuffer* source = Buffer_Get(index);
    if (!source) return;
    // A save is read from its start, and only as far as the buffer was written.
    Buffer_Standard view(source->m_pData, source->m_UsedSize, BUFFER_FIXED, source->m_Alignment, false);
    view.m_UsedSize = view.m_Size;
    Staged staged;
    LoadResult result = ReadSave(&view, &staged);
    // The source ends up where reading stopped, even after a refusal. This has to happen before
    // the destroy below, after which source is no longer valid.
    source->m_Position = view.m_Position;
    if (fromFile) Buffer_Destroy(index);
    switch (result) {
    case LoadResult::Loaded:
        Commit(&staged);
        break;
    case LoadResult::WrongVersion:
        break;
    case LoadResult::FormatChanged:
        Console_Debug("Save game format has changed\n");
        break;
    case LoadResult::Damaged:
        Console_Debug("WARNING: Game load failed, the saved game is damaged or cut short\n");
        break;
    }
}

void GameLoad_Reset() {
    // Only a buffer made from a file is destroyed; one queued by index is merely forgotten.
    if (g_queued >= 0 && g_queuedFromFile) Buffer_Destroy(g_queued);
    g_queued = -1;
    g_queuedFromFile = false;
}
