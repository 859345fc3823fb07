#include "online/JsonReply.h"

#include <exception>
#include <json/reader.h>
#include <memory>
#include <string>

bool ParseJsonReply(std::string_view text, Json::Value& root) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        // Nesting beyond the reader's depth limit throws rather than failing.
        return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception&) {
        return false;
    }
}
