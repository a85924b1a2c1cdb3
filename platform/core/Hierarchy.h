#pragma once
// Questions about where an entity sits in its hierarchy.

namespace tf {

class Entity;

/// The top of `e`'s hierarchy (null for null).
Entity* rootOf(Entity* e);
/// True when `e` is `ancestor` or below it.
bool isWithin(const Entity* e, const Entity* ancestor);

} // namespace tf
