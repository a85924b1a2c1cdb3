// Only the keys the game declares durable wait for the disk: the syncs SQLite asks of the
// file system are counted under it.
#include "platform/store/Store.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <atomic>
#include <utility>

namespace tf {
namespace {

std::atomic<int> g_syncs{0};
sqlite3_vfs* g_base = nullptr;
// Database, journal and log files each have a method table of their own.
constexpr int kTables = 4;
const sqlite3_io_methods* g_baseMethods[kTables] = {};
sqlite3_io_methods g_methods[kTables] = {};

template <int I> int countingSync(sqlite3_file* file, int flags) {
    ++g_syncs;
    return g_baseMethods[I]->xSync(file, flags);
}
template <int... I> constexpr auto syncsFor(std::integer_sequence<int, I...>) {
    return std::array<int (*)(sqlite3_file*, int), kTables>{&countingSync<I>...};
}
constexpr auto kCountingSyncs = syncsFor(std::make_integer_sequence<int, kTables>{});

/// Makes the default file system one that counts syncs: its files are the base system's,
/// with method tables whose only change is a counting xSync.
void installCountingVfs() {
    static sqlite3_vfs vfs;
    if (g_base) return;
    g_base = sqlite3_vfs_find(nullptr);
    vfs = *g_base;
    vfs.zName = "triform-counting";
    vfs.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        int rc = g_base->xOpen(g_base, name, f, flags, outFlags);
        if (rc != SQLITE_OK || !f->pMethods) return rc;
        for (int i = 0; i < kTables; ++i) {
            if (!g_baseMethods[i]) {
                g_baseMethods[i] = f->pMethods;
                g_methods[i] = *f->pMethods;
                g_methods[i].xSync = kCountingSyncs[i];
            }
            if (g_baseMethods[i] == f->pMethods) {
                f->pMethods = &g_methods[i];
                break;
            }
        }
        return rc;
    };
    sqlite3_vfs_register(&vfs, 1);
}

TEST(StoreDurableKeys, OnlyDeclaredKeysWaitForTheDisk) {
    installCountingVfs();
    testsupport::TempDir dir("triform-sync");
    auto store = Store::open(dir.path / "settings.db");
    ASSERT_FALSE(store->inMemory());
    int value = 0; // a new value each time: SQLite skips writing an unchanged row
    auto syncsOf = [&](const char* key) {
        int before = g_syncs;
        EXPECT_TRUE(store->setInt(key, ++value)) << key;
        return g_syncs - before;
    };
    EXPECT_EQ(syncsOf("Cash"), 0) << "the store knows no key of the game's by itself";
    store->setDurableKeys({"Cash", "PlayerData"});
    EXPECT_GT(syncsOf("Cash"), 0);
    EXPECT_GT(syncsOf("PlayerData"), 0);
    EXPECT_EQ(syncsOf("Music"), 0);
    EXPECT_EQ(syncsOf("Cash2"), 0);
    sqlite3_vfs_unregister(sqlite3_vfs_find("triform-counting"));
}

} // namespace
} // namespace tf
