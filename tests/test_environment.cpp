// Every test program starts with SDL's offscreen video and dummy audio drivers, whatever the
// caller's environment names: the tests assume them (a shell with SDL_AUDIODRIVER=disk would send
// the device tests to a file), ctest's ENVIRONMENT property keeps only the first of several values
// of discovered tests, and a program run by hand should behave the same. A test that wants
// another driver sets it itself and puts this one back.
#include <cstdlib>

namespace {
struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};
const TestEnvironment g_testEnvironment;
}  // namespace
