/*
 * Converts control requests to and from their one-line wire form using kWords, which gives each
 * kind its word and value range; parsing rejects unknown words, extra tokens and values out of
 * range. It also parses the debugging "where" line, formats the status answer as text or JSON, and
 * builds the "ok"/"error" replies.
 */
#include "root/ControlCommands.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {

using Kind = ControlRequest::Kind;

struct Word {
    Kind kind;
    const char* text;
    int min, max;  // the value's range; min > max: no value
};

// Status appears twice; FindWord would return the first, but FormatControlRequest handles Status
// before any lookup, so "status-json" is matched only when parsing.
constexpr std::array<Word, 10> kWords{{
    {Kind::Pause, "pause", 1, 0},
    {Kind::Resume, "resume", 1, 0},
    {Kind::Toggle, "toggle", 1, 0},
    {Kind::Strength, "strength", 0, 100},
    {Kind::Colour, "colour", 1, 5},
    {Kind::Intelligent, "intelligent", 1, 0},
    {Kind::Show, "show", 1, 0},
    {Kind::Quit, "quit", 1, 0},
    {Kind::Status, "status", 1, 0},
    {Kind::Status, "status-json", 1, 0},
}};

const Word* FindWord(Kind kind) {
    for (const Word& w : kWords)
        if (w.kind == kind) return &w;
    return nullptr;
}

// A whole decimal number, nothing else.
std::optional<int> Number(const std::string& text) {
    // At most four digits keeps atoi far from overflow; "0040" parses to 40, while "+4" or "-1"
    // fail.
    if (text.empty() || text.size() > 4) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    return std::atoi(text.c_str());
}

// Skin names and window titles are short: a longer one is no name of ours.
constexpr size_t kMaxName = 64;

bool ControlName(const std::string& text) {
    if (text.empty() || text.size() > kMaxName) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// A title is UTF-8 without spaces or control characters.
bool WindowTitle(const std::string& text) {
    if (text.empty() || text.size() > kMaxName) return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
    return true;
}

const char* ModeName(ProtectionStatus::Mode mode) {
    switch (mode) {
        case ProtectionStatus::Mode::Intelligent: return "intelligent";
        case ProtectionStatus::Mode::Manual: return "manual";
        case ProtectionStatus::Mode::Paused: return "paused";
    }
    // Reached only for a value outside the enum.
    return "paused";
}

}  // namespace

std::string FormatControlRequest(const ControlRequest& request) {
    if (request.kind == Kind::Status) return request.json ? "status-json" : "status";
    const Word* w = FindWord(request.kind);
    std::string line = w ? w->text : "";
    // Only kinds with a range carry a value: Strength 40 gives "strength 40", Pause gives "pause".
    if (w && w->min <= w->max) line += " " + std::to_string(request.value);
    return line;
}

std::optional<ControlRequest> ParseControlRequest(const std::string& line) {
    std::istringstream in(line);
    std::string word, value, extra;
    in >> word >> value >> extra;
    if (!extra.empty()) return std::nullopt;
    for (const Word& w : kWords) {
        if (word != w.text) continue;
        ControlRequest r;
        r.kind = w.kind;
        r.json = word == "status-json";
        // Value-less words refuse any value: "pause 3" fails.
        if (w.min > w.max) {
            if (!value.empty()) return std::nullopt;
            return r;
        }
        const std::optional<int> n = Number(value);
        // "colour 6" is outside 1..5 and fails; "strength" with no value fails in Number.
        if (!n || *n < w.min || *n > w.max) return std::nullopt;
        r.value = *n;
        return r;
    }
    return std::nullopt;
}

std::optional<WhereRequest> ParseWhereRequest(const std::string& line) {
    std::istringstream in(line);
    std::string word, window, control, extra;
    in >> word >> window >> control >> extra;
    // A fourth token, or any word but "where", gives nothing.
    if (word != "where" || !extra.empty() || !WindowTitle(window) || !ControlName(control)) return std::nullopt;
    return WhereRequest{window, control};
}

bool ChangesState(const ControlRequest& request) { return request.kind != Kind::Status; }

std::string FormatStatus(const ProtectionStatus& s, bool json) {
    std::ostringstream out;
    if (json) {
        out << "{\"mode\":\"" << ModeName(s.mode) << "\",\"strength\":" << s.strength << ",\"colour\":" << s.colour
            << ",\"sleepAid\":" << (s.sleepAid ? "true" : "false")
            << ",\"continuousUseMinutes\":" << s.continuousUseMinutes << "}";
    } else {
        out << "mode=" << ModeName(s.mode) << " strength=" << s.strength << " colour=" << s.colour
            << " sleep-aid=" << (s.sleepAid ? "on" : "off") << " continuous-use=" << s.continuousUseMinutes << "min";
    }
    return out.str();
}

// An empty text gives a bare "ok" with no space, so the caller has no text to print.
std::string OkReply(const std::string& text) { return text.empty() ? "ok" : "ok " + text; }

std::string ErrorReply(const std::string& text) { return "error " + text; }
