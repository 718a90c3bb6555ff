// The platform-service builtins: achievements and leaderboards, cloud saving, analytics,
// advertising, clickable areas, rating and the older challenge family. This platform offers none of
// these services, so each builtin checks its arguments and answers with its fixed result. The
// machinery behind them still runs: the achievement queue with its cache file in the save area,
// the platform callback step and the pause event.
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/async.h"
#include "core/console.h"
#include "core/memory.h"
#include "core/runtime_error.h"
#include "data/save_area.h"
#include "library/platform_builtins.h"
#include "platform/platform_info.h"
#include "script/builtin_table.h"
#include "script/builtins.h"

namespace {

// Add compares with "greater than", so a queue of exactly 2048 still takes one more entry and the
// largest size is 2049.
constexpr int kQueueLimit = 2048;
// The user name goes in front, so each user of the machine has a separate cache: "player1" gives
// "player1achievementcache.dat".
constexpr const char* kCacheSuffix = "achievementcache.dat";

// Only the front entry is ever worked on, and state tells how far it has come. wait counts calls
// of Platform_Step and matters only in state 4.
struct AchievementQueue {
    std::vector<AchievementEntry> entries;
    bool changed = false;
    int state = 0;   // 0 idle, 1 posting, 2 completed, 3 failed, 4 waiting
    int wait = 0;
};
AchievementQueue g_queue;
std::recursive_mutex g_queueLock;      // "comsachievementcache"
std::recursive_mutex g_callbackLock;   // "comstslcallbacks"
// While this is false, Platform_Step leaves the queue alone; entries can still be added and saved.
bool g_available = false;
// The request is kept apart from the state that scripts read: the event sets the first, and only
// Platform_Step turns it into the second.
bool g_pauseRequest = false, g_paused = false;
bool g_loading = false;

// Save and Load both take the name from here, so they agree on the file. snprintf cuts the name at
// 511 characters and always ends it.
std::string CacheName() {
    char name[512];
    snprintf(name, sizeof name, "%s%s", Platform_GetUserName(), kCacheSuffix);
    return name;
}

}  // namespace

// ---- The queue ----

void AchievementQueue_Save() {
    if (!g_queue.entries.empty()) {
        std::vector<uint8_t> bytes = AchievementCache_Serialise(g_queue.entries);
        // Each save writes the whole queue anew rather than appending, so the order in the file
        // follows the order in memory.
        LoadSave_WriteFile(CacheName().c_str(), bytes.data(), (int64_t)bytes.size());
    }
    g_queue.changed = false;
}

bool AchievementQueue_Add(int32_t kind, const char* name, uint32_t value) {
    if ((int)g_queue.entries.size() > kQueueLimit) return false;
    // A null name is stored as empty text, because building a std::string from null is undefined.
    g_queue.entries.push_back(AchievementEntry{kind, name ? name : "", value});
    g_queue.changed = true;
    // While the file is read, the entries it holds are not written back one by one.
    if (!g_loading) AchievementQueue_Save();
    return true;
}

// Later entries move down by one, so references and indexes into the queue taken before the call
// no longer hold. An index past the end is ignored.
static void AchievementQueue_RemoveAt(size_t i) {
    if (i >= g_queue.entries.size()) return;
    g_queue.entries.erase(g_queue.entries.begin() + (ptrdiff_t)i);
    g_queue.changed = true;
    AchievementQueue_Save();
}

void AchievementQueue_Load() {
    // Loading into a queue that has entries would append the file's records to them and could
    // duplicate those saved earlier.
    if (!g_queue.entries.empty()) return;
    std::string name = CacheName();
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadSaveFile(name.c_str(), &size);
    if (!bytes) return;
    // A size of zero or less is passed as 0, since a negative one cast to size_t would become
    // huge.
    std::vector<AchievementEntry> entries = AchievementCache_Parse(bytes, size > 0 ? (size_t)size : 0);
    // The parsed entries own their names as std::string, so the file's bytes can be released
    // before the entries are queued.
    MemoryManager_Free(bytes);
    g_loading = true;
    // Entries go through Add, so the queue limit holds for a file as well; records past it are
    // dropped.
    for (const AchievementEntry& e : entries) AchievementQueue_Add(e.kind, e.name.c_str(), e.value);
    g_loading = false;
    // Add marked the queue as changed for each entry, though they came from the file, so the mark
    // is cleared.
    g_queue.changed = false;
}

