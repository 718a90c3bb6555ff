/*
 * Keeps the table of time lines, fills it from the game data and runs single moments on request. A
 * time line holds two parallel vectors, steps and events, whose order the searches rely on: steps
 * must ascend. The table itself is three parallel vectors indexed by time line, where a null
 * pointer marks an empty slot. TimeLine_RunMoment takes an entry's low bit to choose between a
 * script and a code block and sets the event context around the call.
 */
#include "core/timeline.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/byte_reader.h"
#include "core/game_data.h"
#include "core/object.h"
#include "core/run.h"
#include "script/code.h"
#include "script/instance.h"
#include "script/scripts.h"

namespace {
std::vector<CTimeLine*> g_timelines;
std::vector<std::string> g_names;
// Tells a time line without a name from one whose name is empty; TimeLine_Find skips the former.
std::vector<bool> g_hasName;

void FreeEntry(uintptr_t entry) {
    // An odd entry is a script number and not an address, so only even, nonzero entries are
    // deleted. The code block goes before the event that points to it.
    if (entry && !(entry & 1)) {
        CEvent* ev = (CEvent*)entry;
        Code_DeleteBlock(ev->code);
        delete ev;
    }
}
}  // namespace

CTimeLine::~CTimeLine() { Clear(); }

void CTimeLine::Clear() {
    for (uintptr_t e : events) FreeEntry(e);
    events.clear();
    steps.clear();
}

int CTimeLine::FindMoment(int step) const {
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i] == step) return (int)i;
    return -1;
}

// Returns an index, or the moment count when all steps lie before the position. With steps 0, 10
// and 20, position 10.5 gives 2 and position 25 gives 3.
int CTimeLine::FindFirstAtOrAfter(double position) const {
    if (steps.empty()) return 0;
    if (position > steps.back()) return (int)steps.size();
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i] >= position) return (int)i;
    return (int)steps.size();
}

// The mirror of FindFirstAtOrAfter: with steps 0, 10 and 20, position 10.5 gives 1, and -1 means
// no moment has been reached.
int CTimeLine::FindLastAtOrBefore(double position) const {
    if (steps.empty() || position < steps.front()) return -1;
    for (size_t i = steps.size(); i-- > 0;)
        if (steps[i] <= position) return (int)i;
    return -1;
}

// Searches from the end for the insertion place and keeps steps ascending: 15 added to 0, 10, 20
// lands at index 2. A step that already has a moment keeps it. Script 7 is stored as 15, and
// halving gives 7 back.
void CTimeLine::AddMomentScript(int step, int script) {
    int at = (int)steps.size() - 1;
    while (at >= 0 && steps[(size_t)at] > step) --at;
    if (at >= 0 && steps[(size_t)at] == step) return;
    steps.insert(steps.begin() + (at + 1), step);
    events.insert(events.begin() + (at + 1), (uintptr_t)script * 2 + 1);
}

void CTimeLine::ClearMoment(int step) {
    int i = FindMoment(step);
    if (i < 0) return;
    FreeEntry(events[(size_t)i]);
    events.erase(events.begin() + i);
    steps.erase(steps.begin() + i);
}

void TimeLine_Init() { TimeLine_FreeAll(); }

