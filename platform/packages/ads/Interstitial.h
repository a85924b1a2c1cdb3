#pragma once
// A full-screen interstitial of the primary ad network. One load gives one showing; it then
// stays on screen until its close button is pressed, or closes itself a second after the
// button appears (nobody may be there to press it). A shown interstitial stays on screen even when the game
// lets go of it; destroying it takes it off.
#include "platform/packages/ads/AdLoad.h"

#include <memory>
#include <string>

namespace tf {

class PrimaryAdNetwork;

class Interstitial : public std::enable_shared_from_this<Interstitial> {
  public:
    /// Made by PrimaryAdNetwork::createInterstitial.
    Interstitial(PrimaryAdNetwork* network, std::string unitId);
    ~Interstitial();
    Interstitial(const Interstitial&) = delete;
    Interstitial& operator=(const Interstitial&) = delete;

    void load(const LoadRequest& request);
    bool isLoaded() const { return load_.loaded() && !destroyed_; }
    bool isLoading() const { return load_.loading(); }
    /// Shows the loaded advert; false (and a log line) when none is loaded.
    bool show();
    void destroy();

    const std::string& unitId() const { return unitId_; }
    bool isShowing() const { return showing_; }
    bool isDestroyed() const { return destroyed_; }
    float elapsed() const { return elapsed_; }
    /// Seconds until the close button appears.
    float closeCountdown() const;
    /// Presses the close button; false while the countdown runs.
    bool close();

  private:
    friend class PrimaryAdNetwork;
    void step(float seconds);
    void takeOffScreen();

    PrimaryAdNetwork* network_; // null once the network is gone
    std::string unitId_;
    AdLoad load_;
    bool showing_ = false;
    bool destroyed_ = false;
    float elapsed_ = 0;
};

} // namespace tf