int AchievementQueue_Count() { return (int)g_queue.entries.size(); }
// The pointer refers into the vector and holds only until the queue next changes. An index out of
// range gives null.
const AchievementEntry* AchievementQueue_At(int index) {
    return index >= 0 && index < (int)g_queue.entries.size() ? &g_queue.entries[(size_t)index] : nullptr;
}
void AchievementQueue_Clear() {
    // Replacing the whole struct also resets state and wait, so a new first entry starts from
    // idle. The cache file is not touched, and a later Load can bring its entries back.
    g_queue = AchievementQueue{};
    g_available = false;
    g_pauseRequest = g_paused = false;
}
bool Achievements_Available() { return g_available; }

// ---- The frame's steps ----

void Platform_Step() {
    if (g_available && !g_queue.entries.empty()) {
        std::lock_guard<std::recursive_mutex> lock(g_queueLock);
        // At most one transition happens per call, so an entry takes several frames to go through.
        switch (g_queue.state) {
            case 0: {
                const AchievementEntry& head = g_queue.entries.front();
                // Kinds 1 to 3 are the ones that can be posted. Any other kind is removed from the
                // front, so it can't block the entries behind it.
                if (head.kind >= 1 && head.kind <= 3) {
                    g_queue.state = 1;   // handed to the platform, which never completes here
                } else {
                    // head refers to the entry being erased and must not be read after this call.
                    AchievementQueue_RemoveAt(0);
                    // The pause before the next entry: 600 calls count wait down to 0, the next
                    // one returns to idle, and the one after that looks at the new front. If the
                    // queue is now empty, the count stands still until an entry is added.
                    g_queue.wait = 600;
                    g_queue.state = 4;
                }
                break;
            }
            case 2:
                AchievementQueue_RemoveAt(0);
                g_queue.state = 0;
                break;
            case 3: {
                g_queue.wait = 600;
                g_queue.state = 4;
                AchievementEntry moved = g_queue.entries.front();
                g_queue.entries.erase(g_queue.entries.begin());
                g_queue.entries.push_back(moved);
                AchievementQueue_Save();
                break;
            }
            case 4:
                if (g_queue.wait > 0) --g_queue.wait;
                else g_queue.state = 0;
                break;
            default: break;
        }
    }
    // A request raised since the last step makes the pause visible until the next one. If another
    // has come by then, the first branch runs again and the pause continues; otherwise it ends.
    // Several requests between two steps count as one.
    if (g_pauseRequest) {
        Console_Debug("Pause event has been registered for this frame\n");
        g_paused = true;
        g_pauseRequest = false;
    } else if (g_paused) {
        Console_Debug("Pause event has been unregistered\n");
        g_paused = false;
    }
}

// This platform keeps no callback queue: the step only takes and releases its lock.
void PlatformCallbacks_Run() { std::lock_guard<std::recursive_mutex> lock(g_callbackLock); }

// Sets only the request, so os_is_paused does not change its answer in the middle of a frame.
void Platform_RegisterPauseEvent() { g_pauseRequest = true; }
bool Platform_IsPaused() { return g_paused; }

// ---- Builtins ----

