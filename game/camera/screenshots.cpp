// Screenshots Steam asks for: the picture on screen saved as a numbered file and handed to Steam.
#include "game_code.h"

using namespace tsl;

TSL_SCRIPT(scr_screenshotsteam) {
    if (global[g::os_type] == 21) return 0;
    // 0 is no request and -1 no Steam; reading a request clears it.
    if (!(b::steam_is_screenshot_requested() > 0.5)) return 0;
    b::ini_open("Screens/screenlist.ini");
    global[g::scrn_num] = b::ini_read_real("screennum", "pics", 0);
    Value file = Value("Screens/kelvane_") + b::string(global[g::scrn_num]) + ".png";
    b::screen_save(file);
    b::steam_send_screenshot(file, b::window_get_width(), b::window_get_height());
    global[g::scrn_num] += 1;
    b::ini_write_real("screennum", "pics", global[g::scrn_num]);
    b::ini_close();
    return 0;
}
