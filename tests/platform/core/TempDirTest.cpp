// The tests' temporary folders: made fresh, removed afterwards, and never silently replaced
// by the working folder (which is the source tree) when none can be made.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tf {
namespace {

namespace fs = std::filesystem;

TEST(TempDirTest, AFolderIsMadeAndRemovedAndOneThatCannotBeMadeFailsWithTheReason) {
    fs::path made;
    {
        testsupport::TempDir dir("triform-tempdir");
        made = dir.path;
        ASSERT_TRUE(fs::is_directory(made));
        EXPECT_TRUE(made.is_absolute());
        std::ofstream(made / "file") << "x";
    }
    EXPECT_FALSE(fs::exists(made));

    try {
        testsupport::TempDir dir("no-such-folder/triform-tempdir");
        FAIL() << "made " << dir.path;
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no-such-folder/triform-tempdir-"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists("no-such-folder"));
}

} // namespace
} // namespace tf
