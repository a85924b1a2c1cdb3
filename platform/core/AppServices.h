#pragma once
// What the game may ask of the application: quit, open a web address, the device's memory.
#include <functional>
#include <string>

namespace tf {

class AppServices {
public:
    /// Asks the application to close after this frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void clearQuit() { quitRequested_ = false; }

    /// Opens a web address in the desktop's browser (headless runs only log it).
    void openUrl(const std::string& url);
    void setUrlOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }
    const std::string& lastUrl() const { return lastUrl_; }

    /// The device's memory in megabytes.
    int systemMemoryMb() const { return memoryMb_; }
    void setSystemMemoryMb(int mb) { memoryMb_ = mb; }

private:
    bool quitRequested_ = false;
    std::function<void(const std::string&)> opener_;
    std::string lastUrl_;
    int memoryMb_ = 4096;
};

} // namespace tf
