#include "steam_stand_in_game.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace steam_test {

namespace fs = std::filesystem;

namespace {

// F is taken on trust: dlsym checks only the name, so a signature that differs from the library's
// still compiles. A null library also ends in null here.
template <class F>
F Find(void* library, const char* name) {
    F f = library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    EXPECT_NE(f, nullptr) << name;
    return f;
}

}  // namespace

StandIn::StandIn() {
    fs::path build = SCRIVLET_BUILD_DIR;
    // rfind at position 0 is a prefix test: "audiogroup1.dat" is linked, "old_audiogroup" is not.
    // Entries that match no name stay out.
    for (const fs::directory_entry& entry : fs::directory_iterator(build)) {
        std::string name = entry.path().filename().string();
        // The data file is copied: the runner follows a link to the folder it lies in.
        if (name == "data.win") fs::copy_file(entry.path(), fs::path(dir_.path) / name);
        else if (name.rfind("audiogroup", 0) == 0 || name == "fonts" || name == "localization")
            fs::create_symlink(entry.path(), fs::path(dir_.path) / name);
    }
    const fs::path library = fs::path(dir_.path) / "steam_tsl.so";
    fs::copy_file(STEAM_STAND_IN, library);
    // RTLD_NOW binds every function at load, so an unresolved one fails here and not in mid-test.
    library_ = dlopen(fs::canonical(library).c_str(), RTLD_NOW);
    EXPECT_NE(library_, nullptr) << dlerror();
}

StandIn::~StandIn() {
    // Members are destroyed after this body, so the library is closed before dir_ goes.
    if (library_) dlclose(library_);
}

std::vector<std::string> StandIn::Args(std::vector<std::string> extra) const {
    std::vector<std::string> args = {"-game", dir_.File("data.win")};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

std::string StandIn::Calls() const {
    auto f = Find<const char* (*)()>(library_, "stand_in_calls");
    return f ? f() : "";
}

void StandIn::Clear() {
    if (auto f = Find<void (*)()>(library_, "stand_in_clear")) f();
}

void StandIn::SetAnswer(const char* what, double value) {
    if (auto f = Find<void (*)(const char*, double)>(library_, "stand_in_set_answer")) f(what, value);
}

void StandIn::SetListedLobby(size_t index, const char* key, const char* value) {
    if (auto f = Find<void (*)(size_t, const char*, const char*)>(library_, "stand_in_set_listed_lobby")) f(index, key, value);
}

std::string StandIn::LobbyData(const char* key) const {
    auto f = Find<const char* (*)(const char*)>(library_, "stand_in_lobby_data");
    return f ? f(key) : "";
}

void StandIn::SetId(const char* what, int64_t index, uint64_t id) {
    if (auto f = Find<void (*)(const char*, int64_t, uint64_t)>(library_, "stand_in_set_id")) f(what, index, id);
}

void StandIn::SetControllers(const std::vector<int32_t>& ids) {
    // An empty list goes over as size 0, and its pointer may then be null.
    if (auto f = Find<void (*)(const int32_t*, size_t)>(library_, "stand_in_set_controllers")) f(ids.data(), ids.size());
}

void StandIn::SetOrigins(const std::vector<int32_t>& origins) {
    if (auto f = Find<void (*)(const int32_t*, size_t)>(library_, "stand_in_set_origins"))
        f(origins.data(), origins.size());
}

void StandIn::Deliver(uint64_t from, const std::vector<uint8_t>& bytes) {
    if (auto f = Find<void (*)(uint64_t, const uint8_t*, size_t)>(library_, "stand_in_deliver"))
        f(from, bytes.data(), bytes.size());
}

void StandIn::SetReportedSize(double size) {
    if (auto f = Find<void (*)(double)>(library_, "stand_in_set_reported_size")) f(size);
}

}  // namespace steam_test
