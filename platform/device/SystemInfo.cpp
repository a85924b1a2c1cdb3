/*
 * Finds the machine's memory in megabytes, first from the text of /proc/meminfo and, when that
 * yields 0, from the page count and page size that sysconf reports.
 */
#include "platform/device/SystemInfo.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tf {

int parseMemTotalMb(const std::string& meminfo) {
    std::istringstream in(meminfo);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemTotal:", 0) != 0) continue;
        std::istringstream l(line.substr(9));
        long long kb = 0;
        std::string unit;
        if (!(l >> kb) || kb <= 0) return 0;
        l >> unit;
        if (!unit.empty() && unit != "kB") return 0;
        // Rounds down to whole megabytes: 16384000 kB gives 16000, and less than 1024 kB gives 0.
        return int(kb / 1024);
    }
    return 0;
}

int readSystemMemoryMb() {
    std::ifstream f("/proc/meminfo");
    if (f) {
        std::stringstream ss;
        ss << f.rdbuf();
        if (int mb = parseMemTotalMb(ss.str())) return mb;
    }
    long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    // Widened before multiplying, since the byte count may not fit a 32-bit long.
    if (pages > 0 && size > 0) return int((long long)pages * size / (1024 * 1024));
    return 0;
}

} // namespace tf
