#include "platform/device/UrlOpener.h"

#include "platform/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace tf {

bool isOpenableUrl(const std::string& url) {
    static const char* schemes[] = {"http://", "https://", "mailto:", "market://"};
    bool known = false;
    for (auto* s : schemes) known = known || url.rfind(s, 0) == 0;
    if (!known || url.size() > 2048) return false;
    // Unsigned, because bytes from 0x80 up could be negative as plain char and would then fail the
    // test against 0x20.
    for (unsigned char ch : url)
        if (ch <= 0x20 || ch == 0x7f) return false;
    return true;
}

bool openUrlWithDesktop(const std::string& url) {
    if (!isOpenableUrl(url)) {
        log::warning("refused to open \"", url, "\": not an http, https, mailto or market address");
        return false;
    }
#ifdef __EMSCRIPTEN__
    // In the browser: a new tab, which knows nothing of the game's page.
    int opened = EM_ASM_INT({ return window.open(UTF8ToString($0), '_blank', 'noopener') ? 1 : 0; }, url.c_str());
    if (!opened) log::info("the browser did not open ", url, " (its pop-up blocker, perhaps)");
    else log::info("opened ", url);
    return opened != 0;
#else
    // The opener runs on its own; its exit status is not our business, so don't leave zombies.
    signal(SIGCHLD, SIG_IGN);
    std::string arg = url;
    char* argv[] = {const_cast<char*>("xdg-open"), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log::warning("cannot open ", url, ": xdg-open did not start (error ", rc, ")");
        return false;
    }
    log::info("opened ", url);
    return true;
#endif
}

} // namespace tf
