/*
 * Writes the price of the robot the garage shows into the label whenever the component is enabled.
 */
#include "frontend/OutOfCashMessage.h"

#include "frontend/robotSelection.h"
#include "platform/ui/Text.h"

namespace tf {

TF_COMPONENT(OutOfCashMessage, Component) {
    t.field("garage", &OutOfCashMessage::garage).field("label", &OutOfCashMessage::label);
}

void OutOfCashMessage::onEnable() {
    robotSelection* g = garage.get();
    Text* t = label.get();
    if (!g || !t) return;
    const int i = g->currentRobo;
    // With no robot at this index the label keeps its previous words.
    if (i < 0 || i >= int(g->robotPrices.size())) return;
    t->text = "You need more than " + std::to_string(g->robotPrices[i]);
}

} // namespace tf
