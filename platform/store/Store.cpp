/*
 * Keeps named int, float and text settings in an SQLite table, through prepared statements shared
 * by all calls on one Store. A read locks the store, steps the lookup, compares the stored type
 * with the one asked for, and takes the value from the current row. A write binds its value first,
 * then Impl::write or Impl::writeAll adds key and type and steps the upsert. The mutex must be
 * held from the first bind or step to the reset, because a statement holds one row and one set of
 * values at a time. If the file cannot be used, Store::open carries on in memory.
 */
#include "platform/store/Store.h"

#include "platform/store/StoreFile.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <atomic>
#include <charconv>
#include <climits>
#include <map>
#include <mutex>
#include <set>

namespace tf {
namespace fs = std::filesystem;

// These names are stored in every row, and parseStoreType reads them back. Changing one makes
// existing rows of that type look absent.
const char* storeTypeName(StoreType type) {
    switch (type) {
    case StoreType::Int:
        return "int";
    case StoreType::Float:
        return "float";
    case StoreType::Text:
        return "text";
    }
    return "?";
}

// The match is exact, including case; any other text gives nullopt.
std::optional<StoreType> parseStoreType(std::string_view text) {
    if (text == "int") return StoreType::Int;
    if (text == "float") return StoreType::Float;
    if (text == "text") return StoreType::Text;
    return std::nullopt;
}

namespace {

/// Resets a statement when the call using it leaves, whatever path it takes.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    // Declared after the lock in each reader, so it runs before the unlock and the next thread
    // finds the statement ready. Until the reset, the row and its read lock on the database stay
    // held.
    ~ResetOnExit() {
        if (stmt) sqlite3_reset(stmt);
    }
};

// SQLITE_STATIC means SQLite keeps the pointer and makes no copy. The text must therefore live
// until the statement has been stepped, and each use must bind its own text again.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // A null pointer would bind SQL NULL, and an empty key is still a key.
    sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// The view points into SQLite's memory and ends with the next step or reset, so callers that keep
// the text make a string of it. SQL NULL gives an empty view.
std::string_view columnText(sqlite3_stmt* stmt, int col) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt, col))) : std::string_view();
}

std::string floatText(float value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value); // shortest text that reads back exactly
    return std::string(buf, r.ptr);
}

/// The value of the current row's column `col` as list() shows it.
std::string valueText(sqlite3_stmt* stmt, int col, StoreType type) {
    switch (type) {
    case StoreType::Int:
        return std::to_string(sqlite3_column_int64(stmt, col));
    case StoreType::Float:
        // Narrowing first gives the short form: 0.1f is held as the double 0.10000000149011612,
        // and prints as "0.1" again once it is a float.
        return floatText(static_cast<float>(sqlite3_column_double(stmt, col)));
    case StoreType::Text:
        return std::string(columnText(stmt, col));
    }
    return {};
}

} // namespace

namespace {
// One listener serves all stores. It is atomic because each store has its own mutex, so none of
// those could guard it.
std::atomic<Store::CommitListener> commitListener{nullptr};
} // namespace

void Store::setCommitListener(CommitListener listener) {
    commitListener.store(listener);
}

struct Store::Impl {
    StoreDb db;
    fs::path file;
    bool memory = false;
    // Mutable so that the const readers can lock it: even a read moves the shared select
    // statement.
    mutable std::mutex mutex;
    // Keys already reported as read with the wrong type: bit per requested type.
    mutable std::map<std::string, unsigned, std::less<>> warned;
    // Keys whose writes must reach the disk before the call returns. The transparent comparison
    // finds a string_view without building a string.
    std::set<std::string, std::less<>> durable;
    bool refusalLogged = false; // a read-only store says so once, not on every write
    std::string openFailure;    // why open() fell back to memory

