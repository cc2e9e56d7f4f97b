// The libFuzzer entry of one target; FERROLIST_FUZZ_TARGET names its function.
#include <cstddef>
#include <cstdint>

#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return ferrolist::fuzz::FERROLIST_FUZZ_TARGET(data, size);
}
