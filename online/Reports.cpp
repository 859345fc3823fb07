#include "online/Reports.h"

#include "app/Clock.h"
#include "app/ConfigStore.h"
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
constexpr const char* kReportsSetting = "reports";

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

// The statistics server's address, or empty when the reports are off: by
// the user's switch or by an empty TAVOLEN_STATS_URL.
std::string ReportBaseUrl() { return ReportsSwitchedOn() ? StatsBaseUrl() : std::string(); }

// GETs base + path into the named reply file; true when a non-empty reply
// carries a true "rlt".
bool Accepted(const std::string& url, const char* replyFile) {
    std::string reply;
    FetchToFile(url, ReplyFilePath(replyFile), reply);
    return !reply.empty() && ParseReplyFlag(reply);
}

}  // namespace

bool ReportsSwitchedOn() { return LoadConfigValue(kReportsSetting, 1) != 0; }

void SwitchReports(bool on) {
    if (ReportsSwitchedOn() != on) SaveConfigValue(kReportsSetting, on ? 1 : 0);
}

void StartInstallReport() {
    if (ConfigKeyExists()) EnsureInstallId(NewGuidString());
    if (ReportBaseUrl().empty()) return;
    StartDetached(InstallReportThread);
}

void EnsureInstallId(const std::string& id) {
    std::string stored;
    if (LoadConfigString("uuid", stored) && !stored.empty()) return;
    if (!id.empty()) SaveConfigString("uuid", id);
}

void InstallReportThread() {
    if (HasConfigValue("FirstRun")) return;
    if (SendInstallReport()) SaveConfigValue("FirstRun", 0);
}

bool SendInstallReport() {
    const std::string base = ReportBaseUrl();
    if (base.empty()) return false;
    return Accepted(base + kInstallPath + "&uuid=" + NewGuidString(), "newInstall.json");
}

void SendActivityReport() {
    const std::string base = ReportBaseUrl();
    if (base.empty()) return;
    // Days run 1..366, so 0 stands for "never reported".
    const int32_t today = NowLocal().yearDay;
    if (LoadConfigValue("ActiveTime", 0) == today) return;
    if (Accepted(base + kActivityPath, "collect.json")) SaveActiveTime(today);
}

void StartActivityReport() {
    if (ReportBaseUrl().empty()) return;
    StartDetached(SendActivityReport);
}

void SendEvent(const char* name) {
    if (!IsPlainName(name)) return;
    const std::string base = ReportBaseUrl();
    if (base.empty()) return;
    std::string event(name);
    StartDetached([url = base + kEventPath + event, file = ReplyFilePath(event)] {
        std::string reply;
        FetchToFile(url, file, reply);
    });
}
