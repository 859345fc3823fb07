// Fuzz target: a server's JSON reply. Reads the bytes as the reports'
// acceptance check does, then walks the whole document as the update check
// and the tray menu read theirs.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "online/JsonReply.h"
#include "online/ReplyFlag.h"

namespace {

size_t Walk(const nlohmann::json& v, size_t depth) {
    if (depth > kMaxJsonDepth) __builtin_trap();  // the reader let a deeper document through
    size_t n = 1;
    if (v.is_array() || v.is_object())
        for (const nlohmann::json& child : v) n += Walk(child, depth + 1);
    if (const auto* text = v.get_ptr<const nlohmann::json::string_t*>()) n += text->size();
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool flag = ParseReplyFlag(text);
    nlohmann::json root;
    size_t total = 0;
    if (ParseJsonReply(text, root)) {
        total = Walk(root, 1);
        if (const nlohmann::json* rlt = JsonMember(root, "rlt")) total += rlt->size();
    } else if (flag) {
        __builtin_trap();  // accepted a reply that does not parse
    }
    volatile size_t sink = total;  // the reads are the test
    (void)sink;
    return 0;
}
