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
#include <string>

// The user's switch for every report below (the about page's check box).
bool ReportsSwitchedOn();
// Stores the switch; a report already on its way still goes.
void SwitchReports(bool on);

// Start-up: EnsureInstallId with a fresh GUID when the settings file exists,
// then InstallReportThread on its own thread.
void StartInstallReport();
// Stores `id` as "uuid" unless a non-empty identifier is already stored.
void EnsureInstallId(const std::string& id);
// Sends the install report unless "FirstRun" exists; writes "FirstRun" = 0
// when the server accepts it.
void InstallReportThread();
// One install request carrying a fresh GUID (not the stored "uuid"), reply
// in "newInstall.json"; true when the reply is non-empty and accepted.
bool SendInstallReport();

// Sends the activity report unless "ActiveTime" is today's day of the year;
// stores today's day when the server accepts it. Reply in "collect.json".
void SendActivityReport();
// SendActivityReport on its own thread.
void StartActivityReport();

// Reports a user action (one of the names in EventNames.h) on its own thread
// and returns at once; the reply goes to a file named like the event and is
// not looked at. A null name, or one that is not made of ASCII letters,
// digits and '_', sends nothing.
void SendEvent(const char* name);
