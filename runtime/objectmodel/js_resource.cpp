// The "resource" object: every asset name of the game mapped to its index, so that object-model
// scripts can find an asset by name without knowing its family.
#include "assets/background.h"
#include "assets/font.h"
#include "assets/sprite.h"
#include "audio/audio.h"
#include "core/object.h"
#include "core/path.h"
#include "core/room.h"
#include "core/timeline.h"
#include "graphics/shader.h"
#include "objectmodel/js_private.h"
#include "objectmodel/object_model.h"
#include "script/scripts.h"

namespace {

struct AssetFamily {
    int (*count)();
    bool (*exists)(int index);
    const char* (*name)(int index);
};

// Adapters where a family's table speaks in 32-bit ids.
int LegacySoundCount() { return (int)Sound_Count(); }
bool LegacySoundExists(int i) { return Sound_Exists(i); }
const char* LegacySoundName(int i) { return Sound_GetName(i); }
int AudioCount() { return (int)Audio_SoundCount(); }
bool AudioExists(int i) { return Audio_Exists(i); }
const char* AudioName(int i) { return Audio_GetName(i); }

// The order matters: a later family's asset replaces an earlier one of the same name.
const AssetFamily kFamilies[] = {
    {Object_Count, Object_Exists, Object_Name},
    {Sprite_Count, Sprite_Exists, Sprite_GetName},
    {LegacySoundCount, LegacySoundExists, LegacySoundName},
    {AudioCount, AudioExists, AudioName},
    {Background_Count, Background_Exists, Background_GetName},
    {Path_Count, Path_Exists, Path_Name},
    {Font_Number, Font_Exists, Font_GetName},
    {TimeLine_Number, TimeLine_Exists, TimeLine_Name},
    {Script_Count, Script_Exists, Script_GetName},
    {Room_Number, Room_Exists, Room_Name},
    {Shader_Count, Shader_Exists, Shader_GetName},
};

}  // namespace

void Resource_BuildLookupObject() {
    if (!JS_GlobalObject()) return;
    QxObjectBase* resource = JS_NewObject();
    for (const AssetFamily& family : kFamilies) {
        int count = family.count();
        for (int i = 0; i < count; ++i) {
            if (!family.exists(i)) continue;
            const char* name = family.name(i);
            if (!name) continue;
            RValue index = RValue_Real(i);
            JS_AddMember(resource, name, &index, JS_ENUMERABLE);
        }
    }
    RValue value;
    JS_SetObject(&value, resource);
    JS_AddGlobal("resource", &value, JS_ENUMERABLE);
}
