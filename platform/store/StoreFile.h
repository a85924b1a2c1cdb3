#pragma once
// Private to the settings store: opening its database file, checking it, and moving a
// damaged one aside.
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace tf {

/// An open store database with its cached statements.
struct StoreDb {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr; // ?1 key -> type, value
    sqlite3_stmt* upsert = nullptr; // ?1 key, ?2 type, ?3 value
    sqlite3_stmt* all = nullptr;    // key, type, value sorted by key

    StoreDb() = default;
    ~StoreDb() { close(); }
    StoreDb(const StoreDb&) = delete;
    StoreDb& operator=(const StoreDb&) = delete;
    void close();
};

/// Opens `file` as the store. A file that is unreadable, not a database, or not a store is
/// moved aside first (one warning line) and a fresh store is made in its place. Returns
/// the empty text on success, else why no file could be used.
std::string openStoreFile(const std::filesystem::path& file, StoreDb& out);
/// A store database that lives in memory only.
std::string openMemoryStoreDb(StoreDb& out);

} // namespace tf
