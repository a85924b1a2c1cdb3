#pragma once
// Marks a panel as the keyboard's and gamepad's whole world while it is up: when active
// scopes exist, Tab, the arrows and a controller's pad move the focus only among the widgets
// inside the one drawn last (the top panel), never to those it stands in front of.
#include "platform/core/Reflection.h"

namespace tf {

class FocusScope : public Component {};

} // namespace tf
