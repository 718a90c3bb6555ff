// The callback registry's and the callback-style helpers' tests: the packed game at the title
// menu, with the fake service, three callbacks of the test's own that note every call (their
// arguments and the event that was running) and answer as the test says, and the lines the HTTP
// layer printed.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "modio_fixture.h"

namespace callbacky_test {

struct Call {
    int who;                          // 0, 1, 2: test_callback_a, _b, _c
    std::vector<tsl::Value> args;
    double eventType, eventNumber;    // the event that ran the call
};

// Every call of the test callbacks, in order.
std::vector<Call>& Calls();
// What a test callback returns; 0 while unset. It may file or queue more.
std::function<tsl::Value(const Call&)>& Answer();

class CallbackyFixture : public modio_test::ModioFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    int Script(int who) const;
    // Delivers an asynchronous event (62 HTTP, 63 dialog) with this map to every instance that has
    // it, as the runtime's asynchronous stage does.
    void Deliver(int subtype, const tsl::Value& map);
    // A new map with these entries.
    static tsl::Value Map(const std::vector<std::pair<std::string, tsl::Value>>& entries);
    // The registry's list under (7, number), undefined while there is none; its size.
    static tsl::Value List(double number);
    static int Filed(double number);
    // The bound value that the youngest entry under (7, number) hands its callback second.
    static tsl::Value YoungestRecord(double number);
    // The lines the HTTP layer printed that begin "HttpError:".
    static int HttpErrors();
    // A file of the save area: its bytes, or "<none>".
    std::string SavedFile(const std::string& name) const;
    ::testing::AssertionResult WaitForCalls(size_t count) {
        return StepUntil([&] { return Calls().size() >= count; })
               << "; waited for " << count << (count == 1 ? " call, " : " calls, ") << Calls().size() << " came";
    }
};

}  // namespace callbacky_test
