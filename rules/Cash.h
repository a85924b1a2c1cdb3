#pragma once
// The player's money: the one rule every payment into or out of "Cash" follows.
#include "rules/SavedKeys.h"

#include <cstdint>

namespace tf {

class Store;

/// The settings key holding the player's money.
inline constexpr const char* kCashKey = keys::Cash.name;

/// `balance` plus `amount`, held at the 32-bit limits instead of wrapping round (a wrapped
/// sum would turn a rich player's money negative).
int32_t addCash(int32_t balance, int64_t amount);

/// The player's money (0 when nothing is saved or there is no store).
int32_t readCash(const Store* store);

/// Reads "Cash", adds `amount` (negative to spend) by `addCash` and writes the result back.
/// False when there is no store or the write failed.
bool payCash(Store* store, int64_t amount);

} // namespace tf
