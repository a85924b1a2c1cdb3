#pragma once
// What the game may ask of the application: quit, open a web address, the device's memory.
#include <functional>
#include <string>
#include <vector>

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

    /// Quality levels by name (from the project settings) and the current one.
    void setQualityLevels(std::vector<std::string> names, int current);
    const std::vector<std::string>& qualityNames() const { return qualityNames_; }
    int qualityLevel() const { return quality_; }
    /// Sets the level; an index out of range is refused with a warning. Expensive changes
    /// (anti-aliasing and the like) apply only when asked for.
    bool setQualityLevel(int index, bool applyExpensiveChanges = true);
    bool lastQualityChangeExpensive() const { return expensive_; }
    /// Called after every accepted quality change (the renderer listens).
    void onQualityChanged(std::function<void(int, bool)> listener) { qualityListener_ = std::move(listener); }

    /// The screen the game is drawn on, in pixels (a window's last drawn frame; headless runs
    /// keep the default). Overlays that follow things in the world project with its aspect.
    void setScreenSize(float width, float height) {
        if (width > 0 && height > 0) screenWidth_ = width, screenHeight_ = height;
    }
    float screenWidth() const { return screenWidth_; }
    float screenHeight() const { return screenHeight_; }

    /// While set, a window hides the pointer and reports only its motion (a held look button).
    void setPointerCaptured(bool on) { pointerCaptured_ = on; }
    bool pointerCaptured() const { return pointerCaptured_; }

private:
    bool quitRequested_ = false;
    bool pointerCaptured_ = false;
    float screenWidth_ = 1280, screenHeight_ = 720;
    std::vector<std::string> qualityNames_;
    int quality_ = 0;
    bool expensive_ = false;
    std::function<void(int, bool)> qualityListener_;
    std::function<void(const std::string&)> opener_;
    std::string lastUrl_;
    int memoryMb_ = 4096;
};

} // namespace tf
