/*
 * Switches one tutorial hint on or off by field name: the first component carrying the field is
 * found, a visitor collects what the field refers to, and that target is toggled.
 */
#include "player/TutorialLink.h"

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"

namespace tf {
namespace {

/// Collects the first entity or component a field refers to.
struct FirstRef : RefVisitor {
    EntityId entityId;
    ComponentId componentId;
    void entity(EntityId& id) override {
        // Null ids are passed over, so a field holding several references yields its first filled
        // one.
        if (!entityId) entityId = id;
    }
    void component(ComponentId& id) override {
        if (!componentId) componentId = id;
    }
};

} // namespace

void TutorialLink::set(std::string_view field, bool on) const {
    Entity* e = entity_.get();
    if (!e) return;
    Component* t = nullptr;
    const FieldInfo* f = nullptr;
    for (Component* c : e->components())
        if ((f = c->type().findField(field))) {
            t = c;
            break;
        }
    if (!t || !f->visit) return;
    FirstRef refs;
    f->visit(t, refs);
    // A component reference wins over an entity one, and then only that component is switched.
    if (refs.componentId) {
        if (Component* c = resolveComponent(refs.componentId)) c->setEnabled(on);
    } else if (refs.entityId) {
        if (Entity* e = resolveEntity(refs.entityId)) e->setActive(on);
    }
}

} // namespace tf
