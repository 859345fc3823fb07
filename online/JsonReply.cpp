#include "online/JsonReply.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;

// Builds the document from the parser's events, refusing a value that would
// nest deeper than the limit before it is stored. The parser itself keeps
// no recursion, so a deep text costs neither stack nor more than the limit
// in memory.
class DocumentBuilder {
public:
    explicit DocumentBuilder(json& root) : root_(root) {}

    bool null() { return Put(nullptr) != nullptr; }
    bool boolean(bool v) { return Put(v) != nullptr; }
    bool number_integer(json::number_integer_t v) { return Put(v) != nullptr; }
    bool number_unsigned(json::number_unsigned_t v) { return Put(v) != nullptr; }
    bool number_float(json::number_float_t v, const json::string_t&) { return Put(v) != nullptr; }
    bool string(json::string_t& v) { return Put(std::move(v)) != nullptr; }
    bool binary(json::binary_t& v) { return Put(json::binary(std::move(v))) != nullptr; }
    bool start_object(size_t) { return Open(json::object()); }
    bool key(json::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(size_t) { return Open(json::array()); }
    bool end_array() { return Close(); }
    bool parse_error(size_t, const std::string&, const json::exception&) { return false; }

private:
    // Stores `v` in the innermost open container (or as the root); the
    // stored value, or null when it would lie too deep.
    json* Put(json&& v) {
        if (open_.size() >= kMaxJsonDepth) return nullptr;
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        // Of repeated keys the last one wins.
        json& slot = parent[key_];
        slot = std::move(v);
        return &slot;
    }
    // A container's address stays put while it is open: only the innermost
    // one grows, and what holds it does not change meanwhile.
    bool Open(json&& container) {
        json* stored = Put(std::move(container));
        if (!stored) return false;
        open_.push_back(stored);
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    json& root_;
    std::vector<json*> open_;
    json::string_t key_;
};

}  // namespace

bool ParseJsonReply(std::string_view text, nlohmann::json& root) {
    json document;
    DocumentBuilder builder(document);
    if (!json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, /*strict=*/false,
                         /*ignore_comments=*/true))
        return false;
    root = std::move(document);
    return true;
}

const nlohmann::json* JsonMember(const nlohmann::json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}
