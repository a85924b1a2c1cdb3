#pragma once
// How a tutorial hint looks to the player in front of the screen. The hint's own Image (the
// one the tutorial enables and disables) stays clear; while it is enabled this component shows
// the hint's ring and words:
//   - the place of the form in play is the first of `places` whose `panel` (a form's buttons,
//     active only in that form) is active, or that has none;
//   - its `control` is a button under the panel (a path below it, or from the scene's root
//     with no panel) or one of the panel's touch controls by name ("joystick" for the stick).
//     While that control is on screen the `ring` goes round it and the words are `caption`,
//     beside the ring; a touch control that is hidden (no finger has touched the screen) gets
//     no ring and the words `keyCaption`, whose {name} parts name that control's key from the
//     project's controls table, its first key only ("{jumpInput}" reads "Space", "{attackInput}"
//     "Left mouse");
//   - a place with no control shows `caption` at the words' authored spot; a form with no
//     place, or a place with no words, shows nothing; before any form's controls are up (the
//     briefing) the first place stands.
// When three hints or more are up at once, their words stack in a strip at the left side (in
// `stripSlot` order), clear of the middle of the view.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <string>
#include <vector>

namespace tf {

class Text;
class RectTransform;

struct HintPlace {
    EntityRef panel;
    std::string control;
    std::string caption;
    std::string keyCaption;
};

class HintTarget : public Component {
  public:
    std::vector<HintPlace> places;
    EntityRef ring;    // an Image child drawn as an outline
    EntityRef words;   // the caption: a child with a backing Image and a Text
    int stripSlot = 0; // order in the side strip

    /// True while the tutorial shows the hint (its own Image is enabled).
    bool shown() const;
    /// The words the player reads now ("" for none) and whether the ring is up.
    const std::string& currentWords() const { return current_; }
    bool ringShown() const { return ringUp_; }

    void start() override;
    void lateUpdate() override;

    /// `text` with each {name} replaced by the keyboard words of that control of the project.
    static std::string withKeys(const World& world, const std::string& text);

  private:
    const HintPlace* place() const;
    bool ringControl(const HintPlace& p, RectTransform& ringRect);
    void placeWords(bool besideRing, int slot);

    std::string current_;
    std::vector<std::pair<std::string, std::string>> made_; // each place's caption and key caption, made
    bool ringUp_ = false;
    // The words' authored spot, for places without a ring.
    std::vector<float> authored_;
    int fontSize_ = 18;
};

} // namespace tf

TF_STRUCT(tf::HintPlace);
