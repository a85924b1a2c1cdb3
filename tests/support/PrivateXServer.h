#pragma once
// A display server of the test's own: Xvfb with one screen of the given size and no window
// manager, ended with the test.
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace tf::testsupport {

struct PrivateXServer {
    std::string screen; // WxHxDEPTH
    pid_t pid = -1;
    std::string display;

    explicit PrivateXServer(std::string screenSize) : screen(std::move(screenSize)) {}

    bool start() {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char buf[32] = {};
        ssize_t n = pid > 0 ? ::read(fds[0], buf, sizeof buf - 1) : -1; // the display number, once ready
        ::close(fds[0]);
        if (n <= 0) return false;
        display = ":" + std::to_string(std::atoi(buf));
        return true;
    }
    ~PrivateXServer() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
};

} // namespace tf::testsupport
