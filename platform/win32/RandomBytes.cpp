/*
 * Fills a buffer with random bytes from the system's preferred generator; true only when
 * BCryptGenRandom returns STATUS_SUCCESS.
 */
#include "platform/RandomBytes.h"

#include <windows.h>
#include <bcrypt.h>

namespace platform {

bool RandomBytes(void* out, std::size_t size) {
    return BCryptGenRandom(nullptr, static_cast<PUCHAR>(out), static_cast<ULONG>(size),
                           BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

}  // namespace platform
