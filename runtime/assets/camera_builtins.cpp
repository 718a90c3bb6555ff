// The camera builtins and the view builtins (which run the view variables' own accessors).
#include <initializer_list>

#include "assets/camera.h"
#include "assets/layers_builtin_args.h"
#include "assets/layers_builtins.h"
#include "script/builtins.h"
#include "script/instance.h"

// The view variables' accessors (builtin_variables_global.cpp).
#define VIEW_ACCESSORS(name)                                              \
    bool GV_view_##name(CInstance* inst, int32_t arrayIndex, RValue* result); \
    bool SV_view_##name(CInstance* inst, int32_t arrayIndex, const RValue* value);
// Each line declares a getter and a setter: camera gives GV_view_camera and SV_view_camera. The
// names are pasted together and must match the definitions exactly. VIEW_BUILTINS further down
// uses the same list.
VIEW_ACCESSORS(camera)
VIEW_ACCESSORS(visible)
VIEW_ACCESSORS(xport)
VIEW_ACCESSORS(yport)
VIEW_ACCESSORS(wport)
VIEW_ACCESSORS(hport)
VIEW_ACCESSORS(surface_id)

namespace {
void SetReal(RValue& result, double v) { RValue_SetReal(&result, v); }

// Null for -1 or an id that names no camera. The callers test for it and do nothing, so a stale id
// in a script is not reported as an error.
CCamera* CameraArg(const RValue* args) { return CCameraManager::GetCamera(Arg_GetInt32(args, 0)); }

LAYER_BUILTIN(F_CameraCreate) {
    // The result is set to -1 before any check, so each early return already gives the script its
    // failure value. The other builtins here that set -1 first work the same way.
    SetReal(result, -1);
    if (argc != 0) {
        Error_Display("camera_create() - doesn't take any arguments", false);
        return;
    }
    SetReal(result, CCameraManager::CreateCamera()->id);
}

// Takes four to ten arguments. The defaults for the rest switch features off: target -1 follows
// nothing, speed -1 puts no limit on following, and borders of 0 let the target reach the edge of
// the view.
LAYER_BUILTIN(F_CameraCreateView) {
    SetReal(result, -1);
    if (argc < 4) {
        Error_Display("camera_create_view() - must have at least 4 arguments", false);
        return;
    }
    CCamera* c = CCameraManager::CreateCamera();
    c->x = (float)Arg_GetReal(args, 0);
    c->y = (float)Arg_GetReal(args, 1);
    c->width = (float)Arg_GetReal(args, 2);
    c->height = (float)Arg_GetReal(args, 3);
    c->angle = argc > 4 ? (float)Arg_GetReal(args, 4) : 0.0f;
    c->target = argc > 5 ? Arg_GetInt32(args, 5) : -1;
    c->speedX = argc > 6 ? (float)Arg_GetReal(args, 6) : -1.0f;
    c->speedY = argc > 7 ? (float)Arg_GetReal(args, 7) : -1.0f;
    c->borderX = argc > 8 ? (float)Arg_GetReal(args, 8) : 0.0f;
    c->borderY = argc > 9 ? (float)Arg_GetReal(args, 9) : 0.0f;
    // Builds the matrices at once, so no rebuild is left pending. The new camera's identity
    // projection is not perspective, so this gives a 2D view.
    c->RebuildView();
    SetReal(result, c->id);
}

// The result is -1 whether or not a camera was destroyed.
LAYER_BUILTIN(F_CameraDestroy) {
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 1, "camera_destroy")) return;
    CCamera* c = CameraArg(args);
    if (!c) return;
    // SetActive(-1) leaves no active camera, so nothing keeps drawing through the one about to go.
    if (CCameraManager::GetActiveCamera() == c) CCameraManager::SetActive(-1);
    // The camera is deleted here, so c must not be used after this call.
    CCameraManager::Destroy(c->id);
}

// Sends the camera's matrices out but does not make it the active camera.
LAYER_BUILTIN(F_CameraApply) {
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 1, "camera_apply")) return;
    if (CCamera* c = CameraArg(args)) c->Apply();
}

LAYER_BUILTIN(F_CameraGetActive) {
    CCamera* c = CCameraManager::GetActiveCamera();
    SetReal(result, c ? c->id : -1);
}

