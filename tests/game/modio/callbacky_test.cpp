// The callback registry in the packed game: filing and dispatch through the network controller's
// asynchronous events, the deferred calls its Begin Step runs, and the set-up the game's start
// (and restart) gives it.
#include "callbacky_fixture.h"
#include "core/async.h"
#include "core/run.h"

namespace callbacky_test {
namespace {

using namespace tsl;

class Callbacky : public CallbackyFixture {
protected:
    // A fresh registry, as the game's start makes it, and no calls noted.
    void Reset() {
        {
            Frame frame("test", nullptr, nullptr);
            s::callbacky_init();
        }
        Calls().clear();
        Answer() = nullptr;
    }
    // Files test callback `who` under (7, number) with its two bound values and returns the entry
    // the registry stored.
    Value File(double number, int who, const Value& a, const Value& b) {
        Frame frame("test", nullptr, nullptr);
        return s::callbacky_create(k::ev_other, number, Script(who), a, b);
    }
    // An HTTP or dialog event map with this id.
    Value Event(double id) { return Map({{"id", id}, {"status", 0}}); }
    // The calls as their `who` numbers in order: {0, 1, 0} means a, then b, then a again.
    std::vector<int> Who() const {
        std::vector<int> who;
        for (const Call& c : Calls()) who.push_back(c.who);
        return who;
    }
    // The indexes the next map and list would get: equal before and after when none was made.
    static std::pair<double, double> NextIndexes() {
        Frame frame("test", nullptr, nullptr);
        // Both probes are destroyed at once, so their indexes are free again for the next probe. A
        // map or list that is made and kept between two probes takes an index, and the pairs then
        // differ.
        Value map = b::ds_map_create(), list = b::ds_list_create();
        b::ds_map_destroy(map);
        b::ds_list_destroy(list);
        return {map.Real(), list.Real()};
    }
    // Runs callbacky_async as the controller's event of that number runs it, with async_load
    // holding `loaded`, and the argument given (none when `argument` is empty).
    Value AsyncInEvent(double number, const Value& loaded, const std::vector<Value>& argument) {
        Frame frame("test", nullptr, nullptr);
        // Both globals are saved and put back, so a direct call leaves the context and async_load
        // as it found them.
        const EventContext savedContext = g_EventContext;
        const int32_t savedLoad = g_AsyncLoad;
        // callbacky_async is given no event number, so the running event has to be set up here;
        // Record notes the same event in the call.
        g_EventContext = EventContext{(int32_t)k::ev_other, (int32_t)number, o::obj_net_control.index};
        g_AsyncLoad = loaded.Int();
        Value result;
        // An `argument` of {Value()} still passes one argument, undefined, which is a different
        // call from passing none.
        TSL_WITH(o::obj_net_control) { result = argument.empty() ? s::callbacky_async() : s::callbacky_async(argument[0]); }
        g_AsyncLoad = savedLoad;
        g_EventContext = savedContext;
        return result;
    }
    // A test callback's answer: 1 for the event whose id is the bound value a, else 0.
    static Value OwnIdOnly(const Call& c) { return c.args[0].IsReal() && Value(FindId(c.args[0])) == c.args[1] ? 1 : 0; }
    static Value FindId(const Value& map) {
        Frame frame("test", nullptr, nullptr);
        return b::ds_map_find_value(map, "id");
    }
};

// All cases share one started game. Reset comes before each case, so a case can count on an empty
// registry, an empty list of calls and no answer set.
TEST_F(Callbacky, RegistryEdgeCases) {
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"A filed before B, B's reply first: A declines, B handles it and goes, A handles its own later",
         [&] {
             // Event 102 is offered to a first, whose bound 101 does not match, so it answers 0
             // and stays. b matches, answers 1 and is removed. Event 101 then finds only a, which
             // removes itself the same way.
             Answer() = OwnIdOnly;
             File(k::ev_async, 0, 101, "a");
             File(k::ev_async, 1, 102, "b");
             Deliver(k::ev_async, Event(102));
             EXPECT_EQ(Who(), (std::vector<int>{0, 1}));
             EXPECT_EQ(Filed(k::ev_async), 1);
             Deliver(k::ev_async, Event(101));
             EXPECT_EQ(Who(), (std::vector<int>{0, 1, 0}));
             EXPECT_EQ(Filed(k::ev_async), 0);
         }},
        {"-1 keeps the entry and ends the dispatch, 1 removes it",
         [&] {
             // Counts a's calls: the first is answered with -1, the second with 1. b is asked in
             // neither dispatch, since both answers end it, so b's entry is the one left at the
             // end.
             int answers = 0;
             Answer() = [&](const Call& c) { return c.who == 0 ? Value(answers++ == 0 ? -1 : 1) : Value(0); };
             File(k::ev_async, 0, 1, 0);
             File(k::ev_async, 1, 2, 0);
             Deliver(k::ev_async, Event(1));
             EXPECT_EQ(Who(), (std::vector<int>{0}));
             EXPECT_EQ(Filed(k::ev_async), 2);
             Deliver(k::ev_async, Event(1));
             EXPECT_EQ(Who(), (std::vector<int>{0, 0}));
             EXPECT_EQ(Filed(k::ev_async), 1);
         }},
        {"a dialog event reaches only the dialog's callbacks, an HTTP event only the HTTP ones",
         [&] {
             // Both entries have the same bound values and both events the same id, so the event
             // number alone decides who is called. With no answer set each returns 0 and stays
             // filed.
             File(k::ev_async, 0, 1, 0);
             File(k::ev_dialog, 1, 1, 0);
             Deliver(k::ev_dialog, Event(1));
             EXPECT_EQ(Who(), (std::vector<int>{1}));
             Deliver(k::ev_async, Event(1));
             EXPECT_EQ(Who(), (std::vector<int>{1, 0}));
             EXPECT_EQ(Calls()[0].eventNumber, k::ev_dialog);
             EXPECT_EQ(Calls()[1].eventNumber, k::ev_async);
         }},
        {"an event with nothing filed under it returns 0 and makes no map or list",
         [&] {
             // The event's own map is made before the probe; made after it, that map would count
             // as one the dispatch had created.
             Value event = Event(1);
             auto before = NextIndexes();
             EXPECT_EQ(AsyncInEvent(k::ev_async, event, {}), Value(0));
             EXPECT_EQ(NextIndexes(), before);
             // Filed under the dialog only: the HTTP event finds the type's map but no list.
             File(k::ev_dialog, 0, 1, 0);
             // Probed afresh, because the filing above has made a list of its own and moved the
             // indexes.
             before = NextIndexes();
             EXPECT_EQ(AsyncInEvent(k::ev_async, event, {}), Value(0));
             EXPECT_EQ(NextIndexes(), before);
             EXPECT_TRUE(is_undefined(List(k::ev_async)));
             EXPECT_TRUE(Calls().empty());
         }},
        {"a callback filed during a dispatch is not offered that event",
         [&] {
             Answer() = [&](const Call& c) {
                 // The current call is already noted, so a size of 1 means the very first call.
                 // Without this check a would file another entry each time it is called.
                 if (c.who == 0 && Calls().size() == 1) File(k::ev_async, 2, 0, 0);
                 return Value(0);
             };
             File(k::ev_async, 0, 0, 0);
             Deliver(k::ev_async, Event(1));
             EXPECT_EQ(Who(), (std::vector<int>{0}));
             EXPECT_EQ(Filed(k::ev_async), 2);
             Deliver(k::ev_async, Event(1));
             // The first dispatch left the new entry in the list without asking it; the second
             // asks a and then c, in the order of filing.
             EXPECT_EQ(Who(), (std::vector<int>{0, 0, 2}));
         }},
        {"filing (7, 62, s, a, b) returns [s, b, a]; s receives (map, a, b)",
         [&] {
             // The bound values are stored in reverse, script first, but handed over in the order
             // they were filed. YoungestRecord depends on this layout when it reads slot 1.
             Value entry = File(k::ev_async, 0, "first", "second");
             Frame frame("test", nullptr, nullptr);
             ASSERT_EQ(entry.Length(), 3);
             EXPECT_EQ(Value(entry.Peek(0)), Value(Script(0)));
             EXPECT_EQ(Value(entry.Peek(1)), Value("second"));
             EXPECT_EQ(Value(entry.Peek(2)), Value("first"));
             Value event = Event(1);
             Deliver(k::ev_async, event);
             ASSERT_EQ(Calls().size(), 1u);
             EXPECT_EQ(Calls()[0].args.size(), 3u);
             EXPECT_EQ(Calls()[0].args[0], event);
             EXPECT_EQ(Calls()[0].args[1], Value("first"));
             EXPECT_EQ(Calls()[0].args[2], Value("second"));
             EXPECT_EQ(Calls()[0].eventType, k::ev_other);
         }},
        {"callbacky_async offers the map it is given, else async_load",
         [&] {
             File(k::ev_async, 0, 0, 0);
             Value loaded = Event(1), given = Event(2);
             // Three forms of the call: with a map, with undefined, and with no argument. The last
             // two must both fall back to async_load, so an undefined argument counts as none.
             AsyncInEvent(k::ev_async, loaded, {given});
             AsyncInEvent(k::ev_async, loaded, {Value()});
             AsyncInEvent(k::ev_async, loaded, {});
             ASSERT_EQ(Calls().size(), 3u);
             EXPECT_EQ(Calls()[0].args[0], given);
             EXPECT_EQ(Calls()[1].args[0], loaded);
             EXPECT_EQ(Calls()[2].args[0], loaded);
         }},
        {"deferred calls with 0 and with 8 arguments run in order at the next Begin Step",
         [&] {
             {
                 Frame frame("test", nullptr, nullptr);
                 s::callbacky_soon(Script(0));
                 // The last argument is undefined on purpose: it still counts, so b has to receive
                 // eight values and not seven.
                 s::callbacky_soon(Script(1), 1, "two", 3, 4, 5, 6, 7, Value());
             }
             EXPECT_TRUE(Calls().empty());
             game.Step(1);
             ASSERT_EQ(Calls().size(), 2u);
             EXPECT_EQ(Calls()[0].who, 0);
             EXPECT_TRUE(Calls()[0].args.empty());
             EXPECT_EQ(Calls()[1].who, 1);
             EXPECT_EQ(Calls()[1].args, (std::vector<Value>{1, "two", 3, 4, 5, 6, 7, Value()}));
             // The context must be that of the Begin Step that runs the queue, not of the place
             // where the calls were queued.
             for (const Call& c : Calls()) {
                 EXPECT_EQ(c.eventType, k::ev_step);
                 EXPECT_EQ(c.eventNumber, k::ev_step_begin);
             }
             game.Step(1);
             EXPECT_EQ(Calls().size(), 2u) << "each runs once";
         }},
        {"a deferred call with 9 arguments is reported and never made; the game goes on",
         [&] {
             // Nine is one more than the longest call there is a caller for: the table checked in
             // the start-up test has nine entries, for 0 to 8 arguments. The call is refused when
             // it is queued, so the list stays empty.
             game.ExpectError("Too many arguments!");
             {
                 Frame frame("test", nullptr, nullptr);
                 s::callbacky_soon(Script(0), 1, 2, 3, 4, 5, 6, 7, 8, 9);
                 EXPECT_EQ(Value(b::ds_list_size(global[g::g_callbacky_soon_list])), Value(0));
             }
             EXPECT_EQ(game.Step(2), 2);
             EXPECT_TRUE(Calls().empty());
         }},
        {"a call queued by a deferred call runs at the following Begin Step",
         [&] {
             // If the batch being run also took in calls queued meanwhile, b would run in the
             // first step and Who() would already be {0, 1} there.
             Answer() = [&](const Call& c) {
                 if (c.who == 0) {
                     Frame frame("test", nullptr, nullptr);
                     s::callbacky_soon(Script(1), "later");
                 }
                 return Value(0);
             };
             {
                 Frame frame("test", nullptr, nullptr);
                 s::callbacky_soon(Script(0));
             }
             game.Step(1);
             EXPECT_EQ(Who(), (std::vector<int>{0}));
             game.Step(1);
             EXPECT_EQ(Who(), (std::vector<int>{0, 1}));
             EXPECT_EQ(Calls()[1].args, (std::vector<Value>{"later"}));
         }},
        {"an empty update changes nothing",
         [&] {
             const auto before = NextIndexes();
             Frame frame("test", nullptr, nullptr);
             // The indexes of both lists are kept, not just their sizes: an update that swapped
             // the two empty lists, or made a new one, would show in the comparisons below.
             Value queue = global[g::g_callbacky_soon_list], batch = global[g::g_callbacky_soon_swap];
             EXPECT_EQ(s::callbacky_update(), Value(0));
             EXPECT_EQ(Value(global[g::g_callbacky_soon_list]), queue);
             EXPECT_EQ(Value(global[g::g_callbacky_soon_swap]), batch);
             EXPECT_EQ(Value(b::ds_list_size(queue)), Value(0));
             EXPECT_EQ(Value(b::ds_list_size(batch)), Value(0));
             EXPECT_EQ(NextIndexes(), before);
         }},
        {"a result \"x\" counts as 0: the event goes on to the next callback",
         [&] {
             // A text result neither ends the dispatch nor removes the entry, so b is asked as
             // well. b's 1 removes b, and the one entry left is a's.
             Answer() = [](const Call& c) { return c.who == 0 ? Value("x") : Value(1); };
             File(k::ev_async, 0, 0, 0);
             File(k::ev_async, 1, 0, 0);
             Deliver(k::ev_async, Event(1));
             EXPECT_EQ(Who(), (std::vector<int>{0, 1}));
             EXPECT_EQ(Filed(k::ev_async), 1);
         }},
    };
    for (const Case& c : cases) {
        // An ASSERT that fails inside a case returns from that case's lambda only; the trace names
        // the case, and the cases after it still run.
        SCOPED_TRACE(c.what);
        Reset();
        c.run();
    }
}

