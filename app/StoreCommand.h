#pragma once
// `triform store list|get|set`: looking at and changing the saved settings by hand.
// Exit codes: 0 done, 1 nothing to show or nothing could be saved, 2 a bad type or value.
#include <iosfwd>
#include <string>

namespace tf {

class Store;

/// One line per key: KEY<TAB>TYPE<TAB>VALUE, sorted by key. "PlayerData" shows the decoded
/// lock list (false,true,true) or its raw text and why it does not decode. Tabs and line
/// breaks inside keys and values are shown as \t, \n and \r to keep one line per key. An
/// empty store says so on `err`; a file that cannot be opened is 1 with the reason on `err`.
int storeList(Store& store, std::ostream& out, std::ostream& err);
/// The bare value of KEY, or a message on `err` and 1 when it is absent or the file cannot
/// be opened.
int storeGet(Store& store, const std::string& key, std::ostream& out, std::ostream& err);
/// Writes VALUE as TYPE (int, float or text), read strictly: a full 32-bit integer, a
/// finite float. "PlayerData" must be a text that decodes as an ownership record. Nothing is
/// written when anything is refused.
int storeSet(Store& store, const std::string& key, const std::string& typeText, const std::string& valueText,
             std::ostream& out, std::ostream& err);

} // namespace tf
