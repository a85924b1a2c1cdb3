/*
 * Checks a key-value store that keeps typed values in an SQLite file, through its public calls and
 * on a real file in a temporary folder. Where persistence matters, a test writes, lets the store
 * go and opens the same file again, so that what it reads must come from the disk. Others put a
 * second store, a forked child or a raw SQLite connection on the file to see how the store behaves
 * beside them. Failures are judged twice: by the returned value and by the lines a LogCapture
 * counted while it was in scope.
 */
#include "platform/store/Store.h"

#include "platform/core/Log.h"

#include "support/StoreFault.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

namespace tf {
namespace {
namespace fs = std::filesystem;

class StoreTest : public testing::Test {
  protected:
    // Must stay declared before the file path below: members are initialised in declaration order,
    // and the path is built from this folder.
    testsupport::TempDir dir{"triform-store"};
    fs::path file = dir.path / "settings.db";
};

TEST_F(StoreTest, AbsentKeysReadTheirDefaults) {
    auto store = Store::open(file);
    EXPECT_FALSE(store->inMemory());
    EXPECT_EQ(store->getInt("Cash"), 0);
    EXPECT_EQ(store->getFloat("timer"), 0.0f);
    EXPECT_EQ(store->getString("PlayerData"), "");
    // A getter gives 0 or an empty string for an absent key, which a stored 0 or blank text would
    // give as well. hasKey and typeOf are what tell the two apart.
    EXPECT_FALSE(store->hasKey("Cash"));
    EXPECT_FALSE(store->typeOf("Cash"));
    EXPECT_TRUE(store->list().empty());
}

// Keys are bound, never spliced into SQL: quotes and SQL text are just characters.
TEST_F(StoreTest, ValuesRoundTripAcrossReopen) {
    // The smallest positive float, which turns into 0 if denormals are flushed or the value is
    // rounded on its way through the file.
    const float tiny = std::numeric_limits<float>::denorm_min();
    // The length is given because building a string from the bare literal would stop at the NUL
    // and keep just the "a".
    const std::string nul("a\0b", 3);
    const std::string big(100000, 'x');
    {
        // This store lives in its own block, so it is gone before the file is opened again and
        // cannot answer the reads below.
        auto store = Store::open(file);
        EXPECT_TRUE(store->setInt("min", INT32_MIN));
        EXPECT_TRUE(store->setInt("max", INT32_MAX));
        EXPECT_TRUE(store->setInt("'; DROP TABLE settings; --", 7));
        EXPECT_TRUE(store->setFloat("timer", 0.1f));
        EXPECT_TRUE(store->setFloat("tiny", tiny));
        EXPECT_TRUE(store->setFloat("inf", std::numeric_limits<float>::infinity()));
        EXPECT_TRUE(store->setString("", "empty key"));
        EXPECT_TRUE(store->setString("nul", nul));
        EXPECT_TRUE(store->setString("big", big));
        // The literal is cut in two because a hex escape takes every hex digit that follows:
        // joined up, the "b" of "bot" would become part of the escape.
        EXPECT_TRUE(store->setString("utf8", "r\xC3\xB6"
                                             "bot"));
        EXPECT_TRUE(store->setString("blank", ""));
    }
    auto store = Store::open(file);
    EXPECT_EQ(store->getInt("min"), INT32_MIN);
    EXPECT_EQ(store->getInt("max"), INT32_MAX);
    EXPECT_EQ(store->getInt("'; DROP TABLE settings; --"), 7);
    EXPECT_EQ(store->getFloat("timer"), 0.1f);
    EXPECT_EQ(store->getFloat("tiny"), tiny);
    EXPECT_EQ(store->getFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(store->getString(""), "empty key");
    EXPECT_EQ(store->getString("nul"), nul);
    EXPECT_EQ(store->getString("big"), big);
    EXPECT_EQ(store->getString("utf8"), "r\xC3\xB6"
                                        "bot");
    // getString would return "" for a missing key too, so the blank value is checked by its
    // presence and its type.
    EXPECT_TRUE(store->hasKey("blank"));
    EXPECT_EQ(store->typeOf("blank"), StoreType::Text);
    EXPECT_EQ(store->typeOf("timer"), StoreType::Float);
    EXPECT_EQ(store->typeOf("max"), StoreType::Int);
}

// A child writes and dies without closing anything: what the setters returned must be on disk.
TEST_F(StoreTest, EachWriteIsOnDiskWhenTheCallReturns) {
    // The fork comes before any store is opened here, as an SQLite connection must not be carried
    // into a child process.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = Store::open(file);
        // The setters are chained, so the first refusal ends the run of writes and the exit code
        // is 0 just when all four reported success. The child reports by exit code because a
        // failed expectation in it would not reach the parent's results.
        bool ok = store->setInt("Cash", 1500) && store->setInt("currentLevel", 3) &&
                  store->setString("PlayerData", "AAEAAAD/////AQAAAAAAAAAPAQAAAAMAAAABAAEBCw==") &&
                  store->setFloat("timer", 12.5f);
        // _Exit skips destructors and exit handlers, so the store gets no chance to flush or
        // close.
        std::_Exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code means something only if the child exited by itself; one ended by a signal
    // fails here instead.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    LogCapture log;
    auto store = Store::open(file);
    EXPECT_EQ(store->getInt("Cash"), 1500);
    EXPECT_EQ(store->getInt("currentLevel"), 3);
    EXPECT_EQ(store->getString("PlayerData"), "AAEAAAD/////AQAAAAAAAAAPAQAAAAMAAAABAAEBCw==");
    EXPECT_EQ(store->getFloat("timer"), 12.5f);
    // Finding a file that was left open by a dead process is a normal start and must not be
    // reported.
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 0);
}

TEST_F(StoreTest, SecondConnectionSeesEveryWriteAtOnce) {
    auto writer = Store::open(file);
    // Opened before the writes, so values loaded once at opening could not pass: the reads must
    // give 100, 200 and 300 in turn.
    auto reader = Store::open(file);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(writer->setInt("Cash", i * 100));
        EXPECT_EQ(reader->getInt("Cash"), i * 100);
    }
}

TEST_F(StoreTest, WrongTypeReadGivesTheAbsentValueAndOneWarning) {
    auto store = Store::open(file);
    store->setFloat("timer", 2.5f);
    store->setInt("Cash", 40);
    LogCapture log;
    EXPECT_EQ(store->getInt("timer"), 0);
    EXPECT_EQ(store->getInt("timer"), 0); // read every frame: still one line
    EXPECT_EQ(store->getString("Cash"), "");
    EXPECT_EQ(log.count("\"timer\" is stored as float but read as int"), 1);
    EXPECT_EQ(log.count("\"Cash\" is stored as int but read as text"), 1);
    // Three misreads give two lines, one for each key.
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 2);
    // The stored value is untouched.
    EXPECT_EQ(store->getFloat("timer"), 2.5f);
    EXPECT_EQ(store->typeOf("timer"), StoreType::Float);
    // A write re-arms the warning.
    store->setFloat("timer", 3.0f);
    EXPECT_EQ(store->getInt("timer"), 0);
    // The capture still holds the first line, so the re-armed warning brings the count from 1 to
    // 2.
    EXPECT_EQ(log.count("\"timer\" is stored as float but read as int"), 2);
}

