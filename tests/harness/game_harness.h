// Runs a small game in the test process: a data file from the writer, C++ events, N frames.
#pragma once
#include <string>
#include <vector>

#include "game_writer.h"
#include "script/code.h"

// A temporary folder removed with its contents when the object goes.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    std::string File(const std::string& name) const { return path + "/" + name; }
};

class GameHarness {
public:
    // scripts: the compiled function table of the test game (rows are code indexes).
    explicit GameHarness(std::vector<CodeScriptEntry> scripts);
    ~GameHarness();

    // Row of a compiled function by name (-1 when absent).
    int Row(const std::string& name) const;
    // Binds every "tsl_Object_<name>_<Event>_<n>" row to the objects of the description.
    void BindEvents(datafile::GameDesc& game) const;
    // Writes the game and starts it; false (with Error()) when the load fails.
    bool Start(datafile::GameDesc game, std::vector<std::string> extraArgs = {});
    // Runs frames until the game stops or n frames have run; returns the frames run.
    int Step(int frames);
    bool Running() const;
    // Games draw into the recording device unless a test asks for the real window and device.
    void UseWindow(bool on) { useWindow_ = on; }
    void Finish();
    const std::string& Error() const { return error_; }
    std::string DataPath() const { return dir_.File("data.win"); }

private:
    TempDir dir_;
    std::string error_;
    bool started_ = false;
    bool useWindow_ = false;
};
