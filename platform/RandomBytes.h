#pragma once
// Bytes from the system's cryptographic random source.
#include <cstddef>

namespace platform {

// Fills `size` bytes at `out`; false when the system gives none.
bool RandomBytes(void* out, std::size_t size);

}  // namespace platform