LAYER_BUILTIN(F_CameraGetDefault) { SetReal(result, Camera_GetDefaultId()); }

// Unlike its neighbours it writes no result. An id that names no camera leaves the current default
// in place.
LAYER_BUILTIN(F_CameraSetDefault) {
    if (argc > 0) Camera_SetDefaultId(Arg_GetInt32(args, 0));
}

// The 16 entries of an array argument; false (reported) when it is no array of 16.
bool MatrixArg(const RValue* args, const char* name, float* out) {
    // The matrix is the second argument, so the caller must have checked for two arguments before
    // calling. The name is used only in the error text.
    const RValue& v = args[1];
    char text[160];
    if (v.Kind() != VALUE_ARRAY || !v.arr) {
        snprintf(text, sizeof text, "%s() - array invalid (has it been created properly?)", name);
        RuntimeError_Report(text, false);
        return false;
    }
    // An array with no rows has no entries: it is short, not malformed.
    if (v.arr->rowCount < 1 || v.arr->rows[0].length != 16) {
        snprintf(text, sizeof text, "%s() - must be 16 entries in array", name);
        RuntimeError_Report(text, false);
        return false;
    }
    const RefArrayRow& row = v.arr->rows[0];
    // Only the first row is read, in the same order as the camera's own matrices, and each value
    // is narrowed to float.
    for (int i = 0; i < 16; ++i) out[i] = (float)RValue_ToReal(&row.items[i]);
    return true;
}

LAYER_BUILTIN(F_CameraSetViewMat) {
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 2, "camera_set_view_mat")) return;
    CCamera* c = CameraArg(args);
    float m[16];
    // The camera is looked up first, so with an unknown id the array is not examined and no error
    // is shown for it.
    if (!c || !MatrixArg(args, "camera_set_view_mat", m)) return;
    // A pending rebuild is carried out first. Left pending, it would replace the matrix set here
    // at the next use: after camera_set_view_pos and then camera_set_view_mat, the script's matrix
    // has to win.
    if (c->rebuild) c->RebuildView();
    c->SetViewMat(m);
}

LAYER_BUILTIN(F_CameraSetProjMat) {
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 2, "camera_set_proj_mat")) return;
    CCamera* c = CameraArg(args);
    float m[16];
    if (!c || !MatrixArg(args, "camera_set_proj_mat", m)) return;
    // As for the view matrix, a pending rebuild must not overwrite the new projection later. The
    // rebuild also has to see the old projection, since RebuildView chooses between 2D and
    // perspective by it.
    if (c->rebuild) c->RebuildView();
    c->SetProjMat(m);
}

// With flipY the y column is negated, as Apply does for the matrices it sends out, so a stored
// entry 5 of -0.5 is returned as 0.5. The camera's matrix is not changed.
void MatrixResult(RValue& result, const float* m, bool flipY) {
    double values[16];
    for (int i = 0; i < 16; ++i) values[i] = m[i];
    if (flipY)
        for (int i : {1, 5, 9, 13}) values[i] = -values[i];
    Layer_ResultArray(result, values, 16);
}

LAYER_BUILTIN(F_CameraGetViewMat) {
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 1, "camera_get_view_mat")) return;
    CCamera* c = CameraArg(args);
    if (!c) return;
    // Without this a script that had just moved the camera would read the matrix of its old
    // position.
    if (c->rebuild) c->RebuildView();
    MatrixResult(result, c->view, false);
}

LAYER_BUILTIN(F_CameraGetProjMat) {
    SetReal(result, -1);
    if (!Layer_CheckCount(argc, 1, "camera_get_proj_mat")) return;
    CCamera* c = CameraArg(args);
    if (!c) return;
    if (c->rebuild) c->RebuildView();
    // The projection is returned with y flipped, the view matrix as it is stored.
    MatrixResult(result, c->proj, true);
}

