// Time lines: moments (steps) with code, run as an instance's time-line position passes them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct CEvent;
struct CInstance;

struct CTimeLine {
    // One entry per moment: a CEvent pointer, or script index * 2 + 1 (odd) for a script moment.
    std::vector<uintptr_t> events;
    std::vector<int32_t> steps;

    ~CTimeLine();
    void Clear();
    int GetMomentCount() const { return (int)steps.size(); }
    int GetMomentTime(int i) const { return (i < 0 || i >= (int)steps.size()) ? 0 : steps[(size_t)i]; }
    uintptr_t GetMomentEvent(int i) const { return (i < 0 || i >= (int)events.size()) ? 0 : events[(size_t)i]; }
    int FindMoment(int step) const;
    int FindFirstAtOrAfter(double position) const;
    int FindLastAtOrBefore(double position) const;
    void AddMomentScript(int step, int script);
    void ClearMoment(int step);
};

void TimeLine_Init();
bool TimeLine_LoadChunk(const uint8_t* chunk, uint32_t length);
bool TimeLine_Prepare();
int TimeLine_Add();
bool TimeLine_Delete(int index);
bool TimeLine_Exists(int index);
CTimeLine* TimeLine_Data(int index);
int TimeLine_Number();
int TimeLine_Count();
const char* TimeLine_Name(int index);
int TimeLine_Find(const char* name);
void TimeLine_FreeAll();
void TimeLine_RunMoment(CInstance* self, CInstance* other, int timeline, int moment);

// Time-line fields of an instance, made on first use.
struct InstancePathTimeline;
InstancePathTimeline* Instance_PathTimeline(CInstance* inst);
