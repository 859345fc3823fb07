// Stands in for a second start of the program: sends one window message to
// a window of another process. Usage: x11_send_message WINDOW MSG WPARAM LPARAM
#include <cstdlib>

#include "platform/x11/RemoteMessage.h"

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    bool ok = platform::SendRemoteMessage(std::strtoul(argv[1], nullptr, 0), static_cast<uint32_t>(std::atoi(argv[2])),
                                          static_cast<platform::WPARAM>(std::atol(argv[3])),
                                          static_cast<platform::LPARAM>(std::atol(argv[4])));
    return ok ? 0 : 1;
}
