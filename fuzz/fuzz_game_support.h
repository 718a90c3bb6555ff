// The packed game, started once in the fuzz process through the test harness, for the targets
// whose readers are game scripts. A runtime error the target does not allow stops the run, as a
// real fault does.
#pragma once

typedef bool (*FuzzGameAllowed)(const char* message);

// Starts the build's data.win with the game's compiled code (the first call only); aborts when it
// does not start.
void FuzzGame_Start(FuzzGameAllowed allowed);
// Runs frames of the started game, for a target whose reader needs what the first rooms set up.
void FuzzGame_Step(int frames);
