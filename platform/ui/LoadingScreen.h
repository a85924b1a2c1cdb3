#pragma once
// A loading screen: reads the next scene in the background and shows how far it has got on
// a bar (an Image whose fill grows) and a label ("Loading... 60%"). The bar moves at a
// reader's pace: the screen stays up for at least `minimumSeconds`, and the bar stops short
// of the end until the scene is read; then the next scene replaces this one.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <string>

namespace tf {

class LoadingScreen : public Component {
  public:
    std::string nextScene = "home"; // by name (or index as text)
    EntityRef bar;                  // its Image's fill shows the progress
    EntityRef label;                // its Text says "Loading... N%"
    float minimumSeconds = 1.2f;

    void start() override;
    void update() override;
    void onDestroy() override;

    /// How far the load has got, 0..1, as the bar shows it.
    float progress() const { return shown_; }

  private:
    bool started_ = false;
    float elapsed_ = 0;
    float shown_ = 0;
};

} // namespace tf
