// What the page tests share: the packed game with the menu library started, a host instance that
// holds the page records as the menu host does, steps that drive the shown page as the host's
// step does, and a text description of the items the shown page registered.
#pragma once
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace menu_test {

// The items a page record registered in its last run, one line each ("button:sound", "back",
// "toggle@640,360:Vsync=on", ...).
std::vector<std::string> ItemLines(const tsl::Value& record);

class PagesGame : public MenuGame {
protected:
    void SetUp() override;
    // Runs code with the host as self.
    void AsHost(const std::function<void(Inst& self)>& body);
    // Shows the page held in the host's variable and lets it register its items.
    void Show(VarId page);
    // One game step with the host's step: the input state, the shown page's update and its input.
    void Tick();
    // A key held for one step, then let go for one.
    void Press(int key);
    // Selects the registered item at the position and presses a key on it.
    void PressOn(int item, int key);
    bool Showing(VarId page);
    // The registered items of the shown page, one line each ("button:sound", "back", ...).
    std::vector<std::string> Items();
    Value HostVar(VarId var) { return game.Get(host, var); }
    Value host;
    int accept = 0;
    int back = 0;
};

}  // namespace menu_test