TEST_F(StoreTest, WritingAnotherTypeReplacesTheValue) {
    auto store = Store::open(file);
    store->setInt("Music", 1);
    store->setString("Music", "on");
    EXPECT_EQ(store->typeOf("Music"), StoreType::Text);
    EXPECT_EQ(store->getString("Music"), "on");
    // One entry shows that the text took the place of the int instead of being stored beside it
    // under the same key.
    ASSERT_EQ(store->list().size(), 1u);
}

TEST_F(StoreTest, ListIsSortedAndShowsValuesAsText) {
    auto store = Store::open(file);
    store->setString("b", "text");
    store->setFloat("a", 0.1f);
    store->setInt("C", -5);
    auto entries = store->list();
    ASSERT_EQ(entries.size(), 3u);
    // The order is by byte value, not alphabetical without regard to case: "C" is 67 and "a" is
    // 97, so the capital comes first.
    EXPECT_EQ(entries[0].key, "C");
    EXPECT_EQ(entries[0].type, StoreType::Int);
    EXPECT_EQ(entries[0].value, "-5");
    EXPECT_EQ(entries[1].key, "a");
    EXPECT_EQ(entries[1].value, "0.1"); // shortest text that reads back as the same float
    EXPECT_EQ(entries[2].value, "text");
    EXPECT_STREQ(storeTypeName(StoreType::Float), "float");
}

