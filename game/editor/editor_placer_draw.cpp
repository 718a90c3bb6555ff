// The editor placer's ghost. The saw, which the editor never offers, has no ghost.
#include "build/placer_ghost.h"

using namespace tsl;

TSL_EVENT(obj_trackpart_placer_editor, Draw, 0) { build::DrawPlacerGhost(false); }
