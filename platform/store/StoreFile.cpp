#include "platform/store/StoreFile.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace tf {
namespace fs = std::filesystem;

namespace {

// No CHECK on the type: it would make every upsert build a temporary table. A row whose
// value does not fit its type (a store never writes one) reads as absent instead.
constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL)"
    " WITHOUT ROWID";
#define TF_GOOD_ROW                                                                                          \
    "(typeof(key) = 'text' AND ((type = 'int' AND typeof(value) = 'integer')"                                \
    " OR (type = 'float' AND typeof(value) = 'real') OR (type = 'text' AND typeof(value) = 'text')))"
constexpr const char* kBadRowsSql =
    "SELECT CAST(key AS TEXT), CAST(type AS TEXT), typeof(value) FROM settings WHERE NOT " TF_GOOD_ROW;
constexpr const char* kSelectSql = "SELECT type, value FROM settings WHERE key = ?1 AND " TF_GOOD_ROW;
constexpr const char* kUpsertSql =
    "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kListSql = "SELECT key, type, value FROM settings WHERE " TF_GOOD_ROW " ORDER BY key";
#undef TF_GOOD_ROW
constexpr int kBadRowsNamed = 10; // past this many, one line sums up the rest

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

/// A failed query's verdict. `shape`: the query reads the settings table, so an SQL error
/// there means the table is not ours.
Check fromCode(int rc, sqlite3* db, const std::string& what, bool shape = false) {
    std::string why = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (shape && (rc & 0xff) == SQLITE_ERROR) return damaged(why);
    return classifyStoreError(rc) == StoreFault::Damaged ? damaged(why) : failed(why);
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

std::string columnString(sqlite3_stmt* stmt, int col) {
    auto* t = sqlite3_column_text(stmt, col);
    return t ? reinterpret_cast<const char*>(t) : "";
}

/// One warning per row that does not fit its type: those rows read as absent.
int warnBadRows(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, kBadRowsSql, -1, &stmt, nullptr);
    int rows = 0;
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        if (++rows > kBadRowsNamed) continue;
        log::warning("settings store: \"", columnString(stmt, 0), "\" is marked \"", columnString(stmt, 1),
                     "\" but holds a value of type ", columnString(stmt, 2),
                     ": reading it as absent until it is written again");
    }
    if (rows > kBadRowsNamed)
        log::warning("settings store: ", rows - kBadRowsNamed, " more keys like these read as absent");
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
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
    s.readOnly = s.readOnly || sqlite3_db_readonly(s.db, "main") == 1;
    if (hasTable) {
        if (int rc = prepareStatements(s); rc != SQLITE_OK) return fromCode(rc, s.db, "not a settings table", true);
        if (int rc = warnBadRows(s.db); rc != SQLITE_OK) return fromCode(rc, s.db, "reading the settings", true);
    } else if (s.readOnly) {
        return failed("the file is read-only and holds no settings");
    }
    if (s.readOnly) return {};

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
    return {};
}

const char* const kSidecars[] = {"-wal", "-shm", "-journal"};

/// Why the path cannot be a store file of ours, or the empty text.
std::string notAFile(const fs::path& path) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(path, ec);
    if (!fs::exists(st) || fs::is_regular_file(st) || fs::is_symlink(st)) return {};
    return path.string() + (fs::is_directory(st) ? " is a folder" : " is not a regular file");
}

enum class OpenMode { Write, ReadOnly, Immutable };

