// Reading what the builtins report: non-fatal runtime errors and console lines both reach the
// standard output, so a call's reports are read from it in order.
#pragma once
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

namespace builtin_test {

// The standard output written while fn runs.
template <class F>
std::string Captured(F fn) {
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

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

}  // namespace builtin_test
