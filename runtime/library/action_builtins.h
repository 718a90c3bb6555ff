// The "Action.." group: the drag-and-drop actions (action_*), with their drawing, effect and
// particle actions and the particle slots those share.
#pragma once

#include <string>

struct RValue;

void InitActionFunctions();

// ---- Inside the group (action_draw_builtins.cpp) ----
// The action library's particle system and its 16 type and 16 emitter slots, all emptied.
void ActionParticles_Reset();
void Action_RegisterDrawFunctions();
// The particle system the actions drive, -1 when there is none.
int ActionParticles_System();
// A value's text as the actions show it, with "#" turned into line breaks when asked.
std::string Action_ValueText(const RValue& v, bool convertHash);
