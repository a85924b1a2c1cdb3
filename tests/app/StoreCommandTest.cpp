/*
 * Runs storeSet, storeGet and storeList against a store file in a temporary folder and checks
 * their return codes and the exact text they put on two streams, one for results and one for
 * messages. Most tests write records straight through the store or through the fixture's set
 * helper, then read them back with list. A refused write must leave the result stream empty and
 * the store as it was.
 */
#include "app/StoreCommand.h"

#include "platform/store/Store.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

namespace tf {
namespace {
namespace fs = std::filesystem;

// Listed as false,true,true, yet get prints this text itself and set takes it unchanged.
const char* const kThreeRobots = "AAEAAAD/////AQAAAAAAAAAPAQAAAAMAAAABAAEBCw==";

class StoreCommandTest : public testing::Test {
  protected:
    void SetUp() override { store = Store::open(dir / "settings.db"); }
    // Runs before the members are destroyed, so the store is let go while its folder still exists.
    void TearDown() override { store.reset(); }
    // Both streams are emptied first, so a check after it sees the output of this call alone.
    int set(const std::string& key, const std::string& type, const std::string& value) {
        out.str("");
        err.str("");
        return storeSet(*store, key, type, value, out, err);
    }
    // Leaves the messages of the latest listing in err, and expects status 0 even for an empty
    // store or an undecodable record.
    std::string list() {
        std::ostringstream s;
        err.str("");
        EXPECT_EQ(storeList(*store, s, err), 0);
        return s.str();
    }

    // Members are initialised in declaration order: dir copies tmp's path, so tmp must stay above
    // it.
    testsupport::TempDir tmp{"triform-storecmd"};
    const fs::path dir = tmp.path;
    std::unique_ptr<Store> store;
    std::ostringstream out, err;
};

TEST_F(StoreCommandTest, ListShowsTypesAndTheDecodedLockList) {
    EXPECT_EQ(list(), "");
    EXPECT_EQ(err.str(), "nothing is saved yet in " + (dir / "settings.db").string() + "\n");
    store->setInt("Cash", 1500);
    store->setString("PlayerData", kThreeRobots);
    store->setFloat("timer", 2.5f);
    store->setString("note", "two\nlines\tand a tab\x1b[2J");
    // The order is by key, capitals first, not by time of writing: timer was saved before note.
    // Escaping tabs and newlines keeps each record on one line of three columns.
    EXPECT_EQ(list(), "Cash\tint\t1500\n"
                      "PlayerData\ttext\tfalse,true,true\n"
                      "note\ttext\ttwo\\nlines\\tand a tab\\x1b[2J\n"
                      "timer\tfloat\t2.5\n");
}

TEST_F(StoreCommandTest, ListShowsWhyARecordDoesNotDecode) {
    // The same record without its closing "==" padding.
    store->setString("PlayerData", "AAEAAAD/////AQAAAAAAAAAPAQAAAAMAAAABAAEBCw");
    EXPECT_EQ(
        list(),
        "PlayerData\ttext\tAAEAAAD/////AQAAAAAAAAAPAQAAAAMAAAABAAEBCw  (undecodable: invalid Base64)\n");
    store->setInt("PlayerData", 3);
    EXPECT_EQ(list(), "PlayerData\tint\t3  (undecodable: stored as int)\n");
}

TEST_F(StoreCommandTest, GetPrintsTheBareValue) {
    store->setString("PlayerData", kThreeRobots);
    store->setFloat("timer", 0.1f);
    std::ostringstream o, e;
    EXPECT_EQ(storeGet(*store, "PlayerData", o, e), 0);
    EXPECT_EQ(storeGet(*store, "timer", o, e), 0);
    EXPECT_EQ(o.str(), std::string(kThreeRobots) + "\n0.1\n");
    EXPECT_EQ(e.str(), "");
    // New streams, because o still holds the two values printed above.
    std::ostringstream o2, e2;
    EXPECT_NE(storeGet(*store, "Cash", o2, e2), 0);
    EXPECT_EQ(o2.str(), "");
    EXPECT_NE(e2.str().find("no key \"Cash\""), std::string::npos);
}

TEST_F(StoreCommandTest, SetWritesParsedValuesThatSurviveAReopen) {
    EXPECT_EQ(set("Cash", "int", "-2147483648"), 0);
    EXPECT_EQ(out.str(), "Cash\tint\t-2147483648\n");
    EXPECT_EQ(set("timer", "float", "1.50"), 0);
    EXPECT_EQ(out.str(), "timer\tfloat\t1.5\n");
    EXPECT_EQ(set("PlayerData", "text", kThreeRobots), 0);
    // The new store is opened before the old one is released; the checks below then read what
    // reached the file.
    store = Store::open(dir / "settings.db");
    EXPECT_EQ(store->getInt("Cash"), INT32_MIN);
    EXPECT_EQ(store->getFloat("timer"), 1.5f);
    EXPECT_EQ(store->getString("PlayerData"), kThreeRobots);
}

TEST_F(StoreCommandTest, BadSetIsRefusedAndWritesNothing) {
    store->setString("PlayerData", kThreeRobots);
    struct Case {
        const char *key, *type, *value, *message;
    };
    // The numeric limits are tried just outside: 2147483648 is INT32_MAX + 1, and 1e39 exceeds the
    // largest float, about 3.4e38.
    const Case cases[] = {
        {"Cash", "integer", "5", "unknown type \"integer\""},
        {"Cash", "int", "2147483648", "not a 32-bit integer"},
        {"Cash", "int", "12abc", "not a 32-bit integer"},
        {"Cash", "int", "", "not a 32-bit integer"},
        {"Cash", "int", " 5", "not a 32-bit integer"},
        {"Cash", "int", "1.0", "not a 32-bit integer"},
        {"timer", "float", "nan", "not a finite float"},
        {"timer", "float", "inf", "not a finite float"},
        {"timer", "float", "1e39", "outside the float range"},
        {"timer", "float", "-1e-46", "outside the float range"}, // too small to read back
        {"timer", "float", "1e-40", "outside the float range"},  // subnormal: would read back changed
        {"timer", "float", "2.5s", "is not a float"},
        {"timer", "float", "", "is not a float"},
        {"Cash\x1b[2J", "int", "\x1b[31m", "\"\\x1b[31m\" is not a 32-bit integer"},
        {"PlayerData", "text", "AAEAAAD/////AQAAAAAAAAAPAQAAAAMAAAABAAEBCx==", "not an ownership record"},
        {"PlayerData", "text", "", "not an ownership record (truncated"},
        {"PlayerData", "int", "0", "the ownership record is a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.type + " " + c.value);
        // Status 2 marks a refused argument; a store that cannot keep the value gives 1.
        EXPECT_EQ(set(c.key, c.type, c.value), 2);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    // One line left proves that the record survived and no Cash or timer key was added.
    EXPECT_EQ(list(), std::string("PlayerData\ttext\tfalse,true,true\n"));
}

TEST_F(StoreCommandTest, SetWithoutAFileSavesNothingAndSaysSo) {
    auto memory = Store::openInMemory();
    std::ostringstream o, e;
    EXPECT_EQ(storeSet(*memory, "Cash", "int", "5", o, e), 1);
    EXPECT_NE(e.str().find("nothing was saved"), std::string::npos);
    EXPECT_FALSE(memory->hasKey("Cash"));
}

} // namespace
} // namespace tf
