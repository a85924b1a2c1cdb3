#pragma once
// Facts about the device the game runs on.
#include <string>

namespace tf {

/// Total memory of the machine in megabytes (0 when it cannot be read).
int readSystemMemoryMb();
/// Parses the "MemTotal:" line of /proc/meminfo text; 0 when absent or malformed.
int parseMemTotalMb(const std::string& meminfo);

} // namespace tf
