#include "harness/game_harness.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "core/run.h"
#include "core/runner.h"
#include "data_writer.h"

namespace {
std::vector<CodeScriptEntry> g_scripts;

void LinkTestGame(CompiledCodeTables* t) {
    static CodeVariableEntry* noVariables[] = {nullptr};
    static CodeBuiltinEntry* noBuiltins[] = {nullptr};
    t->functionCount = (int32_t)g_scripts.size();
    t->scripts = g_scripts.data();
    t->variables = noVariables;
    t->builtins = noBuiltins;
    t->stackTraceTop = &StackTrace_Top;
}
}  // namespace

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "scrivlet-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    path = mkdtemp(buf.data()) ? buf.data() : "";
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

GameHarness::GameHarness(std::vector<CodeScriptEntry> scripts) { g_scripts = std::move(scripts); }

GameHarness::~GameHarness() { Finish(); }

int GameHarness::Row(const std::string& name) const {
    for (size_t i = 0; i < g_scripts.size(); ++i)
        if (name == g_scripts[i].name) return (int)i;
    return -1;
}

void GameHarness::BindEvents(datafile::GameDesc& game) const {
    static const std::map<std::string, int> types = {
        {"Create", 0}, {"Destroy", 1}, {"Alarm", 2}, {"Step", 3}, {"Collision", 4}, {"Other", 7},
        {"Draw", 8}, {"CleanUp", 12}, {"PreCreate", 14}};
    for (size_t row = 0; row < g_scripts.size(); ++row) {
        std::string name = g_scripts[row].name;
        for (auto& obj : game.objects) {
            std::string prefix = "tsl_Object_" + obj.name + "_";
            if (name.rfind(prefix, 0) != 0) continue;
            std::string rest = name.substr(prefix.size());
            size_t cut = rest.find('_');
            auto it = types.find(rest.substr(0, cut));
            if (cut == std::string::npos || it == types.end()) continue;
            obj.events.push_back({it->second, std::stoi(rest.substr(cut + 1)), (int)row});
        }
    }
}

bool GameHarness::Start(datafile::GameDesc game, std::vector<std::string> extraArgs) {
    datafile::AssignInstanceIds(game);
    if (!datafile::WriteFileAtomic(DataPath(), datafile::WriteGame(game), &error_)) return false;
    Code_SetLinkFunction(LinkTestGame);
    std::vector<std::string> tokens = {"-game", DataPath()};
    tokens.insert(tokens.end(), extraArgs.begin(), extraArgs.end());
    g_FrameLimiting = false;
    Runner_SetWindowless(!useWindow_);
    started_ = Runner_BeginRun(tokens, &error_);
    return started_;
}

int GameHarness::Step(int frames) {
    int run = 0;
    while (run < frames && Run_Running) {
        Run_MainStep();
        ++run;
    }
    return run;
}

bool GameHarness::Running() const { return Run_Running; }

void GameHarness::Finish() {
    if (!started_) return;
    started_ = false;
    Runner_EndRun();
    g_FrameLimiting = true;
}
