#pragma once
// What a later start asks of the running instance (tavolen --pause,
// --strength 40, --status, ...): the requests, their one-line wire form,
// and the status line the instance answers with.
#include <optional>
#include <string>

struct ControlRequest {
    enum class Kind { Pause, Resume, Toggle, Strength, Colour, Intelligent, Show, Quit, Status };
    Kind kind = Kind::Status;
    int value = 0;      // the strength (0..100) or the colour (1..5)
    bool json = false;  // --status --json
};

// The request as one line ("strength 40"), and back; nothing for a line
// that is no valid request (unknown word, value missing or out of range).
std::string FormatControlRequest(const ControlRequest& request);
std::optional<ControlRequest> ParseControlRequest(const std::string& line);
// A debugging aid (answered only under TAVOLEN_DEBUG): "where <window title>
// <control name>" asks where a control is on the screen, so that a check of
// the whole program can click it by name.
struct WhereRequest {
    std::string window;
    std::string control;
};
// Nothing for any other line, or for names too long or of odd characters.
std::optional<WhereRequest> ParseWhereRequest(const std::string& line);

// Whether the request changes something (and so needs a running instance).
bool ChangesState(const ControlRequest& request);

// What --status tells.
struct ProtectionStatus {
    enum class Mode { Intelligent, Manual, Paused };
    Mode mode = Mode::Paused;
    int strength = 0;
    int colour = 1;
    bool sleepAid = false;
    int continuousUseMinutes = 0;
};
// "mode=manual strength=40 colour=3 sleep-aid=off continuous-use=12min", or
// the same as a JSON object.
std::string FormatStatus(const ProtectionStatus& status, bool json);

// Replies start with "ok" or "error"; the rest is the text to show.
std::string OkReply(const std::string& text = {});
std::string ErrorReply(const std::string& text);
