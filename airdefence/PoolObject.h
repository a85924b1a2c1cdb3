#pragma once
// The base of components whose entities live in a pool: once the pool has made the copy,
// IsPooling is set and the component gives itself back by deactivating its entity instead of
// destroying it. The pool calls one of the two reuse hooks each time it hands the copy out.
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace tf {

class PoolObject : public Component {
  public:
    bool IsPooling = false;

    /// Handed out by ReuseObject without a target.
    virtual void OnobjectReuse() {}
    /// Handed out by ReuseObject with a target point and a speed (the guns' form).
    virtual void OnobjectReuse(vec3 target, float speed) {}

  protected:
    /// Gives a pooled entity back: it is deactivated, never destroyed.
    void Destroy(Entity& pooled);
};

} // namespace tf
