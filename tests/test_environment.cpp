// Every test program starts with SDL's offscreen video and dummy audio drivers unless the
// environment names others; ctest's ENVIRONMENT property keeps only the first of several values
// of discovered tests, and a program run by hand should behave the same.
#include <cstdlib>

namespace {
struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};
const TestEnvironment g_testEnvironment;
}  // namespace
