#include "online/ReplyFlag.h"

#include "online/JsonReply.h"

#include <nlohmann/json.hpp>

namespace {

// The truthiness servers were written against: wider than a strict boolean,
// strings, arrays and objects count by whether they are empty.
bool Truthy(const nlohmann::json& v) {
    using Type = nlohmann::json::value_t;
    switch (v.type()) {
    case Type::boolean: return *v.get_ptr<const nlohmann::json::boolean_t*>();
    case Type::number_integer: return *v.get_ptr<const nlohmann::json::number_integer_t*>() != 0;
    case Type::number_unsigned: return *v.get_ptr<const nlohmann::json::number_unsigned_t*>() != 0;
    case Type::number_float: return *v.get_ptr<const nlohmann::json::number_float_t*>() != 0.0;
    case Type::string: return !v.get_ptr<const nlohmann::json::string_t*>()->empty();
    case Type::array:
    case Type::object: return !v.empty();
    case Type::null:
    case Type::binary:
    case Type::discarded: return false;
    }
    return false;
}

}  // namespace

bool ParseReplyFlag(std::string_view reply) {
    nlohmann::json root;
    if (!ParseJsonReply(reply, root)) return false;
    const nlohmann::json* rlt = JsonMember(root, "rlt");
    return rlt && Truthy(*rlt);
}