// Makes a builtin that checks for n arguments, looks up the camera and runs the statements on it
// as c. The statements are one macro argument, so they are separated by semicolons; commas are
// allowed only inside parentheses. The name serves as both the function's name and the text for a
// wrong argument count. The result is -1 even on success.
#define CAMERA_SETTER(name, n, statements)                      \
    LAYER_BUILTIN(name) {                                       \
        SetReal(result, -1);                                    \
        if (!Layer_CheckCount(argc, n, #name)) return;          \
        if (CCamera* c = CameraArg(args)) { statements; }       \
    }
// Of these setters, the ones for position, size and angle also set rebuild, because the matrices
// depend on those values; the work waits until the camera is next used, so several changes cost
// one rebuild. Speed, border, target and scripts do not enter the matrices and need no flag.
CAMERA_SETTER(camera_set_update_script, 2, c->updateScript = Arg_GetInt32(args, 1))
CAMERA_SETTER(camera_set_begin_script, 2, c->beginScript = Arg_GetInt32(args, 1))
CAMERA_SETTER(camera_set_end_script, 2, c->endScript = Arg_GetInt32(args, 1))
CAMERA_SETTER(camera_set_view_pos, 3, c->x = (float)Arg_GetReal(args, 1); c->y = (float)Arg_GetReal(args, 2);
              c->rebuild = true)
CAMERA_SETTER(camera_set_view_size, 3, c->width = (float)Arg_GetReal(args, 1);
              c->height = (float)Arg_GetReal(args, 2); c->rebuild = true)
CAMERA_SETTER(camera_set_view_speed, 3, c->speedX = (float)Arg_GetReal(args, 1);
              c->speedY = (float)Arg_GetReal(args, 2))
CAMERA_SETTER(camera_set_view_border, 3, c->borderX = (float)Arg_GetReal(args, 1);
              c->borderY = (float)Arg_GetReal(args, 2))
CAMERA_SETTER(camera_set_view_angle, 2, c->angle = (float)Arg_GetReal(args, 1); c->rebuild = true)
CAMERA_SETTER(camera_set_view_target, 2, c->target = Arg_GetInt32(args, 1))

#define CAMERA_GETTER(name, field)                              \
    LAYER_BUILTIN(name) {                                       \
        SetReal(result, -1);                                    \
        if (!Layer_CheckCount(argc, 1, #name)) return;          \
        if (CCamera* c = CameraArg(args)) SetReal(result, (double)c->field); \
    }
CAMERA_GETTER(camera_get_update_script, updateScript)
CAMERA_GETTER(camera_get_begin_script, beginScript)
CAMERA_GETTER(camera_get_end_script, endScript)
CAMERA_GETTER(camera_get_view_x, x)
CAMERA_GETTER(camera_get_view_y, y)
CAMERA_GETTER(camera_get_view_width, width)
CAMERA_GETTER(camera_get_view_height, height)
CAMERA_GETTER(camera_get_view_speed_x, speedX)
CAMERA_GETTER(camera_get_view_speed_y, speedY)
CAMERA_GETTER(camera_get_view_border_x, borderX)
CAMERA_GETTER(camera_get_view_border_y, borderY)
CAMERA_GETTER(camera_get_view_angle, angle)
CAMERA_GETTER(camera_get_view_target, target)

// view_get_*(view) and view_set_*(view, value) run the view variables' accessors.
#define VIEW_BUILTINS(name)                                                       \
    LAYER_BUILTIN(view_get_##name) {                                              \
        SetReal(result, -1);                                                      \
        if (argc < 1) return;                                                     \
        GV_view_##name(self, Arg_GetInt32(args, 0), &result);                     \
    }                                                                             \
    LAYER_BUILTIN(view_set_##name) {                                              \
        SetReal(result, -1);                                                      \
        if (argc < 2) return;                                                     \
        RValue value = RValue_Real(RValue_ToReal(&args[1]));                      \
        SV_view_##name(self, Arg_GetInt32(args, 0), &value);                      \
    }
VIEW_BUILTINS(camera)
VIEW_BUILTINS(visible)
VIEW_BUILTINS(xport)
VIEW_BUILTINS(yport)
VIEW_BUILTINS(wport)
VIEW_BUILTINS(hport)
VIEW_BUILTINS(surface_id)
}  // namespace

// Binds the script names to the functions above. The last number matches the smallest argument
// count each function accepts; camera_create_view is entered with 4 although it reads up to 10.
void InitCameraFunctions() {
    Function_Add("camera_create", F_CameraCreate, 0);
    Function_Add("camera_create_view", F_CameraCreateView, 4);
    Function_Add("camera_destroy", F_CameraDestroy, 1);
    Function_Add("camera_apply", F_CameraApply, 1);
    Function_Add("camera_get_active", F_CameraGetActive, 0);
    Function_Add("camera_get_default", F_CameraGetDefault, 0);
    Function_Add("camera_set_default", F_CameraSetDefault, 1);
    Function_Add("camera_set_view_mat", F_CameraSetViewMat, 2);
    Function_Add("camera_set_proj_mat", F_CameraSetProjMat, 2);
    // From here on most functions come from the macros and carry the script name itself, so a
    // renamed builtin has to change in the macro line and here.
    Function_Add("camera_set_update_script", camera_set_update_script, 2);
    Function_Add("camera_set_begin_script", camera_set_begin_script, 2);
    Function_Add("camera_set_end_script", camera_set_end_script, 2);
    Function_Add("camera_set_view_pos", camera_set_view_pos, 3);
    Function_Add("camera_set_view_size", camera_set_view_size, 3);
    Function_Add("camera_set_view_speed", camera_set_view_speed, 3);
    Function_Add("camera_set_view_border", camera_set_view_border, 3);
    Function_Add("camera_set_view_angle", camera_set_view_angle, 2);
    Function_Add("camera_set_view_target", camera_set_view_target, 2);
    Function_Add("camera_get_view_mat", F_CameraGetViewMat, 1);
    Function_Add("camera_get_proj_mat", F_CameraGetProjMat, 1);
    // These getters return the stored field and do not rebuild anything. -1 is also the answer for
    // an unknown camera, so for fields such as the target or a script it does not tell an unset
    // value from a missing camera.
    Function_Add("camera_get_update_script", camera_get_update_script, 1);
    Function_Add("camera_get_begin_script", camera_get_begin_script, 1);
    Function_Add("camera_get_end_script", camera_get_end_script, 1);
    // Position and size come from the rectangle, not from the matrices: after camera_set_view_mat
    // they still give the values set before, while a following camera shows where Update last put
    // it.
    Function_Add("camera_get_view_x", camera_get_view_x, 1);
    Function_Add("camera_get_view_y", camera_get_view_y, 1);
    Function_Add("camera_get_view_width", camera_get_view_width, 1);
    Function_Add("camera_get_view_height", camera_get_view_height, 1);
    Function_Add("camera_get_view_speed_x", camera_get_view_speed_x, 1);
    Function_Add("camera_get_view_speed_y", camera_get_view_speed_y, 1);
    Function_Add("camera_get_view_border_x", camera_get_view_border_x, 1);
    Function_Add("camera_get_view_border_y", camera_get_view_border_y, 1);
    Function_Add("camera_get_view_angle", camera_get_view_angle, 1);
    Function_Add("camera_get_view_target", camera_get_view_target, 1);
    // The view number is passed on as the array index and the accessor writes the result; if it
    // writes nothing, the -1 set beforehand stands.
    Function_Add("view_get_camera", view_get_camera, 1);
    Function_Add("view_get_visible", view_get_visible, 1);
    Function_Add("view_get_xport", view_get_xport, 1);
    Function_Add("view_get_yport", view_get_yport, 1);
    Function_Add("view_get_wport", view_get_wport, 1);
    Function_Add("view_get_hport", view_get_hport, 1);
    Function_Add("view_get_surface_id", view_get_surface_id, 1);
    // The value is converted to a real before it reaches the accessor, so flags and ids arrive as
    // numbers as well. The accessor's own return value is not used, and the script gets -1 in
    // either case.
    Function_Add("view_set_camera", view_set_camera, 2);
    Function_Add("view_set_visible", view_set_visible, 2);
    Function_Add("view_set_xport", view_set_xport, 2);
    Function_Add("view_set_yport", view_set_yport, 2);
    Function_Add("view_set_wport", view_set_wport, 2);
    Function_Add("view_set_hport", view_set_hport, 2);
    Function_Add("view_set_surface_id", view_set_surface_id, 2);
}
