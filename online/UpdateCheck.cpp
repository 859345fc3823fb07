#include "online/UpdateCheck.h"

#include "online/DetachedThread.h"
#include "online/Guid.h"
#include "online/HttpFetch.h"
#include "online/JsonReply.h"
#include "online/PercentDecode.h"
#include "online/ServerConfig.h"
#include "online/Utf8.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace {

// A member as text: a string as it is, a missing member or null as empty,
// a boolean as "true" or "false"; false for any other type.
bool MemberText(const nlohmann::json& root, const char* name, std::string& out) {
    const nlohmann::json* v = JsonMember(root, name);
    if (!v || v->is_null()) {
        out.clear();
    } else if (const auto* text = v->get_ptr<const nlohmann::json::string_t*>()) {
        out = *text;
    } else if (const auto* flag = v->get_ptr<const nlohmann::json::boolean_t*>()) {
        out = *flag ? "true" : "false";
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::string UpdateCheckUrl(int languageId, const std::string& rd) {
    const char* path = languageId == kLanguageChinesePrc ? "/pc/lastVersion?rd=" : "/pc/lastVersionEng?rd=";
    return ContentBaseUrl() + path + rd;
}

double LeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    (void)end;
    return ec == std::errc() ? value : 0.0;
}

UpdateOffer EvaluateUpdateReply(std::string_view json, double programVersion) {
    UpdateOffer result;
    nlohmann::json root;
    if (!ParseJsonReply(json, root) || !root.is_object()) return result;
    std::string version, desc, url;
    if (!MemberText(root, "newVersion", version) || !MemberText(root, "newVersionDesc", desc) ||
        !MemberText(root, "newVersionUrl", url))
        return result;
    if (!(LeadingNumber(version) > programVersion)) return result;
    result.offer = true;
    result.text = PercentDecode(Utf8ToUtf16(desc));
    result.url = url;
    return result;
}

UpdateOffer ShowUpdateOffer(const std::string& filePath, const platform::FileIdentity& written,
                            const UpdateCheckContext& check) {
    std::string json;
    if (!platform::ReadOwnFile(filePath, written, kMaxReplyBytes, json)) return {};
    UpdateOffer offer = EvaluateUpdateReply(json, check.programVersion);
    if (offer.offer && check.offered) check.offered(offer);
    return offer;
}

void UpdateCheckThread(const UpdateCheckContext& check) {
    if (ContentBaseUrl().empty()) return;
    const std::string file = ReplyFilePath("update.json");
    std::string reply;
    platform::FileIdentity written;
    // The decision reads the reply back from its file, and only once this
    // run's download ended well: a file left by anyone else, or by an earlier
    // run, is no reply.
    if (FetchToFile(UpdateCheckUrl(check.languageId, NewGuidString()), file, reply, &written))
        ShowUpdateOffer(file, written, check);
}

void StartUpdateCheck(UpdateCheckContext check) {
    if (ContentBaseUrl().empty()) return;
    StartDetached([check = std::move(check)] { UpdateCheckThread(check); });
}
