// The calls a game sends (rpc_call or rpc_call_ns), read back out of the send buffer as each
// packet is finished: body number, arguments and, in a peer test, the frame of this process's
// game they went in (PeerFrameNow), which the other process reads from this one's stamps.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "game_code.h"
#include "harness/builtin_spy.h"
#include "harness/peer_clock.h"
#include "rpc/rpc_values.h"
#include "script/builtins.h"
#include "script/code.h"

namespace harness {

// One call the game sent: its body number, its arguments as they come out of the call encoding,
// and the frame it went in.
struct SentCall {
    int body;
    std::vector<tsl::Value> args;
    uint64_t sentIn = 0;
};

// A call's arguments as numbers.
inline std::vector<double> Numbers(const SentCall& c) {
    std::vector<double> out;
    for (const tsl::Value& a : c.args) out.push_back(a.Real());
    return out;
}

// Records every call packet built in the send buffer. Each call's packet is finished by one poke
// of its length at offset 1; the packet is read back there before the poke goes on.
class SendSpy {
public:
    // Keeps the calls of the bodies `only` names (every call when it names none).
    explicit SendSpy(std::vector<int> only = {}) : only_(std::move(only)) {
        Self() = this;
        original_ = TakeOverBuiltin("buffer_poke", &Poke);
    }
    ~SendSpy() {
        Function_TakeOver("buffer_poke", original_);
        Self() = nullptr;
    }
    SendSpy(const SendSpy&) = delete;
    SendSpy& operator=(const SendSpy&) = delete;

    std::vector<int> Bodies() const {
        std::vector<int> out;
        for (const SentCall& c : calls) out.push_back(c.body);
        return out;
    }
    std::vector<SentCall> Of(int body) const {
        std::vector<SentCall> out;
        for (const SentCall& c : calls)
            if (c.body == body) out.push_back(c);
        return out;
    }
    std::vector<SentCall> calls;

private:
    static SendSpy*& Self() {
        static SendSpy* spy = nullptr;
        return spy;
    }
    static void Poke(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        using namespace tsl;
        SendSpy* spy = Self();
        Value buffer = argc > 0 ? Value(args[0]) : Value();
        if (spy && argc >= 2 && Value(args[1]) == Value(1) && buffer == Value(global[g::g_rpc_net_send_buffer].Peek()))
            spy->Read(buffer);
        spy->original_(result, self, other, argc, args);
    }
    void Read(const tsl::Value& buffer) {
        using namespace tsl;
        Value at = b::buffer_tell(buffer);
        b::buffer_seek(buffer, 0, 5);
        SentCall call;
        call.body = b::buffer_read(buffer, global[g::g_rpc_script_buffer_type]).Int();
        int count = b::buffer_read(buffer, 6).Int();
        for (int i = 0; i < count; ++i) call.args.push_back(rpc::ReadValue(buffer));
        call.sentIn = PeerFrameNow();
        b::buffer_seek(buffer, 0, at);
        if (only_.empty() || std::find(only_.begin(), only_.end(), call.body) != only_.end()) calls.push_back(std::move(call));
    }
    std::vector<int> only_;
    BuiltinFunction original_ = nullptr;
};

}  // namespace harness
