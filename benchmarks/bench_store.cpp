// The settings store against raw prepared SQLite statements on the same schema, pragmas and
// durability: what the store adds on top of the library must stay small.
#include "BenchMain.h"

#include "platform/store/Store.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;

constexpr int kKeys = 64;

struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "triform-bench-store-XXXXXX").string();
        // No folder (a full disk): stop with the reason rather than time stores made elsewhere.
        if (!::mkdtemp(tmpl.data())) {
            const int err = errno;
            throw std::runtime_error("cannot make a temporary folder " + tmpl + ": " + std::strerror(err));
        }
        path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::vector<std::string> keys() {
    std::vector<std::string> k;
    for (int i = 0; i < kKeys; ++i)
        k.push_back("key" + std::to_string(i));
    return k;
}

/// The raw baseline: the store's table and pragmas, one cached statement each.
struct RawDb {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    explicit RawDb(const fs::path& file) {
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        sqlite3_exec(db,
                     "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                     "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL,"
                     " value NOT NULL) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(db,
                           "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3)"
                           " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
        sqlite3_prepare_v3(db, "SELECT type, value FROM settings WHERE key = ?1", -1,
                           SQLITE_PREPARE_PERSISTENT, &select, nullptr);
    }
    ~RawDb() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
    bool setInt(const std::string& key, int value) {
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int64(upsert, 3, value);
        bool ok = sqlite3_step(upsert) == SQLITE_DONE;
        sqlite3_reset(upsert);
        return ok;
    }
    int getInt(const std::string& key) {
        sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        int v = 0;
        if (sqlite3_step(select) == SQLITE_ROW) v = sqlite3_column_int(select, 1);
        sqlite3_reset(select);
        return v;
    }
};

void BM_StoreSetInt(benchmark::State& state) {
    TempDir dir;
    auto store = tf::Store::open(dir.path / "settings.db");
    auto k = keys();
    int i = 0;
    for (auto _ : state) {
        bool ok = store->setInt(k[i % kKeys], i);
        benchmark::DoNotOptimize(ok);
        ++i;
    }
}
BENCHMARK(BM_StoreSetInt)->MinTime(1.0);

void BM_RawSqliteUpsert(benchmark::State& state) {
    TempDir dir;
    RawDb raw(dir.path / "settings.db");
    auto k = keys();
    int i = 0;
    for (auto _ : state) {
        bool ok = raw.setInt(k[i % kKeys], i);
        benchmark::DoNotOptimize(ok);
        ++i;
    }
}
BENCHMARK(BM_RawSqliteUpsert)->MinTime(1.0);

void BM_StoreGetInt(benchmark::State& state) {
    TempDir dir;
    auto store = tf::Store::open(dir.path / "settings.db");
    auto k = keys();
    for (int i = 0; i < kKeys; ++i)
        store->setInt(k[i], i);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->getInt(k[i % kKeys]));
        ++i;
    }
}
BENCHMARK(BM_StoreGetInt)->MinTime(1.0);

void BM_RawSqliteSelect(benchmark::State& state) {
    TempDir dir;
    RawDb raw(dir.path / "settings.db");
    auto k = keys();
    for (int i = 0; i < kKeys; ++i)
        raw.setInt(k[i], i);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(raw.getInt(k[i % kKeys]));
        ++i;
    }
}
BENCHMARK(BM_RawSqliteSelect)->MinTime(1.0);

// Money and ownership wait for the disk; shown for reference, not compared.
void BM_StoreSetCash(benchmark::State& state) {
    TempDir dir;
    auto store = tf::Store::open(dir.path / "settings.db");
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store->setInt("Cash", i++));
}
BENCHMARK(BM_StoreSetCash);

// Both sides run a full second: writes average over several log checkpoints, and a shared
// machine's noise over more time. MinTime becomes part of a benchmark's reported name.
bool r1 = tfbench::addRatio("store_int_write", "BM_StoreSetInt/min_time:1.000",
                            "BM_RawSqliteUpsert/min_time:1.000", 1.3);
bool r2 = tfbench::addRatio("store_int_read", "BM_StoreGetInt/min_time:1.000",
                            "BM_RawSqliteSelect/min_time:1.000", 1.3);

} // namespace

TF_BENCH_MAIN()
