#include <cstdio>

#include "script/code.h"
#include "script/instance.h"

// The game-room controller. For now it proves the road: it announces itself once.
void tsl_Object_obj_control_Create_0(CInstance* self, CInstance* other) {
    StackFrameScope frame("tsl_Object_obj_control_Create_0");
    printf("obj_control: game controller %d created\n", self->id);
    fflush(stdout);
}
