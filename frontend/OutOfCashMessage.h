#pragma once
// The out-of-cash panel's words: how much the robot the garage shows needs, "You need more
// than " and its price (equal cash is not enough), written each time the panel opens.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace tf {

class Text;
class robotSelection;

class OutOfCashMessage : public Component {
  public:
    Ref<robotSelection> garage;
    Ref<Text> label;

    void onEnable() override;
};

} // namespace tf
