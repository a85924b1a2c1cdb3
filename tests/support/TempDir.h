#pragma once
// A fresh folder for one test, removed with everything in it when the test ends. When no
// folder can be made (a full disk, a missing temporary folder) the constructor throws, so the
// test fails at once with the reason instead of writing its files somewhere else.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace tf::testsupport {

struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& prefix = "triform-test") {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(tmpl.data())) {
            const int err = errno;
            throw std::runtime_error("cannot make a temporary folder " + tmpl + ": " + std::strerror(err));
        }
        path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

} // namespace tf::testsupport
