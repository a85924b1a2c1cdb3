#pragma once
// One number for the state a run ended in: every entity's name, active flag and world pose,
// the number of entities, and every saved key with its value. Two runs with the same seed
// and input end with the same hash; a replay that drifts anywhere shows a different one.
#include <cstdint>
#include <string>

namespace tf {

class World;
class Store;

uint64_t stateHash(const World& world, const Store* store);
/// The hash as 16 hexadecimal digits.
std::string stateHashText(uint64_t hash);

} // namespace tf
