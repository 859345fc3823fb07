#pragma once
// The update offer: once per start a worker asks the content server for the
// newest version; when it is greater than ours the user is offered the
// download page. Nothing is downloaded or remembered.
#include "i18n/Translate.h"
#include "platform/FileIo.h"

#include <functional>
#include <string>
#include <string_view>

// In the source language; translated where the box is shown.
inline constexpr const char* kUpdateCaption = N_("版本更新");
inline constexpr int kLanguageChinesePrc = 2052;

struct UpdateOffer {
    bool offer = false;
    std::u16string text;  // the decoded announcement, the message box text
    std::string url;      // the download page; open only through OpenWebAddress
};

// What a check needs to know from the program, and where its offer goes.
struct UpdateCheckContext {
    int languageId = 1033;      // the system language: which document to ask for
    double programVersion = 0;  // LeadingNumber of the program's own version
    // Receives each offer (offer == true only), on the checking thread; the
    // application shows the yes/no box captioned kUpdateCaption. Empty:
    // offers are dropped.
    std::function<void(const UpdateOffer&)> offered;
};

// The request for a system language id and an "rd" text.
std::string UpdateCheckUrl(int languageId, const std::string& rd);
// The leading decimal number of a version text, as strtod reads it in the C
// locale but without hexadecimal forms: "3.2" -> 3.2, "3.1.5" -> 3.1,
// "abc" -> 0.
double LeadingNumber(std::string_view text);
// The decision for a reply document: an offer when it is a JSON object whose
// "newVersion" reads greater than `programVersion`. The three members must be
// strings (null and booleans read as text too); any other type means no offer.
UpdateOffer EvaluateUpdateReply(std::string_view json, double programVersion);
// Reads the reply file, decides and hands an offer to `check.offered`.
// Returns the decision. Only the file the download wrote (`written`) is read:
// a missing file, one put in its place, a link or another user's file is no
// offer.
UpdateOffer ShowUpdateOffer(const std::string& filePath, const platform::FileIdentity& written,
                            const UpdateCheckContext& check);

// Thread body: fetches "update.json" for `check.languageId` and, when that
// download succeeded, calls ShowUpdateOffer with it.
void UpdateCheckThread(const UpdateCheckContext& check);
// UpdateCheckThread on its own thread (which keeps its own copy of `check`);
// nothing when TAVOLEN_CONTENT_URL is set to an empty text.
void StartUpdateCheck(UpdateCheckContext check);
