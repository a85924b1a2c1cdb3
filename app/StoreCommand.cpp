#include "app/StoreCommand.h"

#include "platform/store/Store.h"
#include "progression/BinaryFormatterExtensions.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace tf {
namespace {

constexpr const char* kOwnershipKey = "PlayerData";

std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string lockList(const std::vector<bool>& locks) {
    std::string out;
    for (size_t i = 0; i < locks.size(); ++i)
        out += (i ? "," : "") + std::string(locks[i] ? "true" : "false");
    return out;
}

/// What list shows for the ownership record.
std::string ownershipText(const StoreEntry& e) {
    if (e.type != StoreType::Text)
        return e.value + "  (undecodable: stored as " + storeTypeName(e.type) + ")";
    auto decoded = BinaryFormatterExtensions::DeserializeFromString(BinaryFormatter{}, e.value);
    if (decoded.value) return lockList(*decoded.value);
    return e.value + "  (undecodable: " + decoded.error + ")";
}

template <class T> bool parseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && !text.empty();
}

} // namespace

int storeList(Store& store, std::ostream& out) {
    for (const StoreEntry& e : store.list()) {
        std::string value = e.key == kOwnershipKey ? ownershipText(e) : e.value;
        out << oneLine(e.key) << '\t' << storeTypeName(e.type) << '\t' << oneLine(value) << '\n';
    }
    return 0;
}

int storeGet(Store& store, const std::string& key, std::ostream& out, std::ostream& err) {
    auto type = store.typeOf(key);
    if (!type) {
        err << "store get: no key \"" << key << "\"\n";
        return 1;
    }
    for (const StoreEntry& e : store.list())
        if (e.key == key) {
            out << e.value << '\n';
            return 0;
        }
    err << "store get: \"" << key << "\" could not be read\n";
    return 1;
}

int storeSet(Store& store, const std::string& key, const std::string& typeText, const std::string& valueText,
             std::ostream& out, std::ostream& err) {
    auto type = parseStoreType(typeText);
    if (!type) {
        err << "store set: unknown type \"" << typeText << "\" (expected int, float or text)\n";
        return 2;
    }
    // Everything is checked before anything is written.
    int32_t intValue = 0;
    float floatValue = 0;
    std::string shown = valueText; // the value as it will read back
    if (*type == StoreType::Int) {
        if (!parseWhole(valueText, intValue)) {
            err << "store set: \"" << valueText << "\" is not a 32-bit integer\n";
            return 2;
        }
        shown = std::to_string(intValue);
    } else if (*type == StoreType::Float) {
        if (!parseWhole(valueText, floatValue) || !std::isfinite(floatValue)) {
            err << "store set: \"" << valueText << "\" is not a finite float\n";
            return 2;
        }
        char buf[32];
        shown.assign(buf, std::to_chars(buf, buf + sizeof buf, floatValue).ptr);
    }
    if (key == kOwnershipKey) {
        // Ownership: a typo here would lock the player's robots, so only a valid record goes in.
        if (*type != StoreType::Text) {
            err << "store set: refusing to write " << kOwnershipKey << " as " << typeText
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
    if (store.inMemory()) {
        err << "store set: the settings file could not be opened (see the log above); nothing was saved\n";
        return 1;
    }
    bool written = *type == StoreType::Int     ? store.setInt(key, intValue)
                   : *type == StoreType::Float ? store.setFloat(key, floatValue)
                                               : store.setString(key, valueText);
    if (!written) {
        err << "store set: writing \"" << key << "\" failed (see the log above)\n";
        return 1;
    }
    out << oneLine(key) << '\t' << storeTypeName(*type) << '\t' << oneLine(shown) << '\n';
    return 0;
}

} // namespace tf