TEST_F(StoreTest, NanIsRefusedAndTheOldValueKept) {
    auto store = Store::open(file);
    store->setFloat("timer", 4.0f);
    LogCapture log;
    EXPECT_FALSE(store->setFloat("timer", std::nanf("")));
    EXPECT_EQ(log.count("\"timer\""), 1);
    EXPECT_EQ(store->getFloat("timer"), 4.0f);
}

// A save of several keys is one transaction: a write refused midway (by the disk, or a NaN
// caught before anything is written) leaves every key as it was, across a reopen too.
TEST_F(StoreTest, SeveralKeysAreSavedTogetherOrNotAtAll) {
    // Each row is one attempt to save the same three keys, with the fault to provoke and whether
    // the save should succeed.
    struct Case {
        const char* refused; // the key whose write the file refuses, or none
        float timer;
        bool saved;
    } cases[] = {
        {nullptr, 2.5f, true},
        {"PlayerData", 2.5f, false}, // the second of three writes fails
        {"timer", 2.5f, false},      // the last one
        {nullptr, std::nanf(""), false},
    };
    for (const Case& c : cases) {
        // A NaN is the one float that differs from itself, so comparing the timer with itself
        // picks the label: 2.5 gives "no fault", the last row "NaN".
        const std::string what = c.refused ? c.refused : c.timer == c.timer ? "no fault" : "NaN";
        // Every case starts from an empty folder, so neither values nor a refusal set up by the
        // case before can carry over. The previous stores have gone out of scope by now.
        fs::remove_all(dir.path);
        fs::create_directories(dir.path);
        {
            auto store = Store::open(file);
            store->setDurableKeys({"Cash", "PlayerData"});
            ASSERT_TRUE(store->setInt("Cash", 900) && store->setString("PlayerData", "old"));
            // Set up after the old values are in, or the setup writes themselves could be refused.
            if (c.refused) testsupport::refuseWritesOf(file, c.refused);
            LogCapture log;
            // With "PlayerData" refused, the 400 for "Cash" must be undone as well, and the
            // reopened file must still say 900 and "old".
            EXPECT_EQ(store->setMany({{"Cash", 400}, {"PlayerData", std::string("new")}, {"timer", c.timer}}),
                      c.saved)
                << what;
            EXPECT_EQ(log.countAtLeast(LogLevel::Error) > 0, !c.saved) << what;
            // A transaction left open by the failed save would show here, or below, where this 3
            // must be found after the reopen.
            EXPECT_TRUE(store->setInt("lives", 3)) << what << ": the store goes on working";
        }
        auto store = Store::open(file);
        EXPECT_EQ(store->getInt("Cash"), c.saved ? 400 : 900) << what;
        EXPECT_EQ(store->getString("PlayerData"), c.saved ? "new" : "old") << what;
        EXPECT_EQ(store->hasKey("timer"), c.saved) << what;
        EXPECT_EQ(store->getInt("lives"), 3) << what;
    }
}

// Another program holding the write lock makes the write fail: logged, false, and the
// store works again once the lock is gone.
TEST_F(StoreTest, FailedWriteReturnsFalseAndLogs) {
    auto store = Store::open(file);
    ASSERT_TRUE(store->setInt("Cash", 1));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would wait for its first write
    // and leave the store free to write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        EXPECT_FALSE(store->setInt("Cash", 2));
        EXPECT_EQ(log.count("writing \"Cash\" failed"), 1);
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The refused 2 left no trace: the value is still 1, and the next write goes through without
    // reopening the store.
    EXPECT_EQ(store->getInt("Cash"), 1);
    EXPECT_TRUE(store->setInt("Cash", 3));
    EXPECT_EQ(store->getInt("Cash"), 3);
}

TEST_F(StoreTest, UncreatableFileFallsBackToMemory) {
    LogCapture log;
    auto store = Store::open(dir.path / "missing" / "settings.db");
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->inMemory());
    EXPECT_EQ(log.countAtLeast(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("nothing will be saved"));
    // In memory the setters still return true, so a caller that needs to know whether progress is
    // kept must ask inMemory().
    EXPECT_TRUE(store->setInt("Cash", 9));
    EXPECT_EQ(store->getInt("Cash"), 9);
    // Opening does not create the missing parent folder, which is why this path cannot be used.
    EXPECT_FALSE(fs::exists(dir.path / "missing"));
}

} // namespace
} // namespace tf
