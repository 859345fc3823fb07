#pragma once
// libcurl, opened when the first fetch needs it rather than when the
// program starts: it brings some thirty libraries (TLS, Kerberos, LDAP, SSH)
// whose loading and relocation cost start-up time and a few MiB of memory
// that a program which fetches later, or never, does not need.
#include <curl/curl.h>

struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
    CURLcode (*easy_perform)(CURL* handle);
    CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
    void (*easy_cleanup)(CURL* handle);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);
};

// The library, opened and initialised once (any thread); null when it
// cannot be had (said once on standard error), and every fetch then fails.
const CurlLibrary* Curl();
