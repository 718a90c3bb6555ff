// What the debug console says while a piece of test code runs, and how often it says something.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace harness {

template <class F>
std::string CaptureConsole(F&& run) {
    ::testing::internal::CaptureStdout();
    run();
    return ::testing::internal::GetCapturedStdout();
}

inline int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// How many remote-call warnings running `run` gives; `text`, when given, gets all it printed.
template <class F>
int RpcWarnings(F&& run, std::string* text = nullptr) {
    std::string out = CaptureConsole(std::forward<F>(run));
    if (text) *text = out;
    return CountOf(out, "[RPC:Warn] ");
}

}  // namespace harness