// The chunk holds a count and that many offsets. The offsets count from the start of the whole
// game data, so the nested readers work on g_GameData and not on the chunk.
bool TimeLine_LoadChunk(const uint8_t* chunk, uint32_t length) {
    ByteReader r(chunk, length);
    int32_t count = r.I32();
    // The sign is tested before the count is widened, since a negative count would turn into a
    // huge unsigned one.
    if (r.failed || count < 0 || !r.Has((uint64_t)count * 4))
        return GameData_Fail("The game data file is damaged: the time-line list does not fit its chunk");
    TimeLine_FreeAll();
    g_timelines.assign((size_t)count, nullptr);
    g_names.assign((size_t)count, std::string());
    g_hasName.assign((size_t)count, false);
    for (int i = 0; i < count; ++i) {
        uint32_t offset = r.U32();
        // The slot stays null so that later time lines keep the indexes the file gives them.
        if (offset == 0) continue;
        ByteReader tr(g_GameData, g_GameDataSize, offset);
        uint32_t nameOffset = tr.U32();
        int32_t moments = tr.I32();
        if (tr.failed || moments < 0 || !tr.Has((uint64_t)moments * 8))
            return GameData_Fail("The game data file is damaged: time line %d lies outside the file", i);
        CTimeLine* tl = new CTimeLine;
        // Stored before its moments are read, so TimeLine_FreeAll can release it even if one of
        // them fails to load.
        g_timelines[(size_t)i] = tl;
        if (const char* name = GameData_String(nameOffset)) {
            g_names[(size_t)i] = name;
            g_hasName[(size_t)i] = true;
        }
        for (int m = 0; m < moments; ++m) {
            int32_t step = tr.I32();
            uint32_t eventOffset = tr.U32();
            ByteReader er(g_GameData, g_GameDataSize, eventOffset);
            int32_t actions = er.I32();
            // Only the first action of the event is followed; its code number is read 32 bytes
            // into the action.
            uint32_t action = actions > 0 ? er.U32() : 0;
            uint32_t code = 0;
            if (er.failed || actions <= 0 || !ReadU32At(g_GameData, g_GameDataSize, action + 32, &code))
                return GameData_Fail("The game data file is damaged: a moment of time line %d lies outside the file", i);
            CEvent* ev = new CEvent{Code_HasCompiled() ? Code_NewBlock((int32_t)code, 0) : nullptr, i};
            tl->steps.push_back(step);
            tl->events.push_back((uintptr_t)ev);
        }
    }
    return true;
}

bool TimeLine_Prepare() { return true; }

int TimeLine_Add() {
    int index = (int)g_timelines.size();
    g_timelines.push_back(new CTimeLine);
    // The name carries the slot index, so the first one added after three loaded slots is
    // "__newtimeline3".
    char name[32];
    snprintf(name, sizeof name, "__newtimeline%d", index);
    g_names.push_back(name);
    g_hasName.push_back(true);
    return index;
}

bool TimeLine_Delete(int index) {
    if (!TimeLine_Exists(index)) return false;
    // Later time lines keep their indexes: the slot is emptied, not closed up.
    delete g_timelines[(size_t)index];
    g_timelines[(size_t)index] = nullptr;
    g_names[(size_t)index].clear();
    g_hasName[(size_t)index] = false;
    return true;
}

bool TimeLine_Exists(int index) { return TimeLine_Data(index) != nullptr; }

CTimeLine* TimeLine_Data(int index) {
    if (index < 0 || (size_t)index >= g_timelines.size()) return nullptr;
    return g_timelines[(size_t)index];
}

// Counts emptied slots too, which makes it the upper bound for a loop over indexes; TimeLine_Count
// gives only those that exist.
int TimeLine_Number() { return (int)g_timelines.size(); }

int TimeLine_Count() {
    int n = 0;
    for (CTimeLine* t : g_timelines) n += t != nullptr;
    return n;
}

// The pointer belongs to the name table and holds only until that name changes or the table grows
// or is cleared.
const char* TimeLine_Name(int index) {
    if (!TimeLine_Exists(index) || !g_hasName[(size_t)index]) return "<undefined>";
    return g_names[(size_t)index].c_str();
}

int TimeLine_Find(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_timelines.size(); ++i)
        if (g_timelines[i] && g_hasName[i] && g_names[i] == name) return (int)i;
    return -1;
}

void TimeLine_FreeAll() {
    for (CTimeLine* t : g_timelines) delete t;
    g_timelines.clear();
    g_names.clear();
    g_hasName.clear();
}

void TimeLine_RunMoment(CInstance* self, CInstance* other, int timeline, int moment) {
    // Once a room change is pending, no further moment starts.
    if (New_Room != ROOM_CHANGE_NONE) return;
    CTimeLine* tl = TimeLine_Data(timeline);
    if (!tl) return;
    uintptr_t entry = tl->GetMomentEvent(moment);
    if (!entry) return;
    // Saved and restored so that a moment run from inside another event leaves that event's
    // context as it found it.
    EventContext saved = g_EventContext;
    g_EventContext = EventContext{100000, tl->GetMomentTime(moment), timeline};
    if (entry & 1) {
        RValue result = RValue_Real(0);
        Script_RunByIndex((int)(entry / 2), self, other, 0, &result, nullptr);
        RValue_Free(&result);
    } else {
        Code_ExecuteReport(((CEvent*)entry)->code, self, other);
    }
    g_EventContext = saved;
}

InstancePathTimeline* Instance_PathTimeline(CInstance* inst) {
    if (!inst->pathTimeline) inst->pathTimeline = new InstancePathTimeline;
    return inst->pathTimeline;
}
