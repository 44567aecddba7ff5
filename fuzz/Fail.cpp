#include <cstdio>
#include <cstdlib>

#include "FuzzTargets.h"

namespace gm::fuzz {

void fail(std::string_view what) {
    std::fprintf(stderr, "fuzz target: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace gm::fuzz
