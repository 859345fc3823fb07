/*
 * Lets only http and https addresses with a host reach the desktop opener; a refused address never
 * calls it.
 */
#include "online/WebAddress.h"

#include "platform/OpenAddress.h"

#include <string_view>

namespace {

// `url` begins with the lower-case `scheme`, in either case.
bool BeginsWith(const std::string& url, std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i]) return false;
    }
    return true;
}

}  // namespace

bool IsWebAddress(const std::string& url) {
    size_t rest;
    if (BeginsWith(url, "http://"))
        rest = 7;
    else if (BeginsWith(url, "https://"))
        rest = 8;
    else
        return false;
    if (rest >= url.size() || url[rest] == '/') return false;
    // Bytes at or below space, and DEL, are refused anywhere in the address.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

bool OpenWebAddress(const std::string& url) {
    return IsWebAddress(url) && platform::OpenWithDesktop(url);
}
