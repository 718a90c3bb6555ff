// The remote-call library's tests run on the packed game with a recording transport: its send
// keeps every packet, and the other adapter slots and the session callbacks note that they ran.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game_code.h"
#include "harness/game_harness.h"

namespace rpc_test {

struct Packet {
    tsl::Value remote;
    std::vector<uint8_t> bytes;
    double time;   // current_time when it was sent
};
struct Call {
    std::vector<tsl::Value> args;
    tsl::Value sender;
    int32_t self;
};

std::vector<Packet>& Sent();
std::vector<std::string>& Lines();    // log lines
std::vector<Call>& Calls();           // runs of the test bodies
std::vector<std::string>& Events();   // adapter slots and session callbacks that ran
int& PageBody();                      // the body the test menu page calls on F9

class RpcFixture : public ::testing::Test {
public:
    static std::vector<uint8_t> Bytes(const std::string& hex);
    static std::string HexOf(const std::vector<uint8_t>& bytes);

protected:
    // Arguments of the game's start (none: the build's data.win where it lies).
    virtual std::vector<std::string> StartArgs() { return {}; }
    void SetUp() override;
    void TearDown() override;
    // Installs an adapter whose slots are the recording scripts.
    void UseRecordingAdapter();
    // A new grow buffer of alignment 1 holding nothing yet.
    static tsl::Value NewBuffer();
    // A fixed buffer holding these bytes, at position 0.
    static tsl::Value BufferOf(const std::string& hex);
    // The bytes of a buffer up to its position (or the first size bytes), in hexadecimal.
    static std::string Hex(const tsl::Value& buffer, int size = -1);
    // The indexes the next map, list and buffer would get: equal before and after when nothing
    // was made in between.
    static tsl::Value Counts();
    int Script(const char* name) const { return game.ScriptIndex(name); }
    // Steps frames on the harness's frame clock; the network controller updates the session in
    // each.
    void Tick(int frames);
    // Hands one packet to the layer as from this remote, the way a transport does.
    void Receive(const tsl::Value& remote, const std::string& hex);
    // The packets sent to one remote, in hexadecimal.
    static std::vector<std::string> SentTo(const tsl::Value& remote);
    // A server (uid 1) whose recording transport has accepted a hello from each of these remotes.
    void HostWith(std::initializer_list<const char*> remotes);
    // The call payload of a body with these encoded arguments (hexadecimal, already tagged).
    std::string Payload(int body, int count, const std::string& argsHex = "");

    GameHarness game;
};

}  // namespace rpc_test