namespace {

// The shared checks of the posting builtins; false after the error.
bool CheckNameAndValue(BuiltinArgs& a) {
    // The result is set before the checks, so each early return already answers 0.
    a.SetReal(0);
    if (a.argc != 2) {
        RuntimeError_Report("Illegal argument count", false);
        return false;
    }
    // The kinds are read only after the count is known to be 2, otherwise args[1] might not exist.
    // The value must be exactly VALUE_REAL; a number of another kind is refused as well.
    if (a.args[0].Kind() != VALUE_STRING || a.args[1].Kind() != VALUE_REAL) {
        RuntimeError_Report("Illegal argument type", false);
        return false;
    }
    return true;
}

void F_Available(BuiltinArgs& a) { a.SetBool(g_available); }
// Leaves the result as the caller prepared it, whereas F_Zero and F_EmptyText set theirs.
void F_Nothing(BuiltinArgs&) {}
void F_Zero(BuiltinArgs& a) { a.SetReal(0); }
void F_EmptyText(BuiltinArgs& a) { a.SetString(""); }
// The platform's post, score post and increment: nothing to send them to while unavailable.
void F_Post(BuiltinArgs& a) { CheckNameAndValue(a); }
void F_Event(BuiltinArgs& a) {
    a.SetReal(0);
    Console_Debug("Calling F_Wexo_AchievementEvent\n");
}

void F_CloudFileSave(BuiltinArgs& a) {
    a.SetReal(0);
    if (a.argc != 2) {
        RuntimeError_Report("Illegal argument count", false);
        return;
    }
    if (a.args[0].Kind() != VALUE_STRING && a.args[1].Kind() != VALUE_STRING) {
        RuntimeError_Report("Illegal argument type", false);
        return;
    }
    // The text can be null, and both the file reads and the message below need a real string.
    const char* name = RValue_GetText(&a.args[0]);
    if (!name) name = "";
    int32_t size = 0;
    // The save area is searched before the bundle, so a file the game has written wins over one
    // shipped under the same name.
    uint8_t* bytes = LoadSave_ReadSaveFile(name, &size);
    if (!bytes) bytes = LoadSave_ReadBundleFile(name, &size);
    // The contents serve only to show that the file exists. A missing file leaves the result at 0
    // and uses up no asynchronous id.
    if (!bytes) {
        Console_Debug("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    MemoryManager_Free(bytes);   // the platform's cloud save takes nothing here
    a.SetReal(Async_NextId());
}

void F_CloudStringSave(BuiltinArgs& a) {
    a.SetReal(0);
    if (a.argc != 2) {
        RuntimeError_Report("Illegal argument count", false);
        return;
    }
    if (a.args[0].Kind() != VALUE_STRING && a.args[1].Kind() != VALUE_STRING) {
        RuntimeError_Report("Illegal argument type", false);
        return;
    }
    // The text itself goes nowhere; the script only receives a fresh id, as it would for a request
    // under way.
    a.SetReal(Async_NextId());
}

// Takes no arguments and checks nothing, so each call uses up one asynchronous id.
void F_CloudSynchronise(BuiltinArgs& a) { a.SetReal(Async_NextId()); }

// Slots run from 0 to 4. The error is reported here, so callers need only skip their work on
// false.
bool CheckSlot(int slot) {
    if (slot >= 0 && slot <= 4) return true;
    RuntimeError_Report("Illegal advertising slot number", false);
    return false;
}
// Also registered as Wexo_DisableAds with no arguments, so it looks at argc itself; a missing slot
// counts as 0, which passes.
void F_AdsDisable(BuiltinArgs& a) { CheckSlot(a.argc > 0 ? RValue_ToInt32(&a.args[0]) : 0); }
void F_AdsDisplaySize(BuiltinArgs& a) {
    // With a bad slot the result is not set here, only the error is reported.
    if (CheckSlot(a.Int(0))) a.SetReal(0);
}
// The slot is the third argument here, not the first as in the other advertising calls.
void F_AdsMove(BuiltinArgs& a) { CheckSlot(a.Int(2)); }

void F_AnalyticsEventExt(BuiltinArgs& a) {
    // Argument 0 stands before the pairs and is not checked. Five arguments make 2 pairs, at 1, 2
    // and 3, 4; with four, the division drops the leftover one. No arguments give -1 / 2 = 0, so
    // the loop does not run.
    int pairs = (a.argc - 1) / 2;
    bool malformed = false;
    for (int i = 0; i < pairs; ++i) {
        const RValue& key = a.args[1 + 2 * i];
        const RValue& value = a.args[2 + 2 * i];
        // The loop goes on after a bad pair and only remembers it, so one call makes at most one
        // report however many pairs are wrong.
        if (key.Kind() != VALUE_STRING || value.Kind() != VALUE_REAL) malformed = true;
    }
    if (malformed) Error_Display("malformed analytics parameter must be string, number pair", false);
    // With or without pairs, the platform's analytics event has nowhere to go.
}

}  // namespace

// Many builtins have two names with the same handler, so a change to a handler affects both. The
// posting calls go through F_Post, which checks its arguments; most of the others just give a
// fixed answer.
void Platform_RegisterAchievementFunctions() {
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("achievement_available", 0, "", F_Available),
        BUILTIN_ROW("Wexo_AchievementsAvailable", 0, "", F_Available),
        BUILTIN_ROW("achievement_login", 0, "", F_Nothing),
        BUILTIN_ROW("Wexo_LoginAchievements", 0, "", F_Nothing),
        BUILTIN_ROW("achievement_logout", 0, "", F_Nothing),
        BUILTIN_ROW("Wexo_LogoutAchievements", 0, "", F_Nothing),
        BUILTIN_ROW("achievement_post", 2, "", F_Post),
        BUILTIN_ROW("Wexo_PostAchievement", 2, "", F_Post),
        BUILTIN_ROW("achievement_post_score", 2, "", F_Post),
        BUILTIN_ROW("Wexo_PostScore", 2, "", F_Post),
        BUILTIN_ROW("achievement_increment", 2, "", F_Post),
        BUILTIN_ROW("achievement_event", 1, "", F_Event),
        BUILTIN_ROW("achievement_reset", 0, "", F_Nothing),
        BUILTIN_ROW("achievement_show_achievements", 0, "", F_Nothing),
        BUILTIN_ROW("achievement_show_leaderboards", 0, "", F_Nothing),
        BUILTIN_ROW("achievement_load_friends", 0, "", F_Nothing),
        BUILTIN_ROW("achievement_get_challenges", 0, "", F_Nothing),
        BUILTIN_ROW("achievement_show", 2, "", F_Nothing),
        BUILTIN_ROW("achievement_load_leaderboard", 4, "", F_Zero),
        BUILTIN_ROW("achievement_get_pic", 1, "", F_Nothing),
        BUILTIN_ROW("achievement_get_info", 1, "", F_Zero),
        BUILTIN_ROW("achievement_load_progress", 0, "", F_Zero),
        BUILTIN_ROW("achievement_send_challenge", 5, "", F_Zero),
        BUILTIN_ROW("achievement_show_challenge_notifications", 3, "", F_Nothing),
    };
    Builtin_RegisterTable(kRows);
}

void Platform_RegisterCloudFunctions() {
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("cloud_file_save", 2, "", F_CloudFileSave),
        BUILTIN_ROW("cloud_string_save", 2, "", F_CloudStringSave),
        BUILTIN_ROW("cloud_synchronise", 0, "", F_CloudSynchronise),
    };
    Builtin_RegisterTable(kRows);
}

