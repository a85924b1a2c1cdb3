#pragma once
// The transformation controller's hold on the tutorial's hint images and buttons. The
// tutorial is reached through the entity that carries it: the first of its components with a
// field of the given name, whatever its class. With no tutorial (or no such field) every
// call does nothing, so the controller works the same whether the tutorial is there or not.
#include "platform/core/Ref.h"

#include <string_view>

namespace tf {

class TutorialLink {
  public:
    explicit TutorialLink(const EntityRef& tutorialEntity) : entity_(tutorialEntity) {}

    /// Enables or disables the image (or shows or hides the entity) held by the named field.
    void set(std::string_view field, bool on) const;

  private:
    EntityRef entity_;
};

} // namespace tf
