#include "app/App.h"

#include <cstdio>

namespace tf {
int runApp(int, char**) {
    std::printf("triform %s\n", TRIFORM_VERSION);
    return 0;
}
} // namespace tf