// The size and move builtins read their slot with a.Int, so their rows name the argument kinds.
// F_AdsDisable reads its slot from the raw arguments, because one of its two names passes none.
void Platform_RegisterAdsFunctions() {
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("ads_enable", 3, "", F_Nothing),
        BUILTIN_ROW("Wexo_EnableAds", 5, "", F_Nothing),
        BUILTIN_ROW("ads_disable", 1, "", F_AdsDisable),
        BUILTIN_ROW("Wexo_DisableAds", 0, "", F_AdsDisable),
        BUILTIN_ROW("ads_get_display_width", 1, "i", F_AdsDisplaySize),
        BUILTIN_ROW("ads_get_display_height", 1, "i", F_AdsDisplaySize),
        BUILTIN_ROW("ads_move", 3, "iii", F_AdsMove),
        BUILTIN_ROW("ads_event", 1, "", F_Nothing),
        BUILTIN_ROW("ads_event_preload", 1, "", F_Nothing),
        BUILTIN_ROW("ads_interstitial_available", 0, "", F_Zero),
        BUILTIN_ROW("ads_interstitial_display", 0, "", F_Zero),
        BUILTIN_ROW("ads_engagement_available", 1, "", F_Zero),
        BUILTIN_ROW("ads_engagement_active", 1, "", F_Zero),
        BUILTIN_ROW("ads_engagement_launch", 1, "", F_Nothing),
        BUILTIN_ROW("ads_set_reward_callback", 1, "", F_Nothing),
        BUILTIN_ROW("ads_setup", 2, "", F_Nothing),
        BUILTIN_ROW("clickable_add", 6, "", F_Nothing),
        BUILTIN_ROW("clickable_add_ext", 8, "", F_Nothing),
        BUILTIN_ROW("clickable_change", 4, "", F_Nothing),
        BUILTIN_ROW("clickable_change_ext", 5, "", F_Nothing),
        BUILTIN_ROW("clickable_delete", 1, "", F_Nothing),
        BUILTIN_ROW("clickable_exists", 1, "", F_Nothing),
        BUILTIN_ROW("clickable_set_style", 2, "", F_Nothing),
        BUILTIN_ROW("shop_leave_rating", 4, "", F_Nothing),
        BUILTIN_ROW("Wexo_LeaveRating", 4, "", F_Nothing),
    };
    Builtin_RegisterTable(kRows);
}

