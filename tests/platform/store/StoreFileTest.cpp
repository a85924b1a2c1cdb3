// What the store does with a file it cannot use: moves it aside, keeps its bytes, starts afresh.
#include "platform/store/Store.h"

#include "platform/core/Log.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace tf {
namespace {
namespace fs = std::filesystem;

// A missing file reads as an empty string, the same as an empty one.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, so the file is written out and closed before the function returns.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Goes to SQLite directly, past the store's own checks, to plant tables and rows the store would
// not write. It returns void because the ASSERT macros need that.
void rawSql(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

/// settings.db.corrupt-YYYYMMDD-HHMMSS, maybe followed by -N.
bool isAsideName(const std::string& name) {
    // What follows the prefix is eight digits, a dash and six digits, 15 characters in all. A
    // second dash at index 15 counts only if more follows: a tail of "-2" passes, while a lone "-"
    // fails. "-wal" fails at the "w", which is how journal files are left out.
    const std::string prefix = "settings.db.corrupt-";
    if (name.rfind(prefix, 0) != 0) return false;
    std::string rest = name.substr(prefix.size());
    if (rest.size() < 15 || rest[8] != '-') return false;
    for (size_t i = 0; i < rest.size(); ++i) {
        bool digit = std::isdigit(static_cast<unsigned char>(rest[i])) != 0;
        if (i == 8 || (i == 15 && rest.size() > 16)) {
            if (rest[i] != '-') return false;
        } else if (!digit) {
            return false;
        }
    }
    return true;
}

/// The moved-aside store files in `dir` (journal files not counted).
std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (isAsideName(e.path().filename().string())) out.push_back(e.path());
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// `make` gets a path where nothing exists yet and leaves an unusable file there, in some cases
// with a log beside it.
struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
};

const BadFile kBadFiles[] = {
    {"not a database",
     [](const fs::path& f) { writeBytes(f, std::string(3000, 'z') + "not a settings store"); }},
    {"a few bytes", [](const fs::path& f) { writeBytes(f, "SQLite"); }},
    {"damaged page",
     [](const fs::path& f) {
         {
             // The inner scope closes the store before its file is read and damaged. The 300
             // values of 100 bytes make the file large enough for the range overwritten below.
             auto store = Store::open(f);
             for (int i = 0; i < 300; ++i)
                 store->setString("key" + std::to_string(i), std::string(100, 'v'));
         }
         std::string bytes = readBytes(f);
         ASSERT_GT(bytes.size(), 8192u);
         // The first 4096 bytes stay intact, so the file still has a valid SQLite header and the
         // damage lies further in. At SQLite's default page size this is the whole second page.
         for (size_t i = 4096; i < 8192; ++i)
             bytes[i] = static_cast<char>(0xA5);
         writeBytes(f, bytes);
     }},
    {"someone else's table",
     [](const fs::path& f) {
         // The table has the store's name but other columns, so checking that it exists is not
         // enough.
         rawSql(f, "CREATE TABLE settings (a, b); INSERT INTO settings VALUES (1, 2)");
     }},
    // Its last change still sits in the write-ahead log: opening must not fold it into the file.
    {"someone else's table in a log",
     [](const fs::path& f) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
         sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE scores (a)", nullptr, nullptr, nullptr);
         sqlite3_exec(db, "INSERT INTO scores VALUES (1)", nullptr, nullptr, nullptr);
         // Normally the last connection to close folds the log into the database and deletes it.
         // This setting keeps the log, and the check below makes sure it is there.
         sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
         sqlite3_close(db);
         ASSERT_TRUE(fs::exists(f.string() + "-wal"));
     }},
    {"with a write-ahead log",
     [](const fs::path& f) {
         writeBytes(f, std::string(600, '#'));
         writeBytes(f.string() + "-wal", std::string(100, 'w'));
     }},
};

class StoreFileTest : public testing::TestWithParam<BadFile> {
  protected:
    testsupport::TempDir dir{"triform-storefile"};
    fs::path file = dir.path / "settings.db";
};