/// A file: URI naming `file` that promises SQLite nobody changes it (no locks, no journal).
std::string immutableUri(const fs::path& file) {
    std::string uri = "file:";
    for (char c : fs::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

Check openAndPrepare(const fs::path& file, StoreDb& s, OpenMode mode) {
    s.close();
    s.readOnly = mode != OpenMode::Write;
    std::error_code ec;
    bool existed = fs::exists(fs::status(file, ec));
    // Not damage: something else stands where our files go, and it is not ours to move.
    if (std::string why = notAFile(file); !why.empty()) return failed(why + ", not a settings file");
    for (const char* side : kSidecars) // an immutable file is read without its journal files
        if (std::string why = notAFile(file.string() + side); !why.empty() && mode != OpenMode::Immutable)
            return failed(why);
    int flags = SQLITE_OPEN_NOMUTEX;
    if (mode == OpenMode::Write) flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    else flags |= SQLITE_OPEN_READONLY;
    if (mode == OpenMode::Immutable) flags |= SQLITE_OPEN_URI;
    std::string name = mode == OpenMode::Immutable ? immutableUri(file) : file.string();
    int rc = sqlite3_open_v2(name.c_str(), &s.db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc);
        if (!existed) return failed("cannot be created: " + why);
        return classifyStoreError(rc) == StoreFault::Damaged ? damaged("cannot be opened: " + why)
                                                             : failed("cannot be opened: " + why);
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

std::function<bool(int)>& moveHook() {
    static std::function<bool(int)> hook;
    return hook;
}

void syncPath(const fs::path& path, int flags) {
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

/// Gives `from` the second name `to`: a hard link, or a copy on disks without links.
std::string duplicate(const fs::path& from, const fs::path& to) {
    if (::link(from.c_str(), to.c_str()) == 0) return {};
    if (errno == EEXIST) return "cannot move it aside: " + to.string() + " appeared meanwhile";
    std::error_code ec;
    if (!fs::copy_file(from, to, fs::copy_options::none, ec))
        return "cannot copy " + from.string() + " aside: " + ec.message();
    syncPath(to, O_RDONLY);
    return {};
}

/// Moves the file and its journal files aside so that no kill at any point loses a commit.
/// Each file first gets its aside name as a second link (or a copy); only once the whole set
/// is there do the old names go, the main file first. Killed before that, the originals are
/// whole and the next start moves them again under a new name; killed after, the set aside is
/// complete, and journal files left without their main file are dropped by SQLite while their
/// bytes live on under the aside names.
std::string moveAside(const fs::path& file, const std::string& aside) {
    std::vector<std::pair<std::string, std::string>> set; // journal files first, the main file last
    std::error_code ec;
    for (const char* side : kSidecars)
        if (fs::exists(fs::symlink_status(file.string() + side, ec)))
            set.emplace_back(file.string() + side, aside + side);
    set.emplace_back(file.string(), aside);
    int step = 0;
    auto carryOn = [&step] { return !moveHook() || moveHook()(step++); };

    for (const auto& [from, to] : set) {
        if (!carryOn()) return "interrupted";
        if (std::string err = duplicate(from, to); !err.empty()) return err;
    }
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    syncPath(folder, O_RDONLY | O_DIRECTORY);
    for (auto it = set.rbegin(); it != set.rend(); ++it) {
        if (!carryOn()) return "interrupted";
        if (::unlink(it->first.c_str()) != 0 && errno != ENOENT)
            return "cannot remove " + it->first + " after setting it aside: " + std::strerror(errno);
    }
    syncPath(folder, O_RDONLY | O_DIRECTORY);
    return {};
}

} // namespace

StoreFault classifyStoreError(int sqliteCode) {
    switch (sqliteCode & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
        return StoreFault::Damaged;
    default:
        return StoreFault::Failed;
    }
}

void setMoveAsideHook(std::function<bool(int step)> hook) {
    moveHook() = std::move(hook);
}

void StoreDb::close() {
    for (sqlite3_stmt** stmt : {&select, &upsert, &all}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close(db);
    db = nullptr;
}

std::string openStoreFile(const fs::path& file, StoreDb& out) {
    Check c = openAndPrepare(file, out, OpenMode::Write);
    if (c.verdict == Verdict::Ok) {
        if (out.readOnly)
            log::error("settings store: ", file.string(), " is read-only: progress cannot be saved this run");
        return {};
    }
    out.close();
    if (c.verdict == Verdict::Failed) {
        // Never moved: read what can be read, and say that nothing can be saved.
        std::error_code ec;
        if (fs::is_regular_file(file, ec))
            for (OpenMode mode : {OpenMode::ReadOnly, OpenMode::Immutable}) {
                if (openAndPrepare(file, out, mode).verdict != Verdict::Ok) continue;
                log::error("settings store: cannot write to ", file.string(), " (", c.reason,
                           "); reading it as it is: progress cannot be saved this run");
                return {};
            }
        out.close();
        return c.reason;
    }

    std::string aside = asideName(file);
    if (aside.empty()) return c.reason + "; no free name to move it aside";
    if (std::string err = moveAside(file, aside); !err.empty()) return c.reason + "; " + err;
    log::warning("settings store: ", file.string(), " cannot be used (", c.reason, "); moved it aside to ",
                 aside, " and started a fresh store");
    c = openAndPrepare(file, out, OpenMode::Write);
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
