#pragma once
// Reading JSON that comes from outside (a server's reply, a packed resource)
// without letting anything escape: text that is not JSON, or nests deeper
// than kMaxJsonDepth, is just a failure.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

// Values nested deeper than this (the root is level 1) refuse the text: far
// beyond any real document, and a bound on what a hostile one costs.
inline constexpr size_t kMaxJsonDepth = 1000;

// True and `root` filled when `text` starts with a JSON value. Comments are
// allowed between tokens, and anything after the first value is ignored, as
// the servers' replies were always read.
bool ParseJsonReply(std::string_view text, nlohmann::json& root);

// The member `name` of `object`; null when `object` is not an object or has
// no such member.
const nlohmann::json* JsonMember(const nlohmann::json& object, std::string_view name);
