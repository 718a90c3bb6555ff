// What the debug console says while a piece of test code runs, and how often it says something.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

namespace harness {

// An assertion that fails inside the run prints its report to standard output too, which the
// capture swallows: each such failure is written again to standard error once the capture ends,
// so a failing check there still names its line and its values.
template <class F>
std::string CaptureConsole(F&& run) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const ::testing::TestResult* result = test ? test->result() : nullptr;
    const int before = result ? result->total_part_count() : 0;
    ::testing::internal::CaptureStdout();
    run();
    std::string said = ::testing::internal::GetCapturedStdout();
    for (int i = before; result && i < result->total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result->GetTestPartResult(i);
        if (part.failed())
            fprintf(stderr, "%s:%d: Failure (inside a console capture)\n%s\n", part.file_name() ? part.file_name() : "?",
                    part.line_number(), part.message());
    }
    return said;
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
