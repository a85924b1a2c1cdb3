#pragma once
// Markers at the screen's edge for the nearest targets still to get that are out of view:
// each an arrow towards it in its kind's colour (robots red, vehicles orange, flyers blue,
// keys yellow, boxes green) with its distance in metres. Keys and boxes are marked once the
// level asks for them. A marker keeps off the on-screen buttons and touch controls, slid
// along its edge past them. Sits on an entity under the HUD canvas.
#include "platform/core/Handle.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/ui/RectTransform.h"
#include "player/KeepClear.h"

#include <string>
#include <vector>

namespace tf {

class Image;
class Text;

class TargetMarkers : public Component {
  public:
    int markers = 3;      // most markers at once
    float margin = 0.06f; // of the screen, kept clear at its edges

    struct Shown {
        EntityId target;
        std::string tag;
        vec2 at{0.0f};  // where on the screen (0..1 from the top-left)
        int metres = 0;
        float angle = 0; // of the arrow, degrees clockwise from up
    };
    const std::vector<Shown>& shown() const { return shown_; }

    void start() override;
    void lateUpdate() override;

  private:
    struct Marker {
        Ref<Image> arrow;
        Ref<Text> label;
    };
    struct Candidate {
        Entity* e;
        const char* tag;
        float d;
    };
    std::vector<Marker> pool_;
    std::vector<Shown> shown_;
    std::vector<Candidate> found_;
    std::vector<UiRect> controls_; // what the markers keep off, this frame, in pixels
    hud::ControlLists controlLists_;
};

/// The colour the HUD gives a kind of target (by its tag).
Color targetKindColor(const std::string& tag);

} // namespace tf
