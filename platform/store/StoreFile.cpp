#include "platform/store/StoreFile.h"

#include "platform/core/Log.h"

#include <ctime>

namespace tf {
namespace fs = std::filesystem;

namespace {

// No CHECK on the type: it would make every upsert build a temporary table, and the types
// are checked when the file is opened instead (kBadRowsSql).
constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL)"
    " WITHOUT ROWID";
// Rows whose value does not match their type: a store never writes them.
constexpr const char* kBadRowsSql =
    "SELECT count(*) FROM settings WHERE typeof(key) <> 'text'"
    " OR NOT ((type = 'int' AND typeof(value) = 'integer') OR (type = 'float' AND typeof(value) = 'real')"
    " OR (type = 'text' AND typeof(value) = 'text'))";
constexpr const char* kSelectSql = "SELECT type, value FROM settings WHERE key = ?1";
constexpr const char* kUpsertSql =
    "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kListSql = "SELECT key, type, value FROM settings ORDER BY key";

enum class Verdict { Ok, Damaged, Failed };

struct Check {
    Verdict verdict = Verdict::Ok;
    std::string reason;
};

/// Reasons go into one log line: SQLite's integrity report spans several.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

Check damaged(std::string why) {
    return {Verdict::Damaged, oneLine(std::move(why))};
}
Check failed(std::string why) {
    return {Verdict::Failed, oneLine(std::move(why))};
}

/// A busy or out-of-memory database is not a damaged one: it must never be moved aside.
Check fromCode(int rc, sqlite3* db, const std::string& what) {
    std::string why = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM ||
        primary == SQLITE_INTERRUPT || primary == SQLITE_FULL)
        return failed(why);
    return damaged(why);
}

/// Runs a statement that returns one row and hands back its first column as text.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            auto* t = sqlite3_column_text(stmt, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out.clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

int prepareStatements(StoreDb& s) {
    for (auto [sql, stmt] : {std::pair{kSelectSql, &s.select}, {kUpsertSql, &s.upsert}, {kListSql, &s.all}}) {
        int rc = sqlite3_prepare_v3(s.db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

/// Checks an opened file and makes it ready. Nothing is written to the file until it has
/// passed the checks, so a file that fails them keeps its bytes.
Check prepareFile(StoreDb& s) {
    std::string text;
    if (int rc = queryText(s.db, "PRAGMA quick_check(1)", text); rc != SQLITE_OK)
        return fromCode(rc, s.db, "integrity check");
    if (text != "ok") return damaged("integrity check: " + text);

    if (int rc =
            queryText(s.db,
                      "SELECT (SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'settings')"
                      " || ' ' || (SELECT count(*) FROM sqlite_schema)",
                      text);
        rc != SQLITE_OK)
        return fromCode(rc, s.db, "reading the schema");
    bool hasTable = text.rfind("1 ", 0) == 0;
    if (!hasTable && text != "0 0") return damaged("not a settings store: it holds other tables");
    if (hasTable) {
        if (int rc = queryText(s.db, kBadRowsSql, text); rc != SQLITE_OK)
            return fromCode(rc, s.db, "not a settings table");
        if (text != "0") return damaged("values not of their type: " + text);
        if (int rc = prepareStatements(s); rc != SQLITE_OK) return fromCode(rc, s.db, "not a settings table");
    } else if (sqlite3_db_readonly(s.db, "main") == 1) {
        return failed("the file is read-only and holds no settings");
    }

    if (int rc = queryText(s.db, "PRAGMA journal_mode = WAL", text);
        rc != SQLITE_OK || (text != "wal" && text != "memory"))
        log::warning("settings store: cannot use a write-ahead log (",
                     rc != SQLITE_OK ? sqlite3_errmsg(s.db) : text, "); writes will be slower");
    if (int rc = queryText(s.db, "PRAGMA synchronous = NORMAL", text); rc != SQLITE_OK)
        return fromCode(rc, s.db, "setting up");
    if (!hasTable) {
        if (int rc = sqlite3_exec(s.db, kCreateSql, nullptr, nullptr, nullptr); rc != SQLITE_OK)
            return fromCode(rc, s.db, "creating the settings table");
        if (int rc = prepareStatements(s); rc != SQLITE_OK) return fromCode(rc, s.db, "preparing statements");
    }
    if (sqlite3_db_readonly(s.db, "main") == 1)
        log::error("settings store: ", sqlite3_db_filename(s.db, "main"),
                   " is read-only: changes will not be saved");
    return {};
}

Check openAndPrepare(const fs::path& file, StoreDb& s) {
    std::error_code ec;
    fs::file_status st = fs::status(file, ec);
    bool existed = fs::exists(st);
    if (existed && !fs::is_regular_file(st))
        return damaged(fs::is_directory(st) ? "it is a folder" : "it is not a regular file");
    int rc = sqlite3_open_v2(file.c_str(), &s.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc);
        return existed ? damaged("cannot be opened: " + why) : failed("cannot be created: " + why);
    }
    sqlite3_extended_result_codes(s.db, 1);
    sqlite3_busy_timeout(s.db, 2000);
    // Until the file has passed its checks, closing must not fold a log into it.
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Check c = prepareFile(s);
    if (c.verdict == Verdict::Ok)
        sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    else if (!existed)
        c.verdict = Verdict::Failed; // nothing of the player's to set aside
    return c;
}

const char* const kSidecars[] = {"-wal", "-shm", "-journal"};

bool anyExists(const std::string& name) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(name, ec))) return true;
    for (const char* s : kSidecars)
        if (fs::exists(fs::symlink_status(name + s, ec))) return true;
    return false;
}