// The game's start has to resolve the scripts into globals: the two asynchronous helpers'
// handlers, and the callers that the deferred calls go through.
TEST_F(Callbacky, StartUpFindsTheCallersAndTheHandlers) {
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(Value(global[g::f_http_get_cb_lf]), Value(si::http_get_cb_lf));
    EXPECT_EQ(Value(global[g::f_get_string_async_cb_lf]), Value(si::get_string_async_cb_lf));
    // The order matters here and in `named`: position n holds the script with n at the end of its
    // name, the one without a number at 0. Table slot, named global and script index must agree
    // for each n.
    const int callers[] = {si::callbacky_lf_lf,  si::callbacky_lf_lf1, si::callbacky_lf_lf2,
                           si::callbacky_lf_lf3, si::callbacky_lf_lf4, si::callbacky_lf_lf5,
                           si::callbacky_lf_lf6, si::callbacky_lf_lf7, si::callbacky_lf_lf8};
    const GlobalId named[] = {g::f_callbacky_lf_lf,  g::f_callbacky_lf_lf1, g::f_callbacky_lf_lf2,
                              g::f_callbacky_lf_lf3, g::f_callbacky_lf_lf4, g::f_callbacky_lf_lf5,
                              g::f_callbacky_lf_lf6, g::f_callbacky_lf_lf7, g::f_callbacky_lf_lf8};
    Value table = global[g::g_callbacky_lf];
    ASSERT_EQ(table.Length(), 9);
    for (int n = 0; n < 9; ++n) {
        EXPECT_EQ(Value(table.Peek(n)), Value(callers[n])) << n;
        EXPECT_EQ(Value(global[named[n]]), Value(callers[n])) << n;
    }
}

