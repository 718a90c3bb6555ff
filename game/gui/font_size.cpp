// The one place where a text size code becomes a font: the regular font of a size for any
// variant, and the bold twin the fat-bold outline draws under it.
#include "game_code.h"

using namespace tsl;

namespace {

struct SizeRow {
    int code;
    GlobalId regular;
    double distance;   // the outline distance of the size, in pixels
};

// In the order the codes are compared; code 6 is the medium size between 2 and 3.
const SizeRow kSizes[] = {
    {1, g::fnts, 2}, {2, g::fnt, 3}, {3, g::fntl, 6}, {4, g::fntxl, 10}, {5, g::fntxxl, 18}, {6, g::fntm, 4},
};

}  // namespace

TSL_SCRIPT(draw_set_fnt_size) {
    Value size = args[0];
    Value variant = args[1];
    for (const SizeRow& row : kSizes) {
        if (size != row.code) continue;
        b::draw_set_font(global[row.regular][variant]);
        return row.distance;
    }
    return Value();
}

TSL_SCRIPT(draw_set_fnt_size_bold) {
    Value size = args[0];
    Value id = global[g::fntid];
    // The bitmap sizes have their bold twins at fixed numbers of the data file's fonts: the
    // regular font's number plus one.
    const int kSmallBold[3] = {7, 9, 11}, kRegularBold[3] = {1, 3, 5}, kLargeBold[3] = {13, 15, 17};
    const int* fixed = size == 1 ? kSmallBold : size == 2 ? kRegularBold : size == 3 ? kLargeBold : nullptr;
    if (fixed) {
        for (int i = 0; i < 3; ++i)
            if (id == i) {
                b::draw_set_font(fixed[i]);
                break;
            }
        return 0;
    }
    if (size == 4) b::draw_set_font(global[g::fntxl_bold][id]);
    else if (size == 5) b::draw_set_font(global[g::fntxxl_bold][id]);
    else if (size == 6) b::draw_set_font(global[g::fntm_bold][id]);
    return 0;
}
