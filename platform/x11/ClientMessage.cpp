/*
 * Fills a format-32 ClientMessage event and sends it with XSendEvent; data words past the fifth
 * are dropped and unused ones stay zero.
 */
#include "platform/x11/ClientMessage.h"

namespace platform {

bool SendClientMessage(Display* dpy, Window destination, long eventMask, Window about, Atom type,
                       std::initializer_list<long> data) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = about;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    int i = 0;
    for (long word : data) {
        if (i == 5) break;
        e.xclient.data.l[i++] = word;
    }
    return XSendEvent(dpy, destination, False, eventMask, &e) != 0;
}

}  // namespace platform
