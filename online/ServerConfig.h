#pragma once
// Where the two servers are. Both base addresses come from the environment
// so that tests and private deployments can point the program elsewhere.
#include <string>

// Base address of the statistics server, from TAVOLEN_STATS_URL (default
// "http://stats.tavolen.example:8080"), without a trailing '/'. Empty when the
// variable is set but empty: statistics reports are then switched off.
std::string StatsBaseUrl();
// Base address of the update content server, from TAVOLEN_CONTENT_URL
// (default "http://content.tavolen.example"), without a trailing '/'. Empty
// when the variable is set but empty: no update check and no tips download.
std::string ContentBaseUrl();
