#pragma once
// The level this run plays: the stored "currentLevel" held within the level records. The
// gameplay scene's level controller resolves it once, as the scene's parts start; they all
// take it from there.

namespace tf {

class Store;

/// The stored "currentLevel" held within 1..levelCount: a value outside plays the nearest
/// level, with one warning naming it (the stored value is left for its writers). Without
/// level records (levelCount < 1) the stored value as it is.
int resolveRunLevel(const Store* store, int levelCount);

} // namespace tf
