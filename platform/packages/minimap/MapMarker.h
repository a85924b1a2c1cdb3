#pragma once
// An entity's marker on the minimap: an icon with a colour and a size that the map draws at
// the entity's position. It is shown while the component is enabled on an active entity;
// disabling the component hides it, enabling shows it again.
//
// Removal takes the component away at the end of the frame. With `immediate` the marker
// leaves the map at once (queries made later in the same frame no longer see it); without,
// it stays drawn for the rest of the frame. Removing a marker again is harmless.
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

#include <string>

namespace tf {

class MapMarker : public Component {
  public:
    std::string icon; // sprite name the renderer knows
    Color color{1, 1, 1, 1};
    float size = 1;                // relative icon size
    bool rotateWithEntity = false; // the icon turns with the entity's heading (arrows)

    void removeMarker(bool immediate);
    /// Whether a removal has been asked for.
    bool removing() const { return removing_; }
    /// Whether the map draws it now.
    bool shown() const;

  private:
    bool removing_ = false;
    bool hidden_ = false;
};

} // namespace tf