/// settings.db.corrupt-YYYYMMDD-HHMMSS, with -2, -3, ... when that name is taken.
std::string asideName(const fs::path& file) {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
    std::string base = file.string() + ".corrupt-" + stamp;
    for (int n = 1; n < 10000; ++n) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (!anyExists(name)) return name;
    }
    return {};
}

/// Renames the file and its journal files. A journal left behind would be replayed into the
/// fresh store, so failing to move one fails the whole move.
std::string moveAside(const fs::path& file, const std::string& aside) {
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) return "cannot rename it to " + aside + ": " + ec.message();
    for (const char* s : kSidecars) {
        fs::path side = file.string() + s;
        if (!fs::exists(fs::symlink_status(side, ec))) continue;
        fs::rename(side, aside + s, ec);
        if (ec) return "cannot rename " + side.string() + " aside: " + ec.message();
    }
    return {};
}

} // namespace

void StoreDb::close() {
    for (sqlite3_stmt** stmt : {&select, &upsert, &all}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close(db);
    db = nullptr;
}

std::string openStoreFile(const fs::path& file, StoreDb& out) {
    Check c = openAndPrepare(file, out);
    if (c.verdict == Verdict::Ok) return {};
    out.close();
    if (c.verdict == Verdict::Failed) return c.reason;

    std::string aside = asideName(file);
    if (aside.empty()) return c.reason + "; no free name to move it aside";
    if (std::string err = moveAside(file, aside); !err.empty()) return c.reason + "; " + err;
    log::warning("settings store: ", file.string(), " cannot be used (", c.reason, "); moved it aside to ",
                 aside, " and started a fresh store");
    c = openAndPrepare(file, out);
    if (c.verdict == Verdict::Ok) return {};
    out.close();
    return "a fresh store cannot be made: " + c.reason;
}

std::string openMemoryStoreDb(StoreDb& out) {
    int rc = sqlite3_open_v2(":memory:", &out.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(out.db, kCreateSql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = prepareStatements(out);
    if (rc == SQLITE_OK) return {};
    std::string why = out.db ? sqlite3_errmsg(out.db) : sqlite3_errstr(rc);
    out.close();
    return why;
}

} // namespace tf
