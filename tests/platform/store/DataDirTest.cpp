/*
 * Checks how the data folder is chosen and made: an explicit override first, then XDG_DATA_HOME,
 * then HOME, with an error when none of them gives a usable path. The tests steer resolveDataDir()
 * through real environment variables, which EnvVar restores at the end of its scope, and work
 * inside a temporary folder. They also check the permissions of newly made folders and the message
 * given when a file blocks the path.
 */
#include "platform/store/DataDir.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tf {
namespace {
namespace fs = std::filesystem;

/// Sets or clears an environment variable for one test and puts the old value back.
class EnvVar {
  public:
    // The old value is copied into a string before the change, because the pointer from getenv may
    // not survive setenv. A null `value` unsets the variable, which differs from setting it to "".
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvVar() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

class DataDirTest : public testing::Test {
  protected:
    // Permission bits only, without the file type. A path that cannot be read gives 0, as the
    // struct starts zeroed.
    static unsigned mode(const fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 07777;
    }
    testsupport::TempDir tmp{"triform-datadir"};
    // Declared after `tmp`, whose path it copies when the fixture is built.
    const fs::path root = tmp.path;
};

TEST_F(DataDirTest, ResolutionOrder) {
    // The cases hold bare pointers into these strings, so they must live as long as the table.
    std::string xdg = (root / "xdg").string(), home = (root / "home").string();
    struct Case {
        const char* name;
        std::optional<fs::path> override;
        const char* xdg;
        const char* home;
        fs::path expected; // empty: an error
    };
    // An empty or relative XDG_DATA_HOME falls through to HOME, but an empty override is an error
    // even though both variables are good.
    const Case cases[] = {
        {"override wins", root / "given", xdg.c_str(), home.c_str(), root / "given"},
        {"xdg next", std::nullopt, xdg.c_str(), home.c_str(), root / "xdg" / "triform"},
        {"empty xdg ignored", std::nullopt, "", home.c_str(), root / "home" / ".local/share/triform"},
        {"relative xdg ignored", std::nullopt, "rel/data", home.c_str(),
         root / "home" / ".local/share/triform"},
        {"unset xdg", std::nullopt, nullptr, home.c_str(), root / "home" / ".local/share/triform"},
        {"no home", std::nullopt, nullptr, nullptr, {}},
        {"relative home", std::nullopt, nullptr, "somewhere", {}},
        {"empty override", fs::path(), xdg.c_str(), home.c_str(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so one case's settings are undone before the next begins.
        EnvVar x("XDG_DATA_HOME", c.xdg), h("HOME", c.home);
        DataDirResult r = resolveDataDir(c.override);
        if (c.expected.empty()) {
            EXPECT_FALSE(r.ok());
            EXPECT_FALSE(r.error.empty());
            EXPECT_TRUE(r.path.empty());
        } else {
            EXPECT_TRUE(r.ok()) << r.error;
            EXPECT_EQ(r.path, c.expected);
            EXPECT_TRUE(fs::is_directory(c.expected));
        }
    }
}

TEST_F(DataDirTest, MissingFoldersAreOwnerOnly) {
    ::chmod(root.c_str(), 0755);
    EnvVar x("XDG_DATA_HOME", (root / "a" / "b").c_str());
    // A umask of 0022 would turn an ordinary 0777 request into 0755, so finding 0700 proves the
    // narrower mode was asked for. The caller's umask is put back before any assertion can leave
    // the test.
    mode_t old = ::umask(0022);
    DataDirResult r = resolveDataDir(std::nullopt);
    ::umask(old);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.path, root / "a" / "b" / "triform");
    for (const fs::path& p : {root / "a", root / "a" / "b", r.path})
        EXPECT_EQ(mode(p), 0700u) << p;
    EXPECT_EQ(mode(root), 0755u); // what already existed is not touched
    // Found again, not re-made.
    EXPECT_EQ(resolveDataDir(std::nullopt).path, r.path);
}

TEST_F(DataDirTest, FileInTheWayIsAnError) {
    std::ofstream(root / "blocker") << "x";
    DataDirResult r = resolveDataDir(root / "blocker" / "data");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("blocker"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("not a folder"), std::string::npos) << r.error;
}

} // namespace
} // namespace tf
