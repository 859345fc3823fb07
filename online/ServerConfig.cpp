/*
 * Reads each server's base address from its environment variable or a built-in default, then
 * strips trailing slashes.
 */
#include "online/ServerConfig.h"

#include <cstdlib>

namespace {

std::string BaseUrl(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty gives an empty address, not the fallback.
    std::string url = value ? value : fallback;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

std::string StatsBaseUrl() { return BaseUrl("TAVOLEN_STATS_URL", "http://stats.tavolen.example:8080"); }

std::string ContentBaseUrl() { return BaseUrl("TAVOLEN_CONTENT_URL", "http://content.tavolen.example"); }
