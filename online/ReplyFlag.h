#pragma once
// The acceptance check shared by the install and activity reports.
#include <string_view>

// True when `reply` parses as a JSON object whose member "rlt" is truthy:
// true, a non-zero number, a non-empty string (even "false" or "0"), a
// non-empty array or object. Null, false, 0, empty values, a missing member,
// a root that is not an object and text that is not JSON give false.
bool ParseReplyFlag(std::string_view reply);
