#pragma once
// Private to the settings store: opening its database file, checking it, and moving a
// damaged one aside.
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>

namespace tf {

/// An open store database with its cached statements.
struct StoreDb {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr; // ?1 key -> type, value (rows whose value fits their type)
    sqlite3_stmt* upsert = nullptr; // ?1 key, ?2 type, ?3 value
    sqlite3_stmt* all = nullptr;    // key, type, value sorted by key (rows that fit their type)
    bool readOnly = false;          // opened for reading only: every write is refused

    StoreDb() = default;
    ~StoreDb() { close(); }
    StoreDb(const StoreDb&) = delete;
    StoreDb& operator=(const StoreDb&) = delete;
    void close();
};

/// What an SQLite failure says about the file: only a file SQLite found malformed is damaged.
/// Permissions, a missing folder, a busy or full disk and the like leave the file as it is.
enum class StoreFault { Damaged, Failed };
StoreFault classifyStoreError(int sqliteCode);

/// Opens `file` as the store. A damaged file (not a database, malformed, or not a store) is
/// moved aside with its journal files (one warning line) and a fresh store is made in its
/// place. A file that cannot be opened for writing for any other reason is never moved: it
/// is opened read-only when that works (out.readOnly, one error line), else refused. Returns
/// the empty text on success, else why no file could be used.
std::string openStoreFile(const std::filesystem::path& file, StoreDb& out);
/// A store database that lives in memory only.
std::string openMemoryStoreDb(StoreDb& out);

/// Tests only: called before each step of moving a damaged file aside (0, 1, ...); returning
/// false stops the move there, as if the game had been killed. Null: no hook.
void setMoveAsideHook(std::function<bool(int step)> hook);

} // namespace tf
