#pragma once
// Parsing a server's JSON reply without letting anything escape: text that
// is not JSON, or nests deeper than the reader allows, is just a failure.
#include <json/value.h>
#include <string_view>

// Comments are allowed; true and `root` filled when `text` parses.
bool ParseJsonReply(std::string_view text, Json::Value& root);
