#include "app/StoreCommand.h"

#include "platform/core/Log.h"
#include "platform/store/Store.h"
#include "progression/BinaryFormatterExtensions.h"
#include "rules/SavedKeys.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace tf {
namespace {

// {false, true} gives "false,true"; no locks give the empty text.
std::string lockList(const std::vector<bool>& locks) {
    std::string out;
    for (size_t i = 0; i < locks.size(); ++i)
        out += (i ? "," : "") + std::string(locks[i] ? "true" : "false");
    return out;
}

/// What list shows for the ownership record.
std::string ownershipText(const StoreEntry& e) {
    // A record that isn't text or doesn't decode still shows its stored value with the reason, so
    // one bad record doesn't stop the list.
    if (e.type != StoreType::Text)
        return e.value + "  (undecodable: stored as " + storeTypeName(e.type) + ")";
    auto decoded = BinaryFormatterExtensions::DeserializeFromString(BinaryFormatter{}, e.value);
    if (decoded.value) return lockList(*decoded.value);
    return e.value + "  (undecodable: " + decoded.error + ")";
}

// from_chars takes no leading space or plus sign and stops at the first character it can't use, so
// the end check refuses "12x" and the error code refuses a number too large for T, such as
// 3000000000 for int32_t.
template <class T> bool parseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && !text.empty();
}

/// Reads a float strictly; the empty text on success, else why the text was refused. Only
/// zero and normal floats are taken: anything smaller than the smallest normal float would
/// read back as another value (or as 0) than the one typed.
std::string parseFloat(const std::string& text, float& out) {
    // "1.5x" stops early and is not a float; "inf" parses but is not finite; "1e40" is out of
    // range. "1e-40" ends with the range message whether from_chars reports it as out of range or
    // returns a subnormal.
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    if (text.empty() || r.ptr != end || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range))
        return "is not a float";
    if (r.ec == std::errc() && (std::isnan(out) || std::isinf(out))) return "is not a finite float";
    if (r.ec == std::errc::result_out_of_range || (out != 0 && std::fpclassify(out) != FP_NORMAL))
        return "is outside the float range (0, or a size from 1.17549e-38 to 3.40282e+38)";
    return {};
}

/// A value from the command line as it may be shown in a message.
std::string quoted(const std::string& text) {
    return "\"" + printable(text, 64) + "\"";
}

/// False, with the reason on `err`, when the store's file could not be opened: whatever the
/// file holds, this run cannot show it.
bool opened(const Store& store, const char* command, std::ostream& err) {
    if (store.openFailure().empty()) return true;
    err << "store " << command << ": cannot open the settings file " << printable(store.openFailure()) << "\n";
    return false;
}

} // namespace

int storeList(Store& store, std::ostream& out, std::ostream& err) {
    if (!opened(store, "list", err)) return 1;
    std::vector<StoreEntry> entries = store.list();
    if (entries.empty()) {
        err << "nothing is saved yet"
            << (store.file().empty() ? std::string() : " in " + printable(store.file().string())) << '\n';
        return 0;
    }
    for (const StoreEntry& e : entries) {
        std::string value = e.key == kOwnershipKey ? ownershipText(e) : e.value;
        out << printable(e.key) << '\t' << storeTypeName(e.type) << '\t' << printable(value) << '\n';
    }
    return 0;
}

int storeGet(Store& store, const std::string& key, std::ostream& out, std::ostream& err) {
    if (!opened(store, "get", err)) return 1;
    auto type = store.typeOf(key);
    if (!type) {
        err << "store get: no key " << quoted(key) << "\n";
        return 1;
    }
    for (const StoreEntry& e : store.list())
        if (e.key == key) {
            out << e.value << '\n';
            return 0;
        }
    err << "store get: " << quoted(key) << " could not be read\n";
    return 1;
}

int storeSet(Store& store, const std::string& key, const std::string& typeText, const std::string& valueText,
             std::ostream& out, std::ostream& err) {
    auto type = parseStoreType(typeText);
    if (!type) {
        err << "store set: unknown type " << quoted(typeText) << " (expected int, float or text)\n";
        return 2;
    }
    // Everything is checked before anything is written.
    int32_t intValue = 0;
    float floatValue = 0;
    std::string shown = valueText; // the value as it will read back
    if (*type == StoreType::Int) {
        if (!parseWhole(valueText, intValue)) {
            err << "store set: " << quoted(valueText) << " is not a 32-bit integer\n";
            return 2;
        }
        shown = std::to_string(intValue);
    } else if (*type == StoreType::Float) {
        if (std::string why = parseFloat(valueText, floatValue); !why.empty()) {
            err << "store set: " << quoted(valueText) << ' ' << why << "\n";
            return 2;
        }
        char buf[32];
        // to_chars gives the shortest text that reads back as the same float, so "0.10" is echoed
        // as 0.1. It writes no terminating null, hence the end pointer.
        shown.assign(buf, std::to_chars(buf, buf + sizeof buf, floatValue).ptr);
    }
    if (key == kOwnershipKey) {
        // Ownership: a typo here would lock the player's robots, so only a valid record goes in.
        if (*type != StoreType::Text) {
            err << "store set: refusing to write " << kOwnershipKey << " as " << quoted(typeText)
                << ": the ownership record is a text\n";
            return 2;
        }
        auto decoded = BinaryFormatterExtensions::DeserializeFromString(BinaryFormatter{}, valueText);
        if (!decoded.value) {
            err << "store set: refusing to write " << kOwnershipKey << ": not an ownership record ("
                << decoded.error << ")\n";
            return 2;
        }
    }
    // Comes after the value checks, so a bad value returns 2 even when the file can't be written.
    if (store.inMemory() || store.readOnly()) {
        err << "store set: the settings file " << (store.inMemory() ? "could not be opened" : "is read-only")
            << " (see the log above); nothing was saved\n";
        return 1;
    }
    bool written = *type == StoreType::Int     ? store.setInt(key, intValue)
                   : *type == StoreType::Float ? store.setFloat(key, floatValue)
                                               : store.setString(key, valueText);
    if (!written) {
        err << "store set: writing " << quoted(key) << " failed (see the log above)\n";
        return 1;
    }
    out << printable(key) << '\t' << storeTypeName(*type) << '\t' << printable(shown) << '\n';
    return 0;
}

} // namespace tf
