#pragma once
// The entry of a fuzz target, as libFuzzer calls it and as the replay driver does.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
