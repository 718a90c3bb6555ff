// The mod-service controller: it configures the client and receives its replies. One instance
// serves the whole game: the network controller makes one whenever it is itself made, and the
// controller lives on from room to room (it is persistent), so a newer one removes itself.
#include "game_code.h"
#include "game_config.h"
#include "modio/level_downloads.h"
#include "modio/mod_install.h"
#include "modio/modio_reply.h"

using namespace tsl;

TSL_EVENT(obj_modio, Create, 0) {
    // A controller that removes itself stops here: the rest would set up the client and the
    // screens' maps again under the live controller.
    Value count = b::instance_number(o::obj_modio);
    if (count > 1) {
        for (Value i = 0; i < count; ++i) {
            Value inst = b::instance_find(o::obj_modio, i);
            if (at(inst)[v::id] < self[v::id]) {
                b::instance_destroy();
                return;
            }
            if (at(inst)[v::id] != self[v::id]) {
                b::instance_destroy(inst);
                break;
            }
        }
    }
    s::modio_init(0, game_config::kModServiceGameId, game_config::kModServiceApiKey);
    global[g::g_modio_is_logged_in] = false;
    global[g::modio_thumbs_map] = s::qs_map_create();
    global[g::modio_config_map] = s::qs_map_create();
    modio::ForgetDownloads();
    global[g::modio_screenshot_buffer] = -1;
    global[g::modio_screenshot_sprite] = -1;
    // A level swap or remove that a stop cut short is finished or undone before any index runs.
    modio::FinishInterruptedInstalls();
}

// A request whose reply never ends is answered as one that got none.
TSL_EVENT(obj_modio, Step, 0) { modio::AnswerOverdue(); }

TSL_EVENT(obj_modio, Other, 62) { s::modio_async_http(); }
