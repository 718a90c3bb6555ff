// The "Wexo.." group: what the platform is and what it offers. Its registration runs the families in
// their fixed order: virtual keys, achievements, cloud, URL opening, advertising, timer and platform
// queries, the operating system, display and GUI size, the challenge family, device input, pause
// and focus, digests, network and orientation, analytics, phone tiles, release mode and the
// application surface, other platforms' names; then the object model's internal builtins.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "assets/room_draw.h"
#include "core/console.h"
#include "core/game_data.h"
#include "input/input.h"
#include "platform/window.h"
#include "core/memory.h"
#include "core/runner.h"
#include "core/runtime_error.h"
#include "core/timing.h"
#include "data/data.h"
#include "data/digest_builtins.h"
#include "data/save_area.h"
#include "graphics/vertex_format.h"
#include "graphics/window_mapping.h"
#include "library/platform_builtins.h"
#include "objectmodel/object_model.h"
#include "platform/device_id.h"
#include "platform/platform_info.h"
#include "script/builtin_table.h"
#include "script/builtins.h"

namespace {

// Stands for an offset the script did not pass. It is 2 to the power of 31, so the cast to float
// in F_SetGuiMaximise keeps it exact, and it lies just above the largest 32-bit signed integer.
constexpr double kOffsetUnset = 2147483648.0;

// Shared bodies for builtins with a fixed answer. F_Nothing differs from F_Zero in that it leaves
// the result as the caller prepared it.
void F_Nothing(BuiltinArgs&) {}
void F_Zero(BuiltinArgs& a) { a.SetReal(0); }
void F_One(BuiltinArgs& a) { a.SetReal(1); }
void F_MinusOne(BuiltinArgs& a) { a.SetReal(-1); }

// ---- Virtual keys ----

bool CheckKeyHandle(int handle) {
    // Scripts count handles from 1 while the input calls below take slots from 0, so handle 1
    // becomes slot 0 and handle IO_VIRTUAL_KEY_SLOTS the last one. Handle 0 is refused here,
    // before the subtraction could turn it into -1.
    if (handle >= 1 && handle <= IO_VIRTUAL_KEY_SLOTS) return true;
    RuntimeError_Report("Illegal virtual key handle", false);
    return false;
}
void F_VirtualKeyAdd(BuiltinArgs& a) { a.SetReal(IO_AddVirtualKey(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Int(4))); }
void F_VirtualKeyDelete(BuiltinArgs& a) {
    // The check has to come before the call, since it also makes the report; a bad handle then
    // changes no key.
    if (CheckKeyHandle(a.Int(0))) IO_DeleteVirtualKey(a.Int(0) - 1);
}
void F_VirtualKeyShow(BuiltinArgs& a) {
    if (CheckKeyHandle(a.Int(0))) IO_SetVirtualKeyVisible(a.Int(0) - 1, true);
}
void F_VirtualKeyHide(BuiltinArgs& a) {
    if (CheckKeyHandle(a.Int(0))) IO_SetVirtualKeyVisible(a.Int(0) - 1, false);
}

// ---- URL opening ----

int OpenURL(BuiltinArgs& a) {
    // The table rows for these builtins give no argument letters, so the kind is tested here
    // before the text is read. Every refusal in this function reports an error and returns 0,
    // which becomes the script's result.
    if (a.argc < 1 || a.args[0].Kind() != VALUE_STRING) {
        RuntimeError_Report("Illegal argument type", false);
        return 0;
    }
    // A string value without text is treated as the empty text. That has no colon, so it takes the
    // file branch below.
    std::string url = RValue_GetText(&a.args[0]) ? RValue_GetText(&a.args[0]) : "";
    // The first colon decides the route. "notes.txt" has none and "C:notes.txt" has its only one
    // at offset 1, so both are looked up as files. "mailto:someone" has it at offset 6 and goes on
    // as a URL, and so does "a:b:c", because a second colon follows.
    const char* colon = strchr(url.c_str(), ':');
    // No ":" at all, or only a drive letter's: a file of the game or the save area.
    if (!colon || (colon - url.c_str() == 1 && !strchr(colon + 1, ':'))) {
        char mapped[1024];
        mapped[0] = 0;
        // The save area is asked first, so a saved file hides an included one of the same name.
        if (LoadSave_SaveFileExists(url.c_str())) LoadSave_SaveFileName(mapped, sizeof mapped, url.c_str());
        else if (LoadSave_BundleFileExists(url.c_str())) LoadSave_BundleFileName(mapped, sizeof mapped, url.c_str());
        else {
            RuntimeError_Report("Protocol missing from URL. Should start with http, https, mailto etc or reference a "
                                "saved or included file.", false);
            return 0;
        }
        std::string target = std::string("file:/") + mapped;
        // The prefix adds 6 bytes to a path of up to 1023, so the sum can reach 1029 and is cut
        // back to 1023.
        if (target.size() > 1023) target.resize(1023);
        return Platform_OpenURL(target.c_str());
    }
    // A file address written by the script itself is refused in upper or lower case. The branch
    // above is the one way to a file, and it requires the name to exist in the save area or the
    // bundle.
    if (strncasecmp(url.c_str(), "file:/", 6) == 0) {
        RuntimeError_Report("file URI protocol not support.", false);
        return 0;
    }
    return Platform_OpenURL(url.c_str());
}
void F_UrlOpen(BuiltinArgs& a) {
    // Set before the count is tested, so a call with the wrong number of arguments still answers
    // 0.
    a.SetReal(0);
    if (a.argc != 1) {
        RuntimeError_Report("Illegal argument count", false);
        return;
    }
    a.SetReal(OpenURL(a));
}
// The longer forms pass on only the URL.
void F_UrlOpenLonger(BuiltinArgs& a) { a.SetReal(OpenURL(a)); }
// The answer is the same whatever argument is passed.
void F_UrlGetDomain(BuiltinArgs& a) { a.SetString("localhost"); }

// ---- Timer, platform and operating system ----

void F_GetTimer(BuiltinArgs& a) { a.SetReal((double)Timing_GameTime()); }
void F_GetConfig(BuiltinArgs& a) { a.SetString(g_Header.configName); }

// Adds a pointer value to the map under a text key. The temporary key is released after the add;
// the value only wraps the address, and nothing here frees what p points to.
void AddPointer(int32_t map, const char* key, void* p) {
    RValue k = RValue_Undefined();
    RValue_InitString(&k, key);
    RValue v = RValue_Ptr(p);
    Direct_ds_map_add(map, &k, &v);
    RValue_Free(&k);
}

// Builds a new map and returns its id. Nothing here destroys the map, so it outlives the call.
void F_GetInfo(BuiltinArgs& a) {
    int32_t map = DsMap_CreateFromArgs(0);
    DsMap_AddStringLocked(map, "video_adapter_description", Platform_GLRenderer().c_str());
    // The numbers of the adapter record that GL does not report.
    for (const char* key : {"video_adapter_vendorid", "video_adapter_deviceid", "video_adapter_subsysid",
                            "video_adapter_revision", "video_adapter_dedicatedvideomemory",
                            "video_adapter_dedicatedsystemmemory", "video_adapter_sharedsystemmemory"})
        DsMap_AddRealLocked(map, key, 0);
    // These keys carry Direct3D names but hold what this platform has: the OpenGL context under
    // both device and context, and the window handle under swapchain.
    AddPointer(map, "video_d3d11_device", Platform_GLContext());
    AddPointer(map, "video_d3d11_context", Platform_GLContext());
    AddPointer(map, "video_d3d11_swapchain", Platform_WindowHandle());
    char* id = Platform_GetDeviceId();
    // The key is added only for a known id, so a script has to test that "udid" exists before
    // reading it. The null test must stay first, as strcmp needs a text.
    if (id && strcmp(id, PLATFORM_DEVICE_ID_UNKNOWN) != 0) {
        std::string udid = id;
        if (udid.size() > 2047) udid.resize(2047);
        DsMap_AddStringLocked(map, "udid", udid.c_str());
    }
    // The id is a memory-manager block owned by this function. It is freed for the unknown id too,
    // which is why this stands outside the branch above.
    if (id) MemoryManager_Free(id);
    a.SetReal(map);
}
void F_GetLanguage(BuiltinArgs& a) { a.SetString(Platform_GetLanguage().c_str()); }
void F_GetRegion(BuiltinArgs& a) { a.SetString(Platform_GetRegion().c_str()); }

// ---- Display and GUI size ----

void F_DpiX(BuiltinArgs& a) { a.SetReal(Display_GetDpiX()); }
void F_DpiY(BuiltinArgs& a) { a.SetReal(Display_GetDpiY()); }
void F_SetGuiSize(BuiltinArgs& a) {
    GUI_SetSize(a.Int(0), a.Int(1));
    a.SetReal(0);
}
void F_SetGuiMaximise(BuiltinArgs& a) {
    // The offsets are optional and tested one by one, because reading past argc would leave the
    // argument array. With three arguments the x offset is the script's and the y offset stays
    // unset.
    double xo = a.argc > 2 ? Arg_GetReal(a.args, 2) : kOffsetUnset;
    double yo = a.argc > 3 ? Arg_GetReal(a.args, 3) : kOffsetUnset;
    GUI_SetMaximise(a.Float(0), a.Float(1), (float)xo, (float)yo);
}
void F_GuiWidth(BuiltinArgs& a) { a.SetReal(GUI_GetWidth()); }
void F_GuiHeight(BuiltinArgs& a) { a.SetReal(GUI_GetHeight()); }

// ---- Device input ----

void F_MouseHeld(BuiltinArgs& a) { a.SetBool(IO_MouseCheckHeld(a.Int(0), a.Int(1))); }
void F_MousePressed(BuiltinArgs& a) { a.SetBool(IO_MouseCheckPressed(a.Int(0), a.Int(1))); }
void F_MouseReleased(BuiltinArgs& a) { a.SetBool(IO_MouseCheckReleased(a.Int(0), a.Int(1))); }
// The room position of the pointer, in contrast to the raw device position and the GUI position
// given by the functions below.
void F_MouseX(BuiltinArgs& a) { a.SetReal(Mouse_GetRoomX(a.Int(0))); }
void F_MouseY(BuiltinArgs& a) { a.SetReal(Mouse_GetRoomY(a.Int(0))); }
// Device indexes above 10 answer 0 without asking the input layer.
void F_MouseRawX(BuiltinArgs& a) { a.SetReal(a.Int(0) <= 10 ? IO_GetDeviceMouseX(a.Int(0)) : 0); }
void F_MouseRawY(BuiltinArgs& a) { a.SetReal(a.Int(0) <= 10 ? IO_GetDeviceMouseY(a.Int(0)) : 0); }
void MouseToGui(BuiltinArgs& a, bool y) {
    int d = a.Int(0);
    if (d < 0 || d > 9) return;   // no result past the ten mouse devices
    // Both coordinates go through the transform together, as it takes them as a pair, and y then
    // picks the one to return.
    float gx = 0, gy = 0;
    Matrix_TransformXY((float)IO_GetDeviceMouseX(d), (float)IO_GetDeviceMouseY(d), &gx, &gy);
    // Rounds towards minus infinity, so positions left of or above the origin stay negative: 12.7
    // gives 12, but -0.5 gives -1 where a cast to int would give 0.
    a.SetReal(std::floor(y ? gy : gx));
}
void F_MouseXToGui(BuiltinArgs& a) { MouseToGui(a, false); }
void F_MouseYToGui(BuiltinArgs& a) { MouseToGui(a, true); }

// ---- Pause, focus, network, orientation ----

void F_IsPaused(BuiltinArgs& a) { a.SetBool(Platform_IsPaused()); }
void F_HasFocus(BuiltinArgs& a) { a.SetBool(Window_HasFocus()); }
void F_NetworkConnected(BuiltinArgs& a) { a.SetBool(Platform_IsNetworkConnected()); }

// ---- Release mode, the application surface, game launch ----

void F_ReleaseMode(BuiltinArgs& a) {
    // The argument is a truth value with its border at 0.5, and it is inverted: 0 turns checking
    // on, 1 turns it off.
    bool checking = a.Real(0) < 0.5;
    // Grid accessors and vertex writers are switched by the same flag in one call, so the two
    // never end up in different modes through this builtin.
    Ds_SelectGridAccessors(checking);
    VertexBuffer_SelectWriters(checking);
}
// Here exactly 0.5 counts as false, since the test is for more than 0.5.
void F_SurfaceEnable(BuiltinArgs& a) { AppSurface_Enable(a.Real(0) > 0.5); }
void F_SurfaceIsEnabled(BuiltinArgs& a) { a.SetBool(g_AppSurface.enabled); }
// Only sets the flag in the shared g_AppSurface record, whereas enabling the surface goes through
// AppSurface_Enable.
void F_SurfaceDrawEnable(BuiltinArgs& a) { g_AppSurface.drawEnabled = a.Real(0) > 0.5; }
void F_GetPosition(BuiltinArgs& a) {
    // Starts as zeros, so the script gets four defined numbers even if the call below leaves some
    // untouched.
    int r[4] = {0, 0, 0, 0};
    GR_GetApplicationSurfaceRect(&r[0], &r[1], &r[2], &r[3]);
    // The result must become an array before the loop can store into it. The elements keep the
    // order in which the rectangle call takes its four outputs.
    RValue_SetNewArray(&a.result);
    for (int i = 0; i < 4; ++i) {
        RValue item = RValue_Real(r[i]);
        RefArray_SetValue(&a.result, &item, i);
    }
}

// Asks the runner to change to another game. Argument 0 names the game file and argument 1 the
// folder; further arguments are not read.
void F_PlayerRun(BuiltinArgs& a) {
    const char* game = a.Str(0);
    char mapped[2048];
    mapped[0] = 0;
    // The bundle is used only when the file is there and not in the save area. A file found in
    // both comes from the save area, and one found in neither is also given a save-area path, so
    // unlike OpenURL a missing file is not reported here.
    if (LoadSave_SaveFileExists(game) || !LoadSave_BundleFileExists(game))
        LoadSave_SaveFileName(mapped, sizeof mapped, game);
    else
        LoadSave_BundleFileName(mapped, sizeof mapped, game);
    // The buffer was set to the empty text above, so a mapping that produced nothing is noticed
    // here and no change is requested.
    if (!mapped[0]) return;
    char folder[2048];
    folder[0] = 0;
    // The folder is mapped into the save area without any look at the bundle.
    LoadSave_SaveFileName(folder, sizeof folder, a.Str(1));
    Runner_RequestGameChange(mapped, folder);
    Console_Debug("Launching game from qxv_player_run..\n");
}
void F_PlayerRestarted(BuiltinArgs& a) { a.SetBool(Runner_IsChangedGame()); }
// Reads text held in the shared runner state; nothing in this group writes it.
void F_PlayerLaunchArgs(BuiltinArgs& a) { a.SetString(g_Runner.launchText.c_str()); }
void F_StubString(BuiltinArgs& a) { a.SetString(""); }

}  // namespace

