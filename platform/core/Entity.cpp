/*
 * Implements the entity calls that need the world or the transform tree. Tag, active state, new
 * components and messages are passed on to the World, while layer changes, component lookup and
 * paths are worked out here from the entity's own fields and its parent and child links.
 */
#include "platform/core/Entity.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tf {

void Entity::setTag(std::string tag) { world_.setTag(*this, std::move(tag)); }

void Entity::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        log::warning("layer ", layer, " of ", path(), " is out of range 0..31; kept ", layer_);
        return;
    }
    // Noted only for a real change on a watched transform; setting the same layer again reports
    // nothing.
    if (layer != layer_ && transform_.watched_) transform_.noteChange();
    layer_ = layer;
}

void Entity::setActive(bool active) { world_.setActive(*this, active); }

bool Entity::isTemplate() const { return template_; }

Component* Entity::getComponent(const TypeInfo& type) const {
    for (auto* c : components_)
        if (c->type().isA(type)) return c;
    return nullptr;
}

Component* Entity::addComponent(const TypeInfo& type) { return world_.addComponent(*this, type); }

int Entity::sendMessage(std::string_view name, const Arg& arg) { return world_.sendMessage(*this, name, arg); }

std::string Entity::path() const {
    std::string p = name_;
    const Entity* e = this;
    while (e->transform_.parent()) {
        e = e->transform_.parent();
        p = e->name_ + "/" + p;
    }
    // e is now the root, so its flag decides: a child of a template reads "#Root/Child".
    return e->template_ ? "#" + p : p;
}

void Entity::collect(const TypeInfo& type, bool includeInactive, std::vector<Component*>& out) const {
    // An inactive entity cuts off its whole subtree here. Own components come before the
    // children's, so getComponentInChildren's front() prefers this entity.
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* c : components_)
        if (c->type().isA(type)) out.push_back(c);
    for (auto* k : transform_.children()) k->collect(type, includeInactive, out);
}

} // namespace tf
namespace tf { std::string entityPathOf(const Entity& e) { return e.path(); } }
