// Driving the network layer from tests: builtins called by name, the clock in the test's hand,
// the events, errors and console lines the layer reports, and loopback peers written here.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/async.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/data.h"
#include "data/ds_map.h"
#include "harness/loopback_peers.h"
#include "harness/test_value.h"
#include "net/net.h"
#include "net/net_private.h"
#include "script/builtins.h"
#include "script/code.h"

// One Networking event as the layer posted it, read while its map and buffer were alive.
struct NetEvent {
    int type = -1;
    int id = -1, socket = -1, succeeded = -1, size = -1, port = -1, otherPort = -1, buffer = -1;
    std::string ip;
    std::string data;
    std::string error;   // a failed connect result's cause
};

inline double MapReal(int map, const char* key, double missing = -1) {
    CDS_Map* m = DsMap_Get(map);
    if (!m) return missing;
    Value k(key);
    DsMapNode* n = m->Find(&k.v);
    return n && n->value.Kind() == VALUE_REAL ? n->value.real : missing;
}

inline std::string MapText(int map, const char* key) {
    CDS_Map* m = DsMap_Get(map);
    if (!m) return "";
    Value k(key);
    DsMapNode* n = m->Find(&k.v);
    const char* t = n ? RValue_GetText(&n->value) : nullptr;
    return t ? t : "";
}

// Holds the hooks for a test: a clock that moves only when the test (or each reading, by step)
// moves it, and every event, error and console line.
class NetFixture : public ::testing::Test {
public:
    static inline NetFixture* current = nullptr;
    int64_t now = 1000000000;
    int64_t step = 0;   // added at every reading, for waits that must end by themselves
    std::vector<NetEvent> events;
    std::vector<std::string> errors;
    std::vector<std::string> lines;

protected:
    void SetUp() override {
        current = this;
        static bool registered = false;
        if (!registered && Code_FindFunctionId("network_create_socket") < 0) InitNetworkFunctions();
        registered = true;
        Network_Clock = [] {
            int64_t t = current->now;
            current->now += current->step;
            return t;
        };
        Network_ErrorHook = [](const char* text) { current->errors.push_back(text); };
        Network_LogHook = [](const char* text) { current->lines.push_back(text); };
        Network_EventHook = [](int map) {
            NetEvent e;
            e.type = (int)MapReal(map, "type");
            e.id = (int)MapReal(map, "id");
            e.socket = (int)MapReal(map, "socket");
            e.succeeded = (int)MapReal(map, "succeeded");
            e.size = (int)MapReal(map, "size");
            e.port = (int)MapReal(map, "port");
            e.otherPort = (int)MapReal(map, "other_port");
            e.buffer = (int)MapReal(map, "buffer");
            e.ip = MapText(map, "ip");
            e.error = MapText(map, "error");
            if (IBuffer* b = Buffer_Get(e.buffer)) e.data.assign((const char*)b->m_pData, (size_t)b->m_Size);
            current->events.push_back(e);
        };
        Network_ResetSettings();
    }

    void TearDown() override {
        CheckErrorsCleared();
        Network_Shutdown();
        Async_FreeAll();
        Network_Clock = nullptr;
        Network_ErrorHook = nullptr;
        Network_LogHook = nullptr;
        Network_EventHook = nullptr;
        Network_ResetSettings();
        current = nullptr;
    }

public:
    // An error the test expected is one it looked at and cleared; any other is a fault.
    void CheckErrorsCleared() {
        for (const std::string& e : errors) ADD_FAILURE() << "network error the test did not clear: " << e;
        errors.clear();
    }

    // A builtin by name, as compiled code calls it.
    static Value Call(const char* name, std::initializer_list<Value> args) {
        int id = Code_FindFunctionId(name);
        EXPECT_GE(id, 0) << name;
        std::vector<RValue*> argv;
        for (const Value& a : args) argv.push_back(const_cast<RValue*>(&a.v));
        Value result;
        if (id >= 0) Code_CallBuiltin(nullptr, nullptr, result.v, (int)argv.size(), id, argv.data());
        return result;
    }
    static int CallInt(const char* name, std::initializer_list<Value> args) { return (int)Call(name, args).Real(); }

    // A fixed buffer holding the text's bytes.
    static int BufferOf(const std::string& bytes) {
        int b = Buffer_Create((int32_t)bytes.size(), BUFFER_FIXED, 1);
        if (!bytes.empty()) memcpy(Buffer_Get(b)->m_pData, bytes.data(), bytes.size());
        return b;
    }

    // Runs the network stage until the condition holds (the loopback needs a moment).
    bool PumpUntil(const std::function<bool()>& done, int rounds = 3000) {
        for (int i = 0; i < rounds; ++i) {
            Network_Update();
            if (done()) return true;
            usleep(500);
        }
        return false;
    }

    std::vector<NetEvent> EventsOfType(int type) const {
        std::vector<NetEvent> out;
        for (const NetEvent& e : events)
            if (e.type == type) out.push_back(e);
        return out;
    }
    size_t Count(int type) const { return EventsOfType(type).size(); }
    bool LineSeen(const std::string& part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // The port a table entry's socket (or server) is bound to.
    static int LocalPort(int id) {
        qxSocket* s = Network_EntrySocket(id);
        if (!s || s->fd < 0) return -1;
        sockaddr_in a{};
        socklen_t n = sizeof a;
        getsockname(s->fd, (sockaddr*)&a, &n);
        return ntohs(a.sin_port);
    }
};

