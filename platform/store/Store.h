#pragma once
// The settings store: integers, floats and texts by key, kept in one database file.
//
// Every write is its own transaction, committed before the setter returns (setMany commits
// several keys as one: after a failure or a crash either all of them are saved or none); the
// keys the game declares durable (money, ownership) are also synced to the disk before it
// returns, other
// keys are safe from a crash of the game but may be lost to a power cut. A damaged file is
// moved aside (never deleted) and a fresh store is started; a file that cannot be written for
// another reason (permissions, a read-only folder) is never moved: it is read as it is and
// every write is refused. A row whose value does not fit its type reads as absent. Nothing
// here throws; failures are logged.
//
// Reading a key stored with another type gives the absent value of the requested type (0,
// 0.0 or the empty text) and one warning naming the key and both types; further reads of
// that key as that type stay quiet until the key is written again, so a value read every
// frame does not flood the log. Writing a key with another type replaces it.
//
// Calls may come from any thread; they are serialised.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tf {

enum class StoreType { Int, Float, Text };

/// "int", "float" or "text".
const char* storeTypeName(StoreType type);
/// The inverse of storeTypeName; nothing for any other text.
std::optional<StoreType> parseStoreType(std::string_view text);

struct StoreEntry {
    std::string key;
    StoreType type;
    std::string value; // as text: decimal integer, shortest exact float, or the text itself
};

/// One key's new value for Store::setMany: an integer, a float or a text.
struct StoreWrite {
    std::string key;
    std::variant<int32_t, float, std::string> value;
};

class Store {
  public:
    /// Opens or creates the store file. Never null: when no file can be used the store lives
    /// in memory for this run (and says so in the log).
    static std::unique_ptr<Store> open(const std::filesystem::path& file);
    /// A store that is never saved (tests, and the fallback above).
    static std::unique_ptr<Store> openInMemory();
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    bool hasKey(std::string_view key) const;
    std::optional<StoreType> typeOf(std::string_view key) const;
    int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;

    /// False (and an error line) when the value could not be written. A NaN float cannot be
    /// stored and is refused.
    bool setInt(std::string_view key, int32_t value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    /// Writes every value in one transaction: either all of them are saved or none is (a
    /// failed write, a refused NaN or a crash midway leaves every key as it was). False (and
    /// an error line) when nothing was written. Waits for the disk when any key is durable.
    bool setMany(const std::vector<StoreWrite>& writes);

    /// Every key, sorted by key.
    std::vector<StoreEntry> list() const;

    /// Writes of these keys wait for the disk as well (declared by the game at start-up;
    /// replaces any earlier list).
    void setDurableKeys(const std::vector<std::string>& keys);

    /// True when nothing written will outlive the process.
    bool inMemory() const;
    /// True when the file could only be opened for reading: every write is refused.
    bool readOnly() const;
    /// The database file (empty for an in-memory store).
    const std::filesystem::path& file() const;
    /// When open() could not use its file and fell back to memory: the file and why, as
    /// "FILE (reason)". Empty otherwise.
    const std::string& openFailure() const;

    /// Called after every committed write to a store file, with that file (where the disk
    /// itself does not outlive the page, the browser build copies the file out from here).
    using CommitListener = void (*)(const std::filesystem::path& file);
    static void setCommitListener(CommitListener listener);

    struct Impl;

  private:
    explicit Store(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace tf
