// The libFuzzer entry of one target; GRAVEMOOR_FUZZ_TARGET names its body (FuzzTargets.h).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gm::fuzz::GRAVEMOOR_FUZZ_TARGET(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
