#pragma once
// Reports to the statistics server: the install (until one is accepted), the
// daily activity (at most one accepted per day of the year) and one request
// per user action. All run on their own threads and never show anything;
// failures leave the settings as they were, so the next trigger tries again.
// When the user has switched them off, or TAVOLEN_STATS_URL is set to an
// empty text, none of them starts a thread, sends a request or writes a
// reply file.
//
// Settings used: "reports" (the user's switch, 1 unless stored as 0), "uuid"
// (installation identifier, written once when missing or empty), "FirstRun"
// (present once an install report was accepted) and "ActiveTime" (day of the
// year of the last accepted activity report).
#include <functional>
#include <memory>
#include <string>

// Where the reports keep what they remember between runs, and today's date:
// the program's settings store and clock, given by the composition root.
struct ReportsStore {
    // The user's switch for every report (stored "reports", on when missing).
    std::function<bool()> switchedOn;
    std::function<void(bool on)> storeSwitch;
    // This installation's identity ("uuid"); false when none is stored.
    std::function<bool(std::string& id)> loadInstallId;
    std::function<void(const std::string& id)> saveInstallId;
    // The install report was accepted once ("FirstRun" present).
    std::function<bool()> installReported;
    std::function<void()> markInstallReported;
    // The day of the year of the last accepted activity report ("ActiveTime").
    std::function<int()> lastActivityDay;
    std::function<void(int day)> saveActivityDay;
    // The settings file exists (the first start creates it).
    std::function<bool()> keyExists;
    // Today's day of the year, 1..366.
    std::function<int()> yearDay;
};

class Reports {
public:
    // Every member of `store` is set. The threads a report starts share the
    // store, so they may outlive this object.
    explicit Reports(std::shared_ptr<const ReportsStore> store);

    // The user's switch for every report below (the about page's check box).
    bool SwitchedOn() const;
    // Stores the switch; a report already on its way still goes.
    void Switch(bool on) const;

    // Start-up: EnsureInstallId with a fresh GUID when the settings file
    // exists, then InstallReportThread on its own thread.
    void StartInstallReport() const;
    // Stores `id` as "uuid" unless a non-empty identifier is already stored.
    void EnsureInstallId(const std::string& id) const;
    // Sends the install report unless "FirstRun" exists; writes "FirstRun" =
    // 0 when the server accepts it.
    void InstallReportThread() const;
    // One install request carrying a fresh GUID (not the stored "uuid"),
    // reply in "newInstall.json"; true when the reply is non-empty and
    // accepted.
    bool SendInstallReport() const;

    // Sends the activity report unless "ActiveTime" is today's day of the
    // year; stores today's day when the server accepts it. Reply in
    // "collect.json".
    void SendActivityReport() const;
    // SendActivityReport on its own thread.
    void StartActivityReport() const;

    // Reports a user action (one of the names in EventNames.h) on its own
    // thread and returns at once; the reply goes to a file named like the
    // event and is not looked at. A null name, or one that is not made of
    // ASCII letters, digits and '_', sends nothing.
    void SendEvent(const char* name) const;

private:
    // The statistics server's address, or empty when the reports are off.
    std::string BaseUrl() const;

    std::shared_ptr<const ReportsStore> store_;
};
