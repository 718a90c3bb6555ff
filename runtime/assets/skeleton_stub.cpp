// The skeleton builtins without a skeleton runtime. No instance ever has a skeleton state, so the
// builtins on the calling instance return their defaults; the builtins on a sprite refuse sprites
// that are not skeletons as they would, and draw or list nothing for the ones that are.
#include "assets/skeleton_stub.h"

#include "assets/sprite.h"
#include "assets/sprite_builtin_args.h"
#include "core/console.h"
#include "core/runtime_error.h"
#include "data/data.h"
#include "script/builtins.h"
#include "script/instance.h"

// The path goes where a chunk sprite passes its name, so the console text says which file was
// refused.
CSkeletonSprite* Skeleton_LoadFromFile(const char* path) {
    Sprite_ReportUnsupported(path);
    return nullptr;
}

namespace {
void SetReal(RValue& result, double v) { RValue_SetReal(&result, v); }
void SetText(RValue& result, const char* text) { RValue_AssignString(&result, text); }

// These three look at neither their arguments nor the calling instance, which lets one body serve
// many names in InitSkeletonFunctions.
SPRITE_BUILTIN(F_ZeroResult) { SetReal(result, 0); }
SPRITE_BUILTIN(F_MinusOneResult) { SetReal(result, -1); }
SPRITE_BUILTIN(F_EmptyTextResult) { SetText(result, ""); }

SPRITE_BUILTIN(F_SkeletonGetMinMax) {
    const double values[4] = {0, 0, 0, 0};
    Result_SetRealArray(result, values, 4);
}

// The result is made an array first, then gets a count of zero as element 0 and a text as element
// 1, so a script that reads either index finds an element there.
SPRITE_BUILTIN(F_SkeletonGetBounds) {
    RValue_SetNewArray(&result);
    RValue count = RValue_Real(0);
    RefArray_SetValue(&result, &count, 0);
    RValue name = RValue_Undefined();
    RValue_InitString(&name, "");
    RefArray_SetValue(&result, &name, 1);
    // The name holds a string and is released once it has been stored; the count is a plain number
    // and needs no release.
    RValue_Free(&name);
}

// A list argument names an existing ds list; otherwise the report of a missing structure.
bool ListExists(const RValue* args, int n) {
    // No caller uses the answer: each has already set its result to -1, so the check matters only
    // for the error it reports.
    if (DsList_Get(Arg_GetInt32(args, n))) return true;
    RuntimeError_Report("Data structure with index does not exist.", false);
    return false;
}

// Without a calling instance the list is not looked at, so a wrong list id then goes unreported.
SPRITE_BUILTIN(F_SkeletonSlotDataInstance) {
    BuiltinArgs<1> a(argc, args);
    SetReal(result, -1);
    if (self) ListExists(a, 0);
}

SPRITE_BUILTIN(F_SkeletonFindSlot) {
    BuiltinArgs<3> a(argc, args);
    SetReal(result, -1);
    // Both values are dropped. The reads stay ahead of the list check, so anything Arg_GetReal
    // reports about these arguments comes before the list error.
    Arg_GetReal(a, 0);
    Arg_GetReal(a, 1);
    ListExists(a, 2);
}

// The sprite-index family: true for an existing skeleton sprite, which has no data to give here.
bool SkeletonSprite(const RValue* args, const char* refusal) {
    // An index without a sprite gives false silently, while a sprite of another kind gives false
    // with the refusal text. Only true lets the list builtins go on to check their second
    // argument.
    CSprite* s = Sprite_Get(Arg_GetInt32(args, 0));
    if (!s) return false;
    if (s->kind == SPRITE_SKELETON) return true;
    RuntimeError_Report(refusal, false);
    return false;
}

// The result is -1 on every path. A bitmap sprite brings the refusal and its list is never
// checked; a skeleton sprite with an unknown list brings the missing-structure error instead.
#define SPRITE_LIST_BUILTIN(fname, refusal)              \
    SPRITE_BUILTIN(fname) {                              \
        BuiltinArgs<2> a(argc, args);                    \
        SetReal(result, -1);                             \
        if (SkeletonSprite(a, refusal)) ListExists(a, 1); \
    }
SPRITE_LIST_BUILTIN(F_SkeletonAnimationList, "skeleton_animation_list: Sprite is not a Skeleton")
SPRITE_LIST_BUILTIN(F_SkeletonSkinList, "skeleton_skin_list: Sprite is not a Skeleton")
SPRITE_LIST_BUILTIN(F_SkeletonBoneList, "skeleton_bone_list: Sprite is not a Skeleton")
SPRITE_LIST_BUILTIN(F_SkeletonSlotList, "skeleton_slot_list: Sprite is not a Skeleton")
SPRITE_LIST_BUILTIN(F_SkeletonSlotData, "skeleton_slot_map: Sprite is not a Skeleton")

SPRITE_BUILTIN(F_DrawSkeletonInstance) {
    // Nothing is drawn on either path: the id in the first argument only decides which message is
    // logged, and the other ten arguments are not read.
    BuiltinArgs<11> a(argc, args);
    SetReal(result, -1);
    int id = Arg_GetInt32(a, 0);
    if (!Instance_FindById(id))
        Console_Debug("skeleton_draw_instance: could not find specified instance %d\n", id);
    else
        Console_Debug("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
}
}  // namespace

// Ties each script name to a body and its argument count. Names with a fixed result share the
// three constant bodies; those that check an argument, log a message or return an array have their
// own.
void InitSkeletonFunctions() {
    Function_Add("skeleton_animation_set", F_ZeroResult, 1);
    Function_Add("skeleton_animation_get", F_EmptyTextResult, 0);
    // The defaults differ between close relatives: skeleton_animation_set gives 0 but
    // skeleton_animation_set_ext gives -1. Scripts can see the difference, so these bodies are not
    // interchangeable.
    Function_Add("skeleton_animation_mix", F_MinusOneResult, 3);
    Function_Add("skeleton_animation_set_ext", F_MinusOneResult, 2);
    Function_Add("skeleton_animation_get_ext", F_EmptyTextResult, 1);
    Function_Add("skeleton_animation_get_duration", F_ZeroResult, 1);
    Function_Add("skeleton_animation_get_frames", F_ZeroResult, 1);
    Function_Add("skeleton_animation_clear", F_ZeroResult, 1);
    Function_Add("skeleton_skin_set", F_MinusOneResult, 2);
    Function_Add("skeleton_skin_get", F_EmptyTextResult, 2);
    Function_Add("skeleton_attachment_set", F_MinusOneResult, 2);
    Function_Add("skeleton_attachment_get", F_EmptyTextResult, 2);
    Function_Add("skeleton_attachment_create", F_MinusOneResult, 8);
    // Both spellings, colour and color, are registered with the same body and count; a change to
    // one has to be made to the other.
    Function_Add("skeleton_attachment_create_colour", F_MinusOneResult, 10);
    Function_Add("skeleton_attachment_create_color", F_MinusOneResult, 10);
    Function_Add("skeleton_collision_draw_set", F_MinusOneResult, 1);
    Function_Add("skeleton_bone_data_get", F_MinusOneResult, 2);
    Function_Add("skeleton_bone_data_set", F_MinusOneResult, 2);
    Function_Add("skeleton_bone_state_get", F_MinusOneResult, 2);
    Function_Add("skeleton_bone_state_set", F_MinusOneResult, 2);
    Function_Add("draw_skeleton", F_MinusOneResult, 11);
    Function_Add("draw_skeleton_time", F_MinusOneResult, 11);
    Function_Add("draw_skeleton_instance", F_DrawSkeletonInstance, 11);
    Function_Add("draw_skeleton_collision", F_MinusOneResult, 9);
    Function_Add("skeleton_animation_list", F_SkeletonAnimationList, 2);
    Function_Add("skeleton_skin_list", F_SkeletonSkinList, 2);
    Function_Add("skeleton_bone_list", F_SkeletonBoneList, 2);
    Function_Add("skeleton_slot_list", F_SkeletonSlotList, 2);
    Function_Add("skeleton_slot_data", F_SkeletonSlotData, 2);
    Function_Add("skeleton_slot_data_instance", F_SkeletonSlotDataInstance, 1);
    Function_Add("skeleton_slot_colour_set", F_MinusOneResult, 3);
    Function_Add("skeleton_slot_color_set", F_MinusOneResult, 3);
    Function_Add("skeleton_slot_colour_get", F_MinusOneResult, 1);
    Function_Add("skeleton_slot_color_get", F_MinusOneResult, 1);
    Function_Add("skeleton_slot_alpha_get", F_MinusOneResult, 1);
    Function_Add("skeleton_animation_get_frame", F_MinusOneResult, 1);
    Function_Add("skeleton_animation_set_frame", F_ZeroResult, 2);
    Function_Add("skeleton_get_minmax", F_SkeletonGetMinMax, 0);
    // A count of 0 means that a script looping over the bounds never gets to ask for one.
    Function_Add("skeleton_get_num_bounds", F_ZeroResult, 0);
    Function_Add("skeleton_get_bounds", F_SkeletonGetBounds, 1);
    Function_Add("skeleton_find_slot", F_SkeletonFindSlot, 3);
}
