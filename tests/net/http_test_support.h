// A running game that makes HTTP requests against a server of the test: the builtins called by
// name, every HTTP (62) and image-loaded (60) event read while its map was alive, and the lines
// the HTTP layer printed.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/async.h"
#include "data/data.h"
#include "data/ds_map.h"
#include "data/save_area.h"
#include "harness/game_harness.h"
#include "harness/test_value.h"
#include "harness/wait.h"
#include "net/http.h"
#include "http_test_server.h"
#include "script/code.h"

struct HttpEvent {
    int subtype = -1;
    std::map<std::string, double> reals;
    std::map<std::string, std::string> texts;
    std::map<std::string, std::string> headers;   // the "response_headers" map, copied
    double Real(const std::string& key) const {
        auto it = reals.find(key);
        return it == reals.end() ? -999 : it->second;
    }
    std::string Text(const std::string& key) const {
        auto it = texts.find(key);
        return it == texts.end() ? "<none>" : it->second;
    }
};

class HttpGameTest : public ::testing::Test {
public:
    static inline HttpGameTest* current = nullptr;
    std::vector<HttpEvent> events;
    std::vector<std::string> lines;
    std::unique_ptr<GameHarness> game;
    TestHttpServer server;
    TempDir saveArea;
    std::string savedXdg;
    bool hadXdg = false;

protected:
    static void Record(int subtype) {
        HttpEvent e;
        e.subtype = subtype;
        if (CDS_Map* m = DsMap_Get(g_AsyncLoad))
            for (DsMapNode* n = m->FindFirst(); n; n = m->Next(n)) {
                const char* key = RValue_GetText(&n->key);
                if (!key) continue;
                if (n->value.Kind() == VALUE_STRING) e.texts[key] = RValue_GetText(&n->value);
                else e.reals[key] = n->value.real;
            }
        if (CDS_Map* h = DsMap_Get((int32_t)e.Real("response_headers")))
            for (DsMapNode* n = h->FindFirst(); n; n = h->Next(n)) {
                const char* key = RValue_GetText(&n->key);
                const char* value = RValue_GetText(&n->value);
                if (key) e.headers[key] = value ? value : "";
            }
        current->events.push_back(e);
    }

    void SetUp() override {
        current = this;
        // The requests go straight to the test's own server, whatever proxy the machine names.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        Http_LogHook = [](const char* text) { current->lines.push_back(text); };
        // Files the game writes go to a save area of the test's own.
        if (const char* xdg = getenv("XDG_DATA_HOME")) {
            savedXdg = xdg;
            hadXdg = true;
        }
        setenv("XDG_DATA_HOME", saveArea.path.c_str(), 1);
        LoadSave_Init();
        game = std::make_unique<GameHarness>(std::vector<CodeScriptEntry>{
            {"tsl_Object_listener_Other_62", nullptr, +[](CInstance*, CInstance*) { Record(62); }},
            {"tsl_Object_listener_Other_60", nullptr, +[](CInstance*, CInstance*) { Record(60); }},
        });
        datafile::GameDesc desc;
        desc.objects.resize(1);
        desc.objects[0].name = "listener";
        game->BindEvents(desc);
        datafile::RoomDesc room;
        room.name = "r";
        datafile::InstanceDesc in;
        in.object = 0;
        room.instances = {in};
        desc.rooms = {room};
        ASSERT_TRUE(game->Start(desc)) << game->Error();
    }

    void TearDown() override {
        server.Release();
        game->Finish();
        game.reset();
        Http_LogHook = nullptr;
        if (hadXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        LoadSave_Init();
        current = nullptr;
    }

public:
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

    // Steps frames until the condition holds; the requests run on their own threads meanwhile. It
    // gives up only after 30 s and 30,000 frames (harness/wait.h).
    bool StepUntil(const std::function<bool()>& done) {
        game->Step(1);
        return harness::WaitUntil(
            done,
            [&] {
                usleep(1000);
                game->Step(1);
            },
            30, 30000);
    }
    // The first event of the subtype whose "id" is id (null when none came).
    const HttpEvent* EventFor(int subtype, int id) const {
        for (const HttpEvent& e : events)
            if (e.subtype == subtype && (int)e.Real("id") == id && e.Real("status") != 1) return &e;
        return nullptr;
    }
    const HttpEvent* WaitFor(int subtype, int id) {
        StepUntil([&] { return EventFor(subtype, id) != nullptr; });
        return EventFor(subtype, id);
    }
    bool LineSeen(const std::string& part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};
