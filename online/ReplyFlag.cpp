#include "online/ReplyFlag.h"

#include "online/JsonReply.h"

namespace {

// The truthiness servers were written against: wider than Json::Value::asBool,
// which refuses strings, arrays and objects.
bool Truthy(const Json::Value& v) {
    switch (v.type()) {
    case Json::nullValue: return false;
    case Json::booleanValue: return v.asBool();
    case Json::intValue: return v.asLargestInt() != 0;
    case Json::uintValue: return v.asLargestUInt() != 0;
    case Json::realValue: return v.asDouble() != 0.0;
    case Json::stringValue: return !v.asString().empty();
    case Json::arrayValue:
    case Json::objectValue: return !v.empty();
    }
    return false;
}

}  // namespace

bool ParseReplyFlag(std::string_view reply) {
    Json::Value root;
    if (!ParseJsonReply(reply, root)) return false;
    // A member lookup on an array or a scalar would throw inside jsoncpp.
    if (!root.isObject()) return false;
    const Json::Value* rlt = root.find("rlt", "rlt" + 3);
    return rlt && Truthy(*rlt);
}
