// Reading what the builtins report: non-fatal runtime errors and console lines both reach the
// standard output, so a call's reports are read from it in order; the reports a call makes are
// announced to the harness first.
#pragma once
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "harness/game_harness.h"

namespace builtin_test {

// The standard output written while fn runs.
template <class F>
std::string Captured(F fn) {
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

// Runs fn with the reports it must make announced to the harness (by their messages, in order)
// and checks that they are printed in that order; a report it does not make, or one more, fails
// the test when the harness finishes.
template <class F>
void ExpectReports(GameHarness& harness, std::initializer_list<const char*> messages, F fn);

// Whether each text appears, each after the one before.
inline bool InOrder(const std::string& text, std::initializer_list<const char*> parts) {
    size_t at = 0;
    for (const char* p : parts) {
        size_t found = text.find(p, at);
        if (found == std::string::npos) return false;
        at = found + 1;
    }
    return true;
}

// How often a text appears.
inline int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

template <class F>
void ExpectReports(GameHarness& harness, std::initializer_list<const char*> messages, F fn) {
    for (const char* m : messages) harness.ExpectError(m);
    std::string printed = Captured(fn);
    EXPECT_TRUE(InOrder(printed, messages)) << printed;
}

}  // namespace builtin_test
