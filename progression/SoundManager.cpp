#include "progression/SoundManager.h"

#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(SoundManager, Component) {
    t.field("audioSources", &SoundManager::audioSources)
        .field("audioListener", &SoundManager::audioListener)
        .op("MuteAll", &SoundManager::MuteAll)
        .op("UnMuteAll", &SoundManager::UnMuteAll);
}

SoundManager* SoundManager::_instance = nullptr;

void SoundManager::start() {
    refresh();
}

void SoundManager::update() {
    refresh();
}

void SoundManager::refresh() {
    // Every source and listener on an active entity, enabled or not.
    // Through kept buffers: this runs every frame and must not allocate.
    world().findComponents(foundSources_);
    audioSources.clear();
    for (AudioSource* s : foundSources_)
        audioSources.emplace_back(s);
    world().findComponents(foundListeners_);
    audioListener.clear();
    for (AudioListener* l : foundListeners_)
        audioListener.emplace_back(l);
}

void SoundManager::MuteAll() {
    for (auto& ref : audioSources)
        if (AudioSource* s = ref.get()) {
            s->setMute(true);
            s->setVolume(0);
        }
    for (auto& ref : audioListener)
        if (AudioListener* l = ref.get()) l->setEnabled(false);
}

void SoundManager::UnMuteAll() {
    // Full volume, whatever a source had before it was muted.
    for (auto& ref : audioSources)
        if (AudioSource* s = ref.get()) {
            s->setMute(false);
            s->setVolume(1);
        }
    for (auto& ref : audioListener)
        if (AudioListener* l = ref.get()) l->setEnabled(true);
}

} // namespace tf