TEST_F(Callbacky, AfterARestartNothingFiledBeforeIsOfferedAgain) {
    // The restart comes at the end of the frame: that frame's Begin Step still runs the queue, and
    // the call it makes queues one more, which the restart is to forget.
    Answer() = [&](const Call& c) {
        if (c.who == 0) {
            Frame frame("test", nullptr, nullptr);
            s::callbacky_soon(Script(1), "queued before the restart");
        }
        return Value(0);
    };
    {
        // One entry under each of the two event numbers and one queued call, so that both the
        // registry and the queue have something to lose.
        Frame frame("test", nullptr, nullptr);
        s::callbacky_create(k::ev_other, k::ev_async, Script(2), 0, 0);
        s::callbacky_create(k::ev_other, k::ev_dialog, Script(2), 0, 0);
        s::callbacky_soon(Script(0));
        modio_test::CallBuiltin("game_restart", {});
    }
    game.Step(1);
    ASSERT_TRUE(game.StepToRoom(1, 60));
    // Two further steps in the new run, in which a queued call that had survived the restart would
    // be made.
    game.Step(2);
    Deliver(k::ev_async, Event(1));
    Deliver(k::ev_dialog, Event(1));
    // The 0 is the call made before the restart. A 1 would be the call that was queued last, a 2
    // one of the two filed entries.
    EXPECT_EQ(Who(), (std::vector<int>{0}));
    EXPECT_EQ(Filed(k::ev_async), 0);
    EXPECT_EQ(Filed(k::ev_dialog), 0);
}

}  // namespace
}  // namespace callbacky_test