    /// Steps the lookup of `key`; on a hit the row stays current until the caller's reset.
    std::optional<StoreType> lookup(std::string_view key) const {
        // With no statement the store never opened, and every key reads as absent.
        if (!db.select) return std::nullopt;
        bindText(db.select, 1, key);
        int rc = sqlite3_step(db.select);
        if (rc == SQLITE_DONE) return std::nullopt;
        if (rc != SQLITE_ROW) {
            log::error("settings store: reading \"", key, "\" failed: ", sqlite3_errmsg(db.db));
            return std::nullopt;
        }
        // Column 0 is the type and column 1 the value, which the caller reads before its reset.
        return parseStoreType(columnText(db.select, 0)); // rows of no known type never match
    }

    void wrongType(std::string_view key, StoreType stored, StoreType asked, const char* given) const {
        auto it = warned.find(key);
        if (it == warned.end()) it = warned.emplace(std::string(key), 0u).first;
        // One bit per type asked for: a text key read twice as int and once as float warns twice
        // in all, once for each wrong type.
        unsigned bit = 1u << static_cast<unsigned>(asked);
        if (it->second & bit) return;
        it->second |= bit;
        log::warning("settings store: \"", key, "\" is stored as ", storeTypeName(stored), " but read as ",
                     storeTypeName(asked), ": giving ", given);
    }

