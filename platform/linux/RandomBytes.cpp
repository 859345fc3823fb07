/*
 * Fills a buffer from getrandom, looping over short reads and retrying on EINTR; any other error
 * returns false.
 */
#include "platform/RandomBytes.h"

#include <cerrno>
#include <cstdint>
#include <sys/random.h>

namespace platform {

bool RandomBytes(void* out, std::size_t size) {
    auto* b = static_cast<uint8_t*>(out);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = getrandom(b + got, size - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace platform
