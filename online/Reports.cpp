#include "online/Reports.h"

#include "online/DetachedThread.h"
#include "online/Guid.h"
#include "online/HttpFetch.h"
#include "online/ReplyFlag.h"
#include "online/ServerConfig.h"

#include <cstring>

namespace {

constexpr const char* kInstallPath = "/statistics/newInstall.do?platType=0";
constexpr const char* kActivityPath = "/statistics/dau.do?platType=0";
constexpr const char* kEventPath = "/statistics/onEvent.do?platType=0&eventName=";

// Both the query and the reply file name are made of the event name, so it
// must not be able to add query keys or leave the temporary folder.
bool IsPlainName(const char* name) {
    if (!name || !*name || std::strlen(name) > 64) return false;
    for (const char* p = name; *p; ++p) {
        const char c = *p;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// GETs base + path into the named reply file; true when a non-empty reply
// carries a true "rlt".
bool Accepted(const std::string& url, const char* replyFile) {
    std::string reply;
    FetchToFile(url, ReplyFilePath(replyFile), reply);
    return !reply.empty() && ParseReplyFlag(reply);
}

}  // namespace

Reports::Reports(std::shared_ptr<const ReportsStore> store) : store_(std::move(store)) {}

bool Reports::SwitchedOn() const { return store_->switchedOn(); }

void Reports::Switch(bool on) const {
    if (SwitchedOn() != on) store_->storeSwitch(on);
}

// Off by the user's switch or by an empty TAVOLEN_STATS_URL.
std::string Reports::BaseUrl() const { return SwitchedOn() ? StatsBaseUrl() : std::string(); }

void Reports::StartInstallReport() const {
    if (store_->keyExists()) EnsureInstallId(NewGuidString());
    if (BaseUrl().empty()) return;
    StartDetached([self = Reports(store_)] { self.InstallReportThread(); });
}

void Reports::EnsureInstallId(const std::string& id) const {
    std::string stored;
    if (store_->loadInstallId(stored) && !stored.empty()) return;
    if (!id.empty()) store_->saveInstallId(id);
}

void Reports::InstallReportThread() const {
    if (store_->installReported()) return;
    if (SendInstallReport()) store_->markInstallReported();
}

bool Reports::SendInstallReport() const {
    const std::string base = BaseUrl();
    if (base.empty()) return false;
    return Accepted(base + kInstallPath + "&uuid=" + NewGuidString(), "newInstall.json");
}

void Reports::SendActivityReport() const {
    const std::string base = BaseUrl();
    if (base.empty()) return;
    // Days run 1..366, so 0 stands for "never reported".
    const int today = store_->yearDay();
    if (store_->lastActivityDay() == today) return;
    if (Accepted(base + kActivityPath, "collect.json")) store_->saveActivityDay(today);
}

void Reports::StartActivityReport() const {
    if (BaseUrl().empty()) return;
    StartDetached([self = Reports(store_)] { self.SendActivityReport(); });
}

void Reports::SendEvent(const char* name) const {
    if (!IsPlainName(name)) return;
    const std::string base = BaseUrl();
    if (base.empty()) return;
    std::string event(name);
    StartDetached([url = base + kEventPath + event, file = ReplyFilePath(event)] {
        std::string reply;
        FetchToFile(url, file, reply);
    });
}
