#pragma once
// Shows the name of the robot the garage displays, from the garage's name list.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace tf {

class robotSelection;
class Text;

class RobotNameLabel : public Component {
  public:
    Ref<robotSelection> garage;
    Ref<Text> label;

    void update() override;
};

} // namespace tf