    bool exec(const char* sql) {
        char* msg = nullptr;
        if (sqlite3_exec(db.db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
        log::error("settings store: \"", sql, "\" failed: ", msg ? msg : "unknown error");
        sqlite3_free(msg);
        return false;
    }

    /// False (and one error line) when nothing can be written; `key` names the first write.
    bool writable(std::string_view key) {
        // The statement is missing when even the in-memory database could not be started.
        if (!db.upsert) {
            log::error("settings store: cannot write \"", key, "\": the store is not open");
            return false;
        }
        if (db.readOnly) {
            if (!refusalLogged)
                log::error("settings store: cannot save \"", key, "\": ", file.string(),
                           " is read-only this run (further refused writes are not logged)");
            refusalLogged = true;
            return false;
        }
        return true;
    }

    /// Steps the upsert of the bound value (parameter 3) under `key`.
    bool upsert(std::string_view key, StoreType type) {
        bindText(db.upsert, 1, key);
        // The type name is a string literal, so it outlives the statement, and -1 lets SQLite find
        // its end.
        sqlite3_bind_text(db.upsert, 2, storeTypeName(type), -1, SQLITE_STATIC);
        int rc = sqlite3_step(db.upsert);
        if (rc != SQLITE_DONE)
            log::error("settings store: writing \"", key, "\" failed: ", sqlite3_errmsg(db.db));
        sqlite3_reset(db.upsert); // the level can only change outside a statement
        // The new value may have another type, so old warnings no longer apply and a later
        // mismatch is reported afresh.
        if (auto it = warned.find(key); it != warned.end()) warned.erase(it);
        if (rc == SQLITE_DONE && !memory) {
            // The listener runs while this store's mutex is held. It must not call back into the
            // same store, because the mutex is not recursive and the call would wait forever.
            if (Store::CommitListener listener = commitListener.load()) listener(file);
        }
        return rc == SQLITE_DONE;
    }

    /// Money and ownership must survive a power cut too: their commit waits for the disk.
    /// The level can only change outside a transaction.
    void waitForDisk(bool on) { exec(on ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL"); }

    /// Writes the bound value (parameter 3) under `key` as one committed transaction.
    bool write(std::string_view key, StoreType type) {
        if (!writable(key)) return false;
        // Outside a transaction the upsert commits by itself, so the level must be raised before
        // it. It is lowered again whether or not the write worked, which keeps ordinary settings
        // quick to save.
        bool full = durable.count(key) > 0;
        if (full) waitForDisk(true);
        bool ok = upsert(key, type);
        if (full) waitForDisk(false);
        return ok;
    }

    /// Binds one value of setMany as parameter 3 of the upsert; its type.
    StoreType bindValue(const StoreWrite& w) {
        if (const int32_t* i = std::get_if<int32_t>(&w.value)) {
            sqlite3_bind_int64(db.upsert, 3, *i);
            return StoreType::Int;
        }
        if (const float* f = std::get_if<float>(&w.value)) {
            sqlite3_bind_double(db.upsert, 3, *f);
            return StoreType::Float;
        }
        bindText(db.upsert, 3, std::get<std::string>(w.value));
        return StoreType::Text;
    }

    bool writeAll(const std::vector<StoreWrite>& writes) {
        // An empty batch succeeds even on a store that cannot be written.
        if (writes.empty()) return true;
        // Every value is checked before the transaction begins, so a bad one leaves nothing to
        // undo. Only NaN differs from itself.
        for (const StoreWrite& w : writes)
            if (const float* f = std::get_if<float>(&w.value); f && *f != *f) {
                log::error("settings store: writing \"", w.key, "\" failed: not a number; nothing was written");
                return false;
            }
        if (!writable(writes.front().key)) return false;
        bool full = false;
        // One durable key is enough to make the whole batch wait for the disk, since it has a
        // single commit.
        for (const StoreWrite& w : writes) full = full || durable.count(w.key) > 0;
        if (full) waitForDisk(true);
        // IMMEDIATE takes the write lock now, so another connection holding it shows up here and
        // not halfway through the batch.
        bool ok = exec("BEGIN IMMEDIATE");
        // bindValue is an argument of upsert, so the value is bound before the statement is
        // stepped. The first failure ends the loop.
        for (size_t i = 0; ok && i < writes.size(); ++i) ok = upsert(writes[i].key, bindValue(writes[i]));
        if (ok) ok = exec("COMMIT");
        // Autocommit is off only inside an open transaction. If BEGIN failed, or SQLite has
        // already rolled back by itself, there is nothing to roll back and ROLLBACK would only add
        // an error.
        if (!ok && !sqlite3_get_autocommit(db.db)) {
            exec("ROLLBACK");
            log::error("settings store: none of the ", writes.size(), " keys from \"", writes.front().key,
                       "\" on was written");
        }
        // Comes after COMMIT or ROLLBACK, because the level cannot change inside a transaction.
        if (full) waitForDisk(false);
        return ok;
    }
};

Store::Store(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Store::~Store() = default;

// Gives a store even when SQLite cannot start one. Its statements are then missing, so reads give
// defaults and writes return false.
std::unique_ptr<Store> Store::openInMemory() {
    auto impl = std::make_unique<Impl>();
    impl->memory = true;
    std::string err = openMemoryStoreDb(impl->db);
    if (!err.empty()) log::error("settings store: cannot start an in-memory store: ", err);
    return std::unique_ptr<Store>(new Store(std::move(impl)));
}

// The result is never null. Error texts and exceptions both end in the same fallback, and the
// failed Impl is gone before the in-memory store is made.
std::unique_ptr<Store> Store::open(const fs::path& file) {
    std::string why;
    try {
        auto impl = std::make_unique<Impl>();
        std::string err = openStoreFile(file, impl->db);
        if (err.empty()) {
            impl->file = file;
            return std::unique_ptr<Store>(new Store(std::move(impl)));
        }
        why = file.string() + " (" + err + ")";
    } catch (const std::exception& e) {
        why = file.string() + " (" + e.what() + ")";
    }
    log::error("settings store: cannot use ", why, "; keeping settings in memory, nothing will be saved this run");
    auto store = openInMemory();
    // This text tells a fallback from a store that was opened in memory on purpose.
    store->impl_->openFailure = std::move(why);
    return store;
}

bool Store::hasKey(std::string_view key) const {
    // A row whose type name is not known counts as no key.
    return typeOf(key).has_value();
}

std::optional<StoreType> Store::typeOf(std::string_view key) const {
    std::lock_guard lock(impl_->mutex);
    ResetOnExit reset{impl_->db.select};
    return impl_->lookup(key);
}

int32_t Store::getInt(std::string_view key) const {
    std::lock_guard lock(impl_->mutex);
    ResetOnExit reset{impl_->db.select};
    auto type = impl_->lookup(key);
    // A missing key gives 0 without a warning; hasKey tells it from a stored 0.
    if (!type) return 0;
    if (*type != StoreType::Int) {
        impl_->wrongType(key, *type, StoreType::Int, "0");
        return 0;
    }
    int64_t v = sqlite3_column_int64(impl_->db.select, 1);
    // SQLite integers have 64 bits. Without this check a stored 3000000000 would wrap to
    // -1294967296.
    if (v < INT32_MIN || v > INT32_MAX) {
        log::warning("settings store: \"", key, "\" holds ", v, ", outside 32 bits: giving 0");
        return 0;
    }
    return static_cast<int32_t>(v);
}

float Store::getFloat(std::string_view key) const {
    std::lock_guard lock(impl_->mutex);
    ResetOnExit reset{impl_->db.select};
    auto type = impl_->lookup(key);
    if (!type) return 0.0f;
    if (*type != StoreType::Float) {
        impl_->wrongType(key, *type, StoreType::Float, "0.0");
        return 0.0f;
    }
    // setFloat widened a float to a double, which is exact, so narrowing gives the same float
    // back.
    return static_cast<float>(sqlite3_column_double(impl_->db.select, 1));
}

std::string Store::getString(std::string_view key) const {
    std::lock_guard lock(impl_->mutex);
    ResetOnExit reset{impl_->db.select};
    auto type = impl_->lookup(key);
    if (!type) return {};
    if (*type != StoreType::Text) {
        impl_->wrongType(key, *type, StoreType::Text, "the empty text");
        return {};
    }
    return std::string(columnText(impl_->db.select, 1));
}

bool Store::setInt(std::string_view key, int32_t value) {
    std::lock_guard lock(impl_->mutex);
    // The value goes in before write() adds key and type, all under one lock, so no other thread's
    // value can slip in between. Without a statement the bind is skipped and write() reports the
    // closed store.
    if (impl_->db.upsert) sqlite3_bind_int64(impl_->db.upsert, 3, value);
    return impl_->write(key, StoreType::Int);
}

bool Store::setFloat(std::string_view key, float value) {
    std::lock_guard lock(impl_->mutex);
    if (value != value) { // SQLite would store NaN as NULL
        log::error("settings store: writing \"", key, "\" failed: not a number");
        return false;
    }
    if (impl_->db.upsert) sqlite3_bind_double(impl_->db.upsert, 3, value);
    return impl_->write(key, StoreType::Float);
}

bool Store::setString(std::string_view key, std::string_view value) {
    std::lock_guard lock(impl_->mutex);
    if (impl_->db.upsert) bindText(impl_->db.upsert, 3, value);
    return impl_->write(key, StoreType::Text);
}

bool Store::setMany(const std::vector<StoreWrite>& writes) {
    std::lock_guard lock(impl_->mutex);
    return impl_->writeAll(writes);
}

std::vector<StoreEntry> Store::list() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<StoreEntry> out;
    // This statement has its own columns: key, type, value.
    sqlite3_stmt* stmt = impl_->db.all;
    if (!stmt) return out;
    ResetOnExit reset{stmt};
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto type = parseStoreType(columnText(stmt, 1));
        // Rows of an unknown type are left out, in keeping with hasKey.
        if (!type) continue;
        out.push_back({std::string(columnText(stmt, 0)), *type, valueText(stmt, 2, *type)});
    }
    // An error ends the list early; the entries read so far are still returned.
    if (rc != SQLITE_DONE)
        log::error("settings store: listing the keys failed: ", sqlite3_errmsg(impl_->db.db));
    return out;
}

void Store::setDurableKeys(const std::vector<std::string>& keys) {
    std::lock_guard lock(impl_->mutex);
    // Replaces the earlier set entirely and affects later writes only.
    impl_->durable = {keys.begin(), keys.end()};
}

bool Store::inMemory() const {
    // This and the getters below take no lock, since nothing here changes these fields once the
    // store has been handed out.
    return impl_->memory;
}
bool Store::readOnly() const {
    return impl_->db.readOnly;
}
const fs::path& Store::file() const {
    return impl_->file;
}
const std::string& Store::openFailure() const {
    return impl_->openFailure;
}

} // namespace tf