// Registers the whole group, one table or family call after another. Each table is registered
// right where it is declared, so the order of the statements is the order of registration. The
// tables are static, so their rows remain valid after this function returns.
void InitWexoFunctions() {
    // Clearing comes before loading; the other way round, the entries just loaded would be lost.
    AchievementQueue_Clear();
    AchievementQueue_Load();

    // A row holds the script name, the argument count, a letter for each typed argument and the
    // function. Most functions appear under two names, so a change to one of them alters both
    // builtins.
    static const BuiltinRow kVirtualKeys[] = {
        BUILTIN_ROW("virtual_key_add", 5, "iiiii", F_VirtualKeyAdd),
        BUILTIN_ROW("Wexo_AddVirtualKey", 5, "iiiii", F_VirtualKeyAdd),
        BUILTIN_ROW("virtual_key_delete", 1, "i", F_VirtualKeyDelete),
        BUILTIN_ROW("Wexo_DeleteVirtualKey", 1, "i", F_VirtualKeyDelete),
        BUILTIN_ROW("virtual_key_show", 1, "i", F_VirtualKeyShow),
        BUILTIN_ROW("Wexo_ShowVirtualKey", 1, "i", F_VirtualKeyShow),
        BUILTIN_ROW("virtual_key_hide", 1, "i", F_VirtualKeyHide),
        BUILTIN_ROW("Wexo_HideVirtualKey", 1, "i", F_VirtualKeyHide),
    };
    Builtin_RegisterTable(kVirtualKeys);
    Platform_RegisterAchievementFunctions();
    Platform_RegisterCloudFunctions();
    // The one-argument names use the function that insists on a single argument; the longer forms
    // share one that ignores everything after the URL.
    static const BuiltinRow kUrl[] = {
        BUILTIN_ROW("url_open", 1, "", F_UrlOpen),
        BUILTIN_ROW("Wexo_OpenURL", 1, "", F_UrlOpen),
        BUILTIN_ROW("url_open_ext", 2, "", F_UrlOpenLonger),
        BUILTIN_ROW("Wexo_OpenURL_ext", 2, "", F_UrlOpenLonger),
        BUILTIN_ROW("url_open_full", 3, "", F_UrlOpenLonger),
        BUILTIN_ROW("Wexo_OpenURL_full", 3, "", F_UrlOpenLonger),
        BUILTIN_ROW("url_get_domain", 1, "", F_UrlGetDomain),
    };
    Builtin_RegisterTable(kUrl);
    Platform_RegisterAdsFunctions();
    // Several queries have constant answers here: the device is -1, platform, processor details
    // and session key are 0, both permission calls give 0 and code_is_compiled gives 1.
    static const BuiltinRow kQueries[] = {
        BUILTIN_ROW("get_timer", 0, "", F_GetTimer),
        BUILTIN_ROW("Wexo_GetTimer", 0, "", F_GetTimer),
        BUILTIN_ROW("Wexo_GetPlatform", 0, "", F_Zero),
        BUILTIN_ROW("Wexo_GetDevice", 0, "", F_MinusOne),
        BUILTIN_ROW("Wexo_GetCPUDetails", 0, "", F_Zero),
        BUILTIN_ROW("Wexo_GetSessionKey", 0, "", F_Zero),
        BUILTIN_ROW("os_get_config", 0, "", F_GetConfig),
        BUILTIN_ROW("Wexo_GetConfig", 0, "", F_GetConfig),
        BUILTIN_ROW("os_get_info", 0, "", F_GetInfo),
        BUILTIN_ROW("os_get_language", 0, "", F_GetLanguage),
        BUILTIN_ROW("os_get_region", 0, "", F_GetRegion),
        BUILTIN_ROW("os_request_permission", 1, "", F_Zero),
        BUILTIN_ROW("os_check_permission", 1, "", F_Zero),
        BUILTIN_ROW("code_is_compiled", 0, "", F_One),
        BUILTIN_ROW("display_get_dpi_x", 0, "", F_DpiX),
        BUILTIN_ROW("display_get_dpi_y", 0, "", F_DpiY),
        BUILTIN_ROW("display_set_gui_size", 2, "ii", F_SetGuiSize),
        BUILTIN_ROW("display_set_gui_maximise", 2, "ff", F_SetGuiMaximise),
        BUILTIN_ROW("display_set_gui_maximize", 2, "ff", F_SetGuiMaximise),
        BUILTIN_ROW("display_get_gui_width", 0, "", F_GuiWidth),
        BUILTIN_ROW("display_get_gui_height", 0, "", F_GuiHeight),
    };
    Builtin_RegisterTable(kQueries);
    Platform_RegisterSocialFunctions();
    // Tilt and keypad rows answer 0 without asking the input layer. The GUI position, unlike the
    // room and raw ones, has no second name.
    static const BuiltinRow kDevices[] = {
        BUILTIN_ROW("device_mouse_check_button", 2, "ii", F_MouseHeld),
        BUILTIN_ROW("Wexo_MouseCheckButton", 2, "ii", F_MouseHeld),
        BUILTIN_ROW("device_mouse_check_button_pressed", 2, "ii", F_MousePressed),
        BUILTIN_ROW("Wexo_MouseCheckButtonPressed", 2, "ii", F_MousePressed),
        BUILTIN_ROW("device_mouse_check_button_released", 2, "ii", F_MouseReleased),
        BUILTIN_ROW("Wexo_MouseCheckButtonReleased", 2, "ii", F_MouseReleased),
        BUILTIN_ROW("device_mouse_x", 1, "i", F_MouseX),
        BUILTIN_ROW("Wexo_MouseX", 1, "i", F_MouseX),
        BUILTIN_ROW("device_mouse_y", 1, "i", F_MouseY),
        BUILTIN_ROW("Wexo_MouseY", 1, "i", F_MouseY),
        BUILTIN_ROW("device_mouse_raw_x", 1, "i", F_MouseRawX),
        BUILTIN_ROW("Wexo_MouseXRaw", 1, "i", F_MouseRawX),
        BUILTIN_ROW("device_mouse_raw_y", 1, "i", F_MouseRawY),
        BUILTIN_ROW("Wexo_MouseYRaw", 1, "i", F_MouseRawY),
        BUILTIN_ROW("device_mouse_x_to_gui", 1, "i", F_MouseXToGui),
        BUILTIN_ROW("device_mouse_y_to_gui", 1, "i", F_MouseYToGui),
        BUILTIN_ROW("device_get_tilt_x", 0, "", F_Zero),
        BUILTIN_ROW("Wexo_GetTiltX", 0, "", F_Zero),
        BUILTIN_ROW("device_get_tilt_y", 0, "", F_Zero),
        BUILTIN_ROW("Wexo_GetTiltY", 0, "", F_Zero),
        BUILTIN_ROW("device_get_tilt_z", 0, "", F_Zero),
        BUILTIN_ROW("Wexo_GetTiltZ", 0, "", F_Zero),
        BUILTIN_ROW("device_is_keypad_open", 0, "", F_Zero),
        BUILTIN_ROW("Wexo_IsKeypadOpen", 0, "", F_Zero),
        BUILTIN_ROW("os_is_paused", 0, "", F_IsPaused),
        BUILTIN_ROW("Wexo_OSPauseEvent", 0, "", F_IsPaused),
        BUILTIN_ROW("window_has_focus", 0, "", F_HasFocus),
    };
    Builtin_RegisterTable(kDevices);
    InitDigestFunctions();
    // The power-saving call is accepted without effect and sets no result, while locking the
    // orientation has no effect either but answers 0.
    static const BuiltinRow kNetwork[] = {
        BUILTIN_ROW("os_is_network_connected", 0, "", F_NetworkConnected),
        BUILTIN_ROW("os_powersave_enable", 1, "b", F_Nothing),
        BUILTIN_ROW("os_lock_orientation", 1, "i", F_Zero),
    };
    Builtin_RegisterTable(kNetwork);
    Platform_RegisterAnalyticsFunctions();
    Platform_RegisterWinPhoneFunctions();
    // The two stub rows take no arguments and give a fixed 0 or empty text, one for each result
    // type.
    static const BuiltinRow kLast[] = {
        BUILTIN_ROW("tsl_release_mode", 1, "r", F_ReleaseMode),
        BUILTIN_ROW("application_surface_enable", 1, "r", F_SurfaceEnable),
        BUILTIN_ROW("application_surface_is_enabled", 0, "", F_SurfaceIsEnabled),
        BUILTIN_ROW("application_surface_draw_enable", 1, "r", F_SurfaceDrawEnable),
        BUILTIN_ROW("application_get_position", 0, "", F_GetPosition),
        BUILTIN_ROW("qxv_player_run", 4, "ss", F_PlayerRun),
        BUILTIN_ROW("qxv_player_restarted", 0, "", F_PlayerRestarted),
        BUILTIN_ROW("qxv_player_launch_args", 0, "", F_PlayerLaunchArgs),
        BUILTIN_ROW("extension_stubfunc_real", 0, "", F_Zero),
        BUILTIN_ROW("extension_stubfunc_string", 0, "", F_StubString),
    };
    Builtin_RegisterTable(kLast);
    Platform_RegisterOtherPlatformFunctions();
    // The object model's internal builtins follow the group.
    JS_InitFunctions();
}
