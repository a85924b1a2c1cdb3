#pragma once
// Runs the game's command line in this process and keeps what it printed.
#include "app/App.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tf::testsupport {

struct AppRun {
    int code = -1;
    std::string out, err; // what it printed to stdout and to stderr

    /// The `length` characters printed right after the first `prefix` ("" when none).
    std::string after(const std::string& prefix, size_t length = std::string::npos) const {
        size_t at = out.find(prefix);
        return at == std::string::npos ? std::string() : out.substr(at + prefix.size(), length);
    }
};

inline AppRun runGame(std::vector<std::string> args) {
    args.insert(args.begin(), "triform");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    AppRun run;
    run.code = runApp(int(argv.size()), argv.data());
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

} // namespace tf::testsupport
