// The game's JSON scripts on the packed game: the game is started (its extension record has run
// qs_init) and the test calls the scripts from a frame of its own, named "test". The reports the
// scripts make are observed as the checked containers' tests observe them.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "containers/qs_checks.h"
#include "data/save_area.h"
#include "game/containers/containers_fixture.h"

namespace json_test {

using namespace tsl;

// Every show_error call, with its abort flag: a report that does not abort reaches no error hook.
struct ShownError {
    std::string text;
    bool abort;
};
inline std::vector<ShownError>& ShownErrors() {
    static std::vector<ShownError> shown;
    return shown;
}
inline void F_RecordShowError(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    Value text = argc > 0 ? b::string(Value(args[0])) : Value("");
    ShownErrors().push_back({text.Text() ? text.Text() : "", argc > 1 && RValue_ToBool(&args[1])});
    containers_test::F_ShowError(result, self, other, argc, args);
}

class GameJson : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game_.Start()) << game_.Error();
        containers_test::ObserveReports();
        Function_TakeOver("show_error", F_RecordShowError);
        ShownErrors().clear();
    }

    static std::vector<std::string>& DebugMessages() { return containers_test::DebugMessages(); }
    static std::string ErrorText() {
        Value t = global[g::g_qs_json_error_text];
        return t.Text() ? t.Text() : "";
    }
    static std::string Str(const Value& v) { return v.Text() ? v.Text() : ""; }

    // A file of the save area by the name the game gives it, read and written by the test itself.
    static std::string Path(const std::string& name) {
        char path[LOADSAVE_NAME_MAX];
        LoadSave_SaveFileName(path, sizeof path, name.c_str());
        return path;
    }
    static std::string Read(const std::string& name) {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    static void Write(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    GameHarness game_;
};

#define JSON_FRAME() Frame frame_("test", nullptr, nullptr)

}  // namespace json_test
