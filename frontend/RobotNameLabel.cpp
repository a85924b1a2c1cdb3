/*
 * Copies the name at the garage's current index into the label each frame; an index outside the
 * name list gives an empty text.
 */
#include "frontend/RobotNameLabel.h"

#include "frontend/robotSelection.h"
#include "platform/ui/Text.h"

namespace tf {

TF_COMPONENT(RobotNameLabel, Component) {
    t.field("garage", &RobotNameLabel::garage).field("label", &RobotNameLabel::label);
}

void RobotNameLabel::update() {
    robotSelection* g = garage.get();
    Text* t = label.get();
    if (!g || !t) return;
    int i = g->currentRobo;
    t->text = i >= 0 && i < int(g->robotNames.size()) ? g->robotNames[i] : std::string();
}

} // namespace tf
