// The packed game, started once in the fuzz process through the test harness, for the targets
// whose readers are game scripts. A runtime error the target does not allow stops the run, as a
// real fault does.
#pragma once
#include <string>
#include <vector>

struct RValue;
struct CInstance;

typedef bool (*FuzzGameAllowed)(const char* message);
typedef RValue& (*ScriptFunction)(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv);

// Starts the build's data.win with the game's compiled code (the first call only); aborts when it
// does not start.
void FuzzGame_Start(FuzzGameAllowed allowed);
// A script of the target's own, added to the game's script table when it starts (call before
// FuzzGame_Start); the game finds it by name.
void FuzzGame_AddScript(const char* name, ScriptFunction script);
// Runs frames of the started game, for a target whose reader needs what the first rooms set up.
void FuzzGame_Step(int frames);
// Ends the started game and starts it again from the data file, on a fresh save area, with the
// same seed and clock as the first start: what any input did before is gone, so the inputs that
// follow meet the game the first start made. Aborts when it does not start.
void FuzzGame_Restart();

// What the game holds that an input may leave behind it: the running room's instances of each
// object kind, and the live sound emitters, lists, maps, grids, stacks, queues, priority queues,
// buffers, surfaces, paths, cameras, particle systems, types and emitters, physics joints and
// fixture definitions. A target whose inputs give back what they make compares what each input
// ended with against what it found. The textures are not among them: a terrain piece turns its
// picture into sprites of its own as shots cut it, and keeps them while it stands.
struct FuzzGameHeld {
    std::vector<int> counts;
};
FuzzGameHeld FuzzGame_Held();
// What `after` holds more of than `before`, each as "<what> <before> -> <after>" in one line;
// empty when nothing. Without `instances`, only the live structures and resources are compared.
std::string FuzzGame_MoreHeld(const FuzzGameHeld& before, const FuzzGameHeld& after, bool instances = true);
