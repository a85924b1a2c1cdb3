#include "player/HeliSounds.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Entity.h"
#include "platform/packages/helicopter/HelicopterRig.h"

namespace tf {

TF_COMPONENT(HeliSounds, Component) {
    t.field("_heliEngineForceValue", &HeliSounds::_heliEngineForceValue).field("_heli", &HeliSounds::_heli);
}

void HeliSounds::awake() {
    _heli = EntityRef(transform().parent());
}

void HeliSounds::update() {
    Entity* heli = _heli.get();
    HelicopterRig* rig = heli ? heli->getComponent<HelicopterRig>() : nullptr;
    AudioSource* audio = getComponent<AudioSource>();
    if (!rig || !audio) return;
    // A rig with no engine to speak of stays silent rather than dividing by nothing.
    _heliEngineForceValue = rig->maxForce() > 0 ? rig->engineForce() / rig->maxForce() : 0.f;
    audio->setVolume(_heliEngineForceValue);
    audio->setPitch(_heliEngineForceValue + 0.1f);
}

} // namespace tf
