// A test's window never has the focus, and the window system gives a pad's input only to the
// window that has it, unless told otherwise: while one of these lives the game's pads report in
// the background, and the setting goes back as it was after.
#pragma once
#include <cstdlib>
#include <string>

struct BackgroundPads {
    static constexpr const char* kName = "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS";
    BackgroundPads() {
        if (had_) before_ = getenv(kName);
        setenv(kName, "1", 1);
    }
    ~BackgroundPads() {
        if (had_) setenv(kName, before_.c_str(), 1);
        else unsetenv(kName);
    }
    BackgroundPads(const BackgroundPads&) = delete;
    BackgroundPads& operator=(const BackgroundPads&) = delete;

private:
    bool had_ = getenv(kName) != nullptr;
    std::string before_;
};
