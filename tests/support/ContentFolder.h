#pragma once
// A content folder written by a test (project settings and scene files) and a game host on
// it, so that the scene loads a test triggers really happen.
#include "app/GameHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tf::testsupport {

/// Writes project.json and the files (relative path, text) under `dir`, then builds a host on
/// it with the given advert behaviour. A failure fails the test and returns null.
inline std::unique_ptr<GameHost> hostOnContent(const std::filesystem::path& dir, const std::string& project,
                                               const std::vector<std::pair<std::string, std::string>>& files,
                                               Store* store, const std::string& ads = "fill") {
    std::ofstream(dir / "project.json") << project;
    for (auto& [name, text] : files) {
        std::filesystem::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
    }
    std::string error;
    HostConfig config;
    config.contentDir = dir;
    config.ads = ads;
    auto host = GameHost::create(config, store, error);
    EXPECT_TRUE(host) << error;
    return host;
}

} // namespace tf::testsupport
