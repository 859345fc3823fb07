#pragma once
// Opening a web page from an address that came from a server: only http and
// https are ever handed to the desktop's opener.
#include <string>

// True for "http://" or "https://" (any letter case) followed by a host and
// no spaces or control characters.
bool IsWebAddress(const std::string& url);
// Hands the address to the desktop's opener without waiting for the
// browser. False when the address is refused or the opener cannot be started.
bool OpenWebAddress(const std::string& url);
