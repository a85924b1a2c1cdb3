/*
 * Publishes the most recently awakened instance through statics; lookups resolve its id only while
 * the world that stored it is current.
 */
#include "enemies/Manager.h"

#include "platform/core/World.h"

namespace tf {

TF_COMPONENT(Manager, Component) { t.field("Waypoints1", &Manager::Waypoints1); }

void Manager::awake() {
    instance = Ref<Manager>(this);
    instanceWorld_ = &world();
}

Manager* Manager::GetInstance() {
    if (!instance.id() || instanceWorld_ != World::current()) return nullptr;
    return dynamic_cast<Manager*>(resolveComponent(instance.id()));
}

} // namespace tf
