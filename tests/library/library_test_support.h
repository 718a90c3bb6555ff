// Calling library builtins from tests: values made in one line, calls by name through the builtin
// registry, reports taken instead of shown, and tables run under the "C" and a UTF-8 locale.
#pragma once
#include <clocale>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/library.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/error_hook.h"
#include "script/value.h"
#include "harness/test_value.h"


// Registers the builtins once for the whole test program, as loading a game does.
inline void Library_RegisterForTests() {
    static bool done = false;
    if (done) return;
    done = true;
    InitTSLFunctions();
}

// Calls the builtin named, as compiled code does (bit copies of the arguments, the result preset).
inline Value Call(const char* name, const std::vector<Value>& args) {
    Library_RegisterForTests();
    int id = -1;
    EXPECT_TRUE(Code_FindFunctionId(name, &id)) << name << " is not registered";
    std::vector<RValue*> argv;
    for (const Value& a : args) argv.push_back(const_cast<RValue*>(&a.v));
    Value result;
    if (id >= 0) Code_CallBuiltin(nullptr, nullptr, result.v, (int)argv.size(), id, argv.data());
    return result;
}
inline Value Call(const char* name, std::initializer_list<Value> args = {}) { return Call(name, std::vector<Value>(args)); }

// The array literal [a, b, ...].
inline Value Array(std::initializer_list<Value> items) { return Call("@@NewTSLArray@@", items); }

// The fatal errors raised and the non-fatal reports made while it lives.
class Reports {
public:
    Reports() {
        current_ = this;
        previousRaise_ = Runtime_ErrorHook;
        previousReport_ = Library_ReportHook;
        Runtime_ErrorHook = [](const char* message, const char*) { current_->raised.push_back(message); };
        Library_ReportHook = [](const char* message) { current_->reported.push_back(message); };
    }
    ~Reports() {
        Runtime_ErrorHook = previousRaise_;
        Library_ReportHook = previousReport_;
        current_ = nullptr;
    }
    void Clear() {
        raised.clear();
        reported.clear();
    }
    std::vector<std::string> raised;
    std::vector<std::string> reported;

private:
    static inline Reports* current_ = nullptr;
    RuntimeErrorHook previousRaise_;
    LibraryReportHook previousReport_;
};

// Runs body once in the "C" locale and once in a UTF-8 locale (when the system has one), naming
// the locale in failures; the process locale is "C" again afterwards.
inline void InEachLocale(const std::function<void()>& body) {
    const char* names[] = {"C", "C.UTF-8", "C.utf8", "en_US.UTF-8"};
    bool utf8Done = false;
    for (const char* name : names) {
        bool isC = name[0] == 'C' && name[1] == 0;
        if (!isC && utf8Done) continue;
        if (!setlocale(LC_ALL, name)) continue;
        if (!isC) utf8Done = true;
        SCOPED_TRACE(std::string("locale ") + name);
        body();
    }
    setlocale(LC_ALL, "C");
}

// A real or a text, for tables of expected results.
struct Expect {
    bool isText;
    double number;
    std::string text;
    Expect(double d) : isText(false), number(d) {}
    Expect(int n) : isText(false), number(n) {}
    Expect(const char* t) : isText(true), number(0), text(t) {}
    Expect(const std::string& t) : isText(true), number(0), text(t) {}
};

inline ::testing::AssertionResult Matches(const Value& got, const Expect& want) {
    if (want.isText) {
        if (got.Kind() != VALUE_STRING) return ::testing::AssertionFailure() << "kind " << got.Kind() << ", not a string";
        if (got.Text() != want.text)
            return ::testing::AssertionFailure() << "text \"" << got.Text() << "\", expected \"" << want.text << "\"";
        return ::testing::AssertionSuccess();
    }
    if (got.Kind() != VALUE_REAL) return ::testing::AssertionFailure() << "kind " << got.Kind() << ", not a real";
    bool same = std::isnan(want.number) ? std::isnan(got.Real()) : got.Real() == want.number;
    if (!same) return ::testing::AssertionFailure() << "real " << got.Real() << ", expected " << want.number;
    return ::testing::AssertionSuccess();
}
