// Saved progress in the browser: the data folder is a folder of the page's IndexedDB
// (mounted and read back before the game starts, in web/pre.js); every committed write to
// the settings store copies what changed out to IndexedDB.
#include "platform/store/Store.h"

#include <emscripten.h>

#include <iostream>

namespace tf {
namespace {

void persist(const std::filesystem::path&) {
    // The file system lives on the page's main thread; the copy runs there, after this write.
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module['triformPersist']) Module['triformPersist']();
    });
}

[[maybe_unused]] const bool registered = [] {
    Store::setCommitListener(&persist);
    // The console shows a line once it ends: the bot's progress lines must not wait in a buffer.
    std::cout.setf(std::ios::unitbuf);
    return true;
}();

} // namespace
} // namespace tf
