#pragma once
// The update offer: once per start a worker asks the content server for the
// newest version; when it is greater than ours the user is offered the
// download page. Nothing is downloaded or remembered.
#include "i18n/Translate.h"
#include "online/Sink.h"
#include "platform/FileIo.h"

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

// Receives each offer (offer == true only); the application shows the yes/no
// box captioned kUpdateCaption. Without a receiver offers are dropped.
void SetUpdateOfferSink(Sink<UpdateOffer>::Receiver receiver);

// The request for a system language id and an "rd" text.
std::string UpdateCheckUrl(int languageId, const std::string& rd);
// The leading decimal number of a version text, as strtod reads it in the C
// locale but without hexadecimal forms: "3.2" -> 3.2, "3.1.5" -> 3.1,
// "abc" -> 0.
double LeadingNumber(std::string_view text);
// The program's own version as the update check compares it: the leading
// number of kTavolenVersion (app/Project.h).
double ProgramVersionNumber();
// The decision for a reply document: an offer when it is a JSON object whose
// "newVersion" reads greater than ProgramVersionNumber(). The three members
// must be strings (null and booleans read as text too); any other type means no offer.
UpdateOffer EvaluateUpdateReply(std::string_view json);
// Reads the reply file, decides and hands an offer to the sink. Returns the
// decision. Only the file the download wrote (`written`) is read: a missing
// file, one put in its place, a link or another user's file is no offer.
UpdateOffer ShowUpdateOffer(const std::string& filePath, const platform::FileIdentity& written);

// Thread body: fetches "update.json" for the system language in AppState
// and, when that download succeeded, calls ShowUpdateOffer with it.
void UpdateCheckThread();
// UpdateCheckThread on its own thread; nothing when TAVOLEN_CONTENT_URL is
// set to an empty text.
void StartUpdateCheck();
