#include "online/WebAddress.h"

#include "platform/OpenAddress.h"

#include <strings.h>

bool IsWebAddress(const std::string& url) {
    size_t rest;
    if (strncasecmp(url.c_str(), "http://", 7) == 0)
        rest = 7;
    else if (strncasecmp(url.c_str(), "https://", 8) == 0)
        rest = 8;
    else
        return false;
    if (rest >= url.size() || url[rest] == '/') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

bool OpenWebAddress(const std::string& url) {
    return IsWebAddress(url) && platform::OpenWithDesktop(url);
}
