/*
 * Settles which folder holds the game's data and makes sure it exists. Only the choice falls back,
 * from the explicit folder to XDG_DATA_HOME to HOME: once a folder is chosen, failing to create it
 * is an error and no other is tried. The path is tidied first, then makeDirs walks it from the top
 * down, and it is handed out only when that walk succeeds.
 */
#include "platform/store/DataDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace tf {
namespace fs = std::filesystem;

namespace {

// Unset, empty and relative values all come back empty, which sends the caller on to its next
// choice.
std::string envAbsolute(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v || v[0] != '/') return {};
    return v;
}

/// Creates every missing folder of `dir`, each owner-only, the way mkdir -p would.
std::string makeDirs(const fs::path& dir) {
    fs::path prefix;
    for (const fs::path& part : dir) {
        prefix /= part;
        // "/a/b" comes apart as "/", "a" and "b"; the root needs no making.
        if (part.empty() || part == "/") continue;
        struct stat st {};
        if (::stat(prefix.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return prefix.string() + " exists and is not a folder";
            continue;
        }
        // Another process may make the folder between the stat and this call, so EEXIST is no
        // failure.
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot create " + prefix.string() + ": " + std::strerror(errno);
        ::chmod(prefix.c_str(), 0700); // the umask may have taken owner bits away
    }
    return {};
}

} // namespace

DataDirResult resolveDataDir(const std::optional<fs::path>& override) {
    DataDirResult out;
    fs::path dir;
    if (override) {
        if (override->empty()) {
            out.error = "--data-dir: the folder name is empty";
            return out;
        }
        std::error_code ec;
        dir = fs::absolute(*override, ec);
        if (ec) dir = *override;
    } else if (std::string xdg = envAbsolute("XDG_DATA_HOME"); !xdg.empty()) {
        dir = fs::path(xdg) / "triform";
    } else if (std::string home = envAbsolute("HOME"); !home.empty()) {
        dir = fs::path(home) / ".local" / "share" / "triform";
    } else {
        out.error = "no data folder: HOME is not set to an absolute path; pass --data-dir DIR";
        return out;
    }
    dir = dir.lexically_normal();
    if (!dir.has_filename() && dir.has_parent_path()) dir = dir.parent_path(); // "a/b/" is "a/b"
    if (std::string err = makeDirs(dir); !err.empty()) {
        out.error = "data folder " + dir.string() + ": " + err;
        return out;
    }
    out.path = dir;
    return out;
}

} // namespace tf