// The rows come in pairs, a public name followed by its Wexo_OF_ twin, with equal counts and the
// same handler. Two of these pairs answer with empty text and with 0; the rest leave the result
// alone.
void Platform_RegisterSocialFunctions() {
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("openfeint_start", 0, "", F_Nothing),
        BUILTIN_ROW("Wexo_OF_StartDashboard", 0, "", F_Nothing),
        BUILTIN_ROW("achievement_map_achievement", 2, "", F_Nothing),
        BUILTIN_ROW("Wexo_OF_AddAchievement", 2, "", F_Nothing),
        BUILTIN_ROW("achievement_map_leaderboard", 3, "", F_Nothing),
        BUILTIN_ROW("Wexo_OF_AddLeaderboard", 3, "", F_Nothing),
        BUILTIN_ROW("openfeint_send_challenge", 3, "", F_Nothing),
        BUILTIN_ROW("Wexo_OF_SendChallenge", 3, "", F_Nothing),
        BUILTIN_ROW("openfeint_send_invite", 1, "", F_Nothing),
        BUILTIN_ROW("Wexo_OF_SendInvite", 1, "", F_Nothing),
        BUILTIN_ROW("openfeint_send_social", 3, "", F_Nothing),
        BUILTIN_ROW("Wexo_OF_SendSocial", 3, "", F_Nothing),
        BUILTIN_ROW("openfeint_set_url", 1, "", F_Nothing),
        BUILTIN_ROW("Wexo_OF_SetURL", 1, "", F_Nothing),
        BUILTIN_ROW("openfeint_accept_challenge", 0, "", F_EmptyText),
        BUILTIN_ROW("Wexo_OF_AcceptChallenge", 0, "", F_EmptyText),
        BUILTIN_ROW("achievement_login_status", 0, "", F_Zero),
        BUILTIN_ROW("Wexo_OF_IsOnline", 0, "", F_Zero),
        BUILTIN_ROW("openfeint_send_result", 2, "", F_Nothing),
        BUILTIN_ROW("Wexo_OF_SendChallengeResult", 2, "", F_Nothing),
    };
    Builtin_RegisterTable(kRows);
}

void Platform_RegisterAnalyticsFunctions() {
    // analytics_event_ext is registered with -1 because the number of pairs varies; its handler
    // works from argc.
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("analytics_event", 1, "", F_Nothing),
        BUILTIN_ROW("analytics_event_ext", -1, "", F_AnalyticsEventExt),
    };
    Builtin_RegisterTable(kRows);
}
