// The packed game over the Steam extension's stand-in library: a folder holding a copy of the
// build's data file, its neighbours and the stand-in as the extension's library. The stand-in is
// loaded here before the game starts, so that a test sets the answers the extension's start-up
// gets; the game's load of the same file is the same copy.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "harness/game_harness.h"

namespace steam_test {

class StandIn {
public:
    StandIn();
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // The start arguments of the game in this folder, then the extra parameters given.
    std::vector<std::string> Args(std::vector<std::string> extra = {}) const;
    bool Loaded() const { return library_ != nullptr; }

    // The calls noted since the last Clear, "; " between them.
    std::string Calls() const;
    void Clear();
    // "available", "start", "version", "max_count", "max_origins" or "list_loading".
    void SetAnswer(const char* what, double value);
    // The public lobby list: the lobby at `index` has `value` under `key`.
    void SetListedLobby(size_t index, const char* key, const char* value);
    // What the game set on its lobby under `key`.
    std::string LobbyData(const char* key) const;
    // "member", "lobby" or "lobby_member": the id the getters of that kind give for an index.
    void SetId(const char* what, int64_t index, uint64_t id);
    void SetControllers(const std::vector<int32_t>& ids);
    void SetOrigins(const std::vector<int32_t>& origins);
    // A packet from a peer, taken by the next steam_net_packet_receive.
    void Deliver(uint64_t from, const std::vector<uint8_t>& bytes);
    // The size the current packet reports until the next receive.
    void SetReportedSize(double size);

private:
    TempDir dir_;
    void* library_ = nullptr;
};

}  // namespace steam_test