TEST_P(StoreFileTest, UnusableFileIsMovedAsideWithItsBytes) {
    GetParam().make(file);
    // An ASSERT inside `make` ends only that function, so the test has to stop itself here.
    if (HasFatalFailure()) return;
    // Both files are read before the open, which is what moves them.
    std::string original = readBytes(file);
    bool hadWal = fs::exists(file.string() + "-wal");
    std::string originalWal = hadWal ? readBytes(file.string() + "-wal") : "";

    // Capturing starts after `make`, as one of the cases opens a store of its own and its lines
    // must not be counted.
    LogCapture log;
    auto store = Store::open(file);
    ASSERT_FALSE(store->inMemory());
    EXPECT_EQ(store->list().size(), 0u);
    auto aside = asideFiles(dir.path);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), original);
    if (hadWal) {
        EXPECT_EQ(readBytes(aside[0].string() + "-wal"), originalWal);
    }
    // Exactly one line, naming both files.
    ASSERT_EQ(log.countAtLeast(LogLevel::Warning), 1);
    EXPECT_EQ(log.entries()[0].text.find('\n'), std::string::npos);
    EXPECT_EQ(log.count(file.string() + " cannot be used"), 1);
    EXPECT_EQ(log.count("moved it aside to " + aside[0].string()), 1);

    // The fresh store is a real one.
    ASSERT_TRUE(store->setInt("Cash", 500));
    // Closing first means the value read below comes from the file and not from a store still
    // open.
    store.reset();
    LogCapture again;
    EXPECT_EQ(Store::open(file)->getInt("Cash"), 500);
    EXPECT_EQ(again.countAtLeast(LogLevel::Warning), 0);
    EXPECT_EQ(asideFiles(dir.path).size(), 1u);
}

// Test names may hold only letters, digits and underscores, so "someone else's table" becomes
// "someone_else_s_table". The names must still differ from each other after that.
INSTANTIATE_TEST_SUITE_P(BadFiles, StoreFileTest, testing::ValuesIn(kBadFiles), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

class StoreFileCases : public testing::Test {
  protected:
    testsupport::TempDir dir{"triform-storefile"};
    fs::path file = dir.path / "settings.db";
};

TEST_F(StoreFileCases, FolderInPlaceOfTheFileIsRefusedAndLeftAlone) {
    // Unlike an unusable file, a folder is not moved aside: the store works in memory and the
    // folder keeps its contents.
    fs::create_directory(file);
    writeBytes(file / "keep.txt", "mine");
    LogCapture log;
    auto store = Store::open(file);
    EXPECT_TRUE(store->inMemory());
    EXPECT_EQ(readBytes(file / "keep.txt"), "mine");
    EXPECT_TRUE(asideFiles(dir.path).empty());
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 1);
    EXPECT_EQ(log.count(file.string() + " is a folder, not a settings file"), 1);
}

TEST_F(StoreFileCases, ARowThatDoesNotFitItsTypeReadsAsAbsentAndTheFileIsKept) {
    {
        auto store = Store::open(file);
        store->setInt("lives", 3);
        store->setString("PlayerData", "abc");
    }
    // The columns are key, type and value. One row has a known type with text in place of a
    // number, the other a type name that is refused even though its value is a number.
    rawSql(file, "INSERT INTO settings VALUES ('Cash', 'int', 'lots'), ('Music', 'bool', 1)");
    LogCapture log;
    auto store = Store::open(file);
    EXPECT_TRUE(asideFiles(dir.path).empty());
    EXPECT_EQ(store->getInt("lives"), 3);
    EXPECT_EQ(store->getString("PlayerData"), "abc");
    // A hundred failed reads, yet only two warnings in the log: one for each key.
    for (int i = 0; i < 50; ++i) { // read every frame: still one warning each
        EXPECT_EQ(store->getInt("Cash"), 0);
        EXPECT_EQ(store->getFloat("Music"), 0.0f);
    }
    EXPECT_FALSE(store->hasKey("Cash"));
    // The list counts just the two good rows, in line with hasKey(). A later setInt() on the bad
    // key replaces its row.
    EXPECT_EQ(store->list().size(), 2u);
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 2);
    EXPECT_EQ(log.count("\"Cash\" is marked \"int\" but holds a value of type text"), 1);
    EXPECT_EQ(log.count("\"Music\" is marked \"bool\""), 1);
    ASSERT_TRUE(store->setInt("Cash", 20));
    EXPECT_EQ(store->getInt("Cash"), 20);
}

TEST_F(StoreFileCases, SecondCorruptFileGetsItsOwnName) {
    writeBytes(file, std::string(700, '1'));
    // The returned store is dropped at once, so it is closed again before the new file left in its
    // place is overwritten.
    Store::open(file);
    writeBytes(file, std::string(700, '2'));
    Store::open(file);
    auto aside = asideFiles(dir.path);
    // Both moves may fall within the same second and so get the same time stamp; the second must
    // then take a numbered name and not replace the first.
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(readBytes(aside[0]), readBytes(aside[1]));
}

TEST_F(StoreFileCases, EmptyFileIsJustANewStore) {
    // SQLite takes a file of zero length as an empty database, unlike the few stray bytes among
    // the bad files, so nothing is moved and nothing is logged.
    writeBytes(file, "");
    LogCapture log;
    auto store = Store::open(file);
    EXPECT_TRUE(store->setInt("lives", 3));
    EXPECT_EQ(store->getInt("lives"), 3);
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 0);
    EXPECT_TRUE(asideFiles(dir.path).empty());
}

} // namespace
} // namespace tf
