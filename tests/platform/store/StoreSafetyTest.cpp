// The store never loses what the player saved: not to a kill while a damaged file is moved
// aside, not to a file it merely could not write.
#include "platform/store/Store.h"
#include "platform/store/StoreFile.h"

#include "platform/core/Log.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

namespace tf {
namespace {
namespace fs = std::filesystem;

const std::vector<std::string> kCommits = {"k0", "k1", "k2", "k3", "k4"};

/// A store the checks refuse (its table lacks the type column) whose last commits are still
/// in its write-ahead log only.
void makeDamagedStoreWithCommitsInItsLog(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
                 " PRAGMA wal_checkpoint",
                 nullptr, nullptr, nullptr);
    for (const std::string& k : kCommits)
        sqlite3_exec(db, ("INSERT INTO settings VALUES ('" + k + "', 1)").c_str(), nullptr, nullptr,
                     nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    ASSERT_TRUE(fs::exists(file.string() + "-wal"));
}

/// The keys a database holds, read together with its own log.
std::vector<std::string> keysIn(const fs::path& file) {
    std::vector<std::string> keys;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key FROM settings ORDER BY key", -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return keys;
}

/// Main files moved aside (their journal files share the name plus a suffix).
std::vector<fs::path> mainFilesAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("settings.db.corrupt-", 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm") &&
            !name.ends_with("-journal"))
            out.push_back(e.path());
    }
    return out;
}

TEST(StoreMoveAside, AKillAtAnyStepOfTheMoveLosesNoCommit) {
    int steps = 0;
    for (int killAt = 0;; ++killAt) {
        SCOPED_TRACE("killed before step " + std::to_string(killAt));
        testsupport::TempDir dir("triform-kill");
        fs::path file = dir.path / "settings.db";
        makeDamagedStoreWithCommitsInItsLog(file);
        if (HasFatalFailure()) return;
        bool killed = false;
        setMoveAsideHook([&](int step) {
            killed = killed || step == killAt;
            return !killed;
        });
        {
            LogCapture quiet;
            Store::open(file); // dies in the middle of the move
        }
        setMoveAsideHook(nullptr);

        // The next start finishes the job; some set aside holds every commit with its log.
        LogCapture log;
        auto store = Store::open(file);
        EXPECT_FALSE(store->inMemory());
        EXPECT_TRUE(store->list().empty());
        bool whole = false;
        for (const fs::path& aside : mainFilesAside(dir.path))
            whole = whole || keysIn(aside) == kCommits;
        EXPECT_TRUE(whole) << "no set moved aside holds every commit";
        if (!killed) break;
        ++steps;
    }
    EXPECT_GE(steps, 4) << "each journal file and the main file are steps of their own";
}

TEST(StoreNotDamaged, AFolderWhereAJournalFileGoesIsNeverMovedAndReadsAreServed) {
    for (const char* side : {"-shm", "-wal"}) {
        SCOPED_TRACE(side);
        testsupport::TempDir dir("triform-ro");
        fs::path file = dir.path / "settings.db";
        Store::open(file)->setInt("Cash", 700);
        fs::create_directory(file.string() + side);
        LogCapture log;
        auto store = Store::open(file);
        EXPECT_FALSE(store->inMemory());
        EXPECT_TRUE(store->readOnly());
        EXPECT_EQ(store->getInt("Cash"), 700);
        EXPECT_FALSE(store->setInt("Cash", 800));
        EXPECT_FALSE(store->setInt("lives", 1));
        EXPECT_EQ(store->getInt("Cash"), 700);
        EXPECT_TRUE(mainFilesAside(dir.path).empty());
        EXPECT_TRUE(fs::is_directory(file.string() + side));
        EXPECT_EQ(log.count("progress cannot be saved this run"), 1);
        EXPECT_EQ(log.count("cannot save \"Cash\""), 1) << "one refusal line, not one per write";
        EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 2);
    }
}

/// Root reads and writes whatever the permissions say: these cases need another user.
bool permissionsApply() {
    return ::geteuid() != 0;
}

TEST(StoreNotDamaged, AFileWeMayNotReadIsRefusedAndLeftInPlace) {
    if (!permissionsApply()) GTEST_SKIP() << "running as root: permissions do not stop it";
    testsupport::TempDir dir("triform-perm");
    fs::path file = dir.path / "settings.db";
    Store::open(file)->setInt("Cash", 700);
    ::chmod(file.c_str(), 0);
    LogCapture log;
    auto store = Store::open(file);
    EXPECT_TRUE(store->inMemory());
    EXPECT_TRUE(mainFilesAside(dir.path).empty());
    EXPECT_EQ(log.count("cannot use " + file.string()), 1);
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(Store::open(file)->getInt("Cash"), 700);
}

TEST(StoreNotDamaged, AReadOnlyFolderStillShowsTheSavedProgress) {
    if (!permissionsApply()) GTEST_SKIP() << "running as root: permissions do not stop it";
    testsupport::TempDir dir("triform-rodir");
    fs::path file = dir.path / "settings.db";
    Store::open(file)->setInt("Cash", 700);
    ::chmod(dir.path.c_str(), 0500);
    LogCapture log;
    auto store = Store::open(file);
    EXPECT_TRUE(store->readOnly());
    EXPECT_EQ(store->getInt("Cash"), 700);
    EXPECT_FALSE(store->setInt("Cash", 1));
    EXPECT_EQ(log.count("progress cannot be saved this run"), 1);
    ::chmod(dir.path.c_str(), 0700);
    EXPECT_TRUE(mainFilesAside(dir.path).empty());
}

TEST(StoreNotDamaged, OnlyAMalformedFileCountsAsDamage) {
    // What SQLite reports when it reads a file it cannot make sense of...
    for (int code : {SQLITE_CORRUPT, SQLITE_NOTADB, SQLITE_CORRUPT_INDEX, SQLITE_CORRUPT_VTAB})
        EXPECT_EQ(classifyStoreError(code), StoreFault::Damaged) << sqlite3_errstr(code);
    // ...and what it reports about everything around the file: permissions, locks, a full disk,
    // a missing folder, a journal it cannot open. None of these may move the player's file.
    for (int code : {SQLITE_CANTOPEN, SQLITE_PERM, SQLITE_READONLY, SQLITE_READONLY_DIRECTORY,
                     SQLITE_READONLY_RECOVERY, SQLITE_IOERR, SQLITE_IOERR_SHMOPEN, SQLITE_IOERR_READ,
                     SQLITE_AUTH, SQLITE_BUSY, SQLITE_LOCKED, SQLITE_FULL, SQLITE_NOMEM, SQLITE_CANTOPEN_ISDIR})
        EXPECT_EQ(classifyStoreError(code), StoreFault::Failed) << sqlite3_errstr(code);
}

} // namespace
} // namespace tf
