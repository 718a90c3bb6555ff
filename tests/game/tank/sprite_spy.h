// The sprites the game draws with `draw_sprite_ext`, each handed to the test as it is drawn (its
// arguments, and the camera of the view being drawn: none outside the room's drawing, in the
// interface) before the builtin draws it.
#pragma once
#include <functional>

#include "assets/camera.h"
#include "harness/builtin_spy.h"

namespace tank_test {

class SpriteSpy {
public:
    using Seen = std::function<void(int argc, RValue* args, CCamera* camera)>;
    explicit SpriteSpy(Seen seen) : seen_(std::move(seen)) {
        Self() = this;
        original_ = TakeOverBuiltin("draw_sprite_ext", &Draw);
    }
    ~SpriteSpy() {
        Function_TakeOver("draw_sprite_ext", original_);
        Self() = nullptr;
    }

private:
    static SpriteSpy*& Self() {
        static SpriteSpy* spy = nullptr;
        return spy;
    }
    static void Draw(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        SpriteSpy* spy = Self();
        spy->seen_(argc, args, CCameraManager::GetActiveCamera());
        spy->original_(result, self, other, argc, args);
    }
    Seen seen_;
    BuiltinFunction original_ = nullptr;
};

}  // namespace tank_test
