// What the editor tests that go through the title menu share: the editor's controller by its
// variables, and the shown page's items found and chosen by their captions with the keys.
#pragma once
#include <string>
#include <vector>

#include "editor_room.h"
#include "title_menu_fixture.h"

namespace editor_test {

class EditorPages : public title_menu_test::TitleMenu {
protected:
    static Value Ed(VarId var) { return o::obj_level_editor[var]; }
    int Count(ObjectId object) const { return Command_InstanceNumber(object.index); }
    // The shown page's item with this caption (a button's or a scroller's), of that kind when one
    // is named, or -1.
    int ItemOf(const std::string& caption, const std::string& kind = "") const {
        std::vector<title_menu_test::Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i) {
            if (!kind.empty() && items[i].kind != kind) continue;
            const auto& args = items[i].args;
            for (size_t a = 0; a < args.size() && a < 3; ++a)
                if (is_string(args[a]) && std::string(args[a].Text()) == caption) return (int)i;
        }
        return -1;
    }
    // The item reached with the arrows and chosen with Return.
    void ChooseItem(const std::string& caption) {
        int item = ItemOf(caption);
        ASSERT_GE(item, 0) << caption;
        Choose(item);
    }
};

}  // namespace editor_test
