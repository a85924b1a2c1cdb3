#pragma once
// Ready-made copies of template entities (the guns' rounds), so that firing creates and
// destroys nothing. A pool is made once per template with a fixed number of copies, held
// under an entity named after the template plus "pool"; every request then hands out the copy
// handed out longest ago and puts it straight back at the end of the line, in flight or not.
#include "airdefence/PoolObject.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tf {

class PoolManager : public Component {
  public:
    /// One pooled copy.
    class ObjectInstance {
      public:
        EntityRef pooledEntity;
        EntityRef transform; // the copy's transform (its own entity)
        bool hasPoolObjectComponent = false;
        Ref<PoolObject> poolObjectScript;

        /// Takes the copy into the pool: deactivates it and marks its PoolObject as pooled.
        explicit ObjectInstance(Entity& copy);
        /// Activates the copy, places it and calls its reuse hook.
        void Reuse(vec3 position, quat rotation);
        void Reuse(vec3 position, quat rotation, vec3 target, float speed);
        /// Makes the copy a child of `parent`.
        void SetParent(Entity& parent);

      private:
        Entity* place(const vec3& position, const quat& rotation);
    };

    /// A first-in-first-out line that hands out its head and puts it back at the tail at once:
    /// a ring, so that the rotation moves no record and allocates nothing.
    struct InstanceQueue {
        std::vector<ObjectInstance> records;
        size_t head = 0;
        size_t size() const { return records.size(); }
        /// The head record, which becomes the tail.
        ObjectInstance* rotate();
    };

    /// By the template's instance identifier.
    std::unordered_map<int32_t, InstanceQueue> poolDictionary;

    /// The scene's pool manager (cached; searched for when the cache is empty or gone), or null.
    static PoolManager* instance();

    /// Makes the pool of `prefab` with poolSize copies, unless it has one already.
    void CreatePool(const Entity& prefab, int32_t poolSize);
    /// Hands out the next copy of `prefab`'s pool; nothing when it has none.
    void ReuseObject(const Entity& prefab, vec3 position, quat rotation);
    void ReuseObject(const Entity& prefab, vec3 position, quat rotation, vec3 target, float speed);

    /// The instance identifier a pool is filed under.
    static int32_t instanceId(const Entity& e);

  private:
    static inline Ref<PoolManager> _instance;
};

} // namespace tf
