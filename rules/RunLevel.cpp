/*
 * Reads the stored level and clamps it: with 5 levels, 0 plays 1 and 9 plays 5, each with a
 * warning, while without levels the number comes back unclamped and unremarked.
 */
#include "rules/RunLevel.h"

#include "platform/core/Log.h"
#include "rules/SavedKeys.h"

namespace tf {

int resolveRunLevel(const Store* store, int levelCount) {
    const int stored = readKey(store, keys::currentLevel);
    if (levelCount < 1) return stored;
    if (stored < 1) {
        log::warning("GameManager: stored currentLevel ", stored, " names no level; playing level 1");
        return 1;
    }
    if (stored > levelCount) {
        log::warning("GameManager: stored currentLevel ", stored, " is past the last level; playing level ",
                     levelCount);
        return levelCount;
    }
    return stored;
}

} // namespace tf
