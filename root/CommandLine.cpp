/*
 * Turns argv into a CommandLine: the first argument picks help, version, install, logon start or
 * one of the control options, which ParseControl checks for its value and any trailing arguments.
 * Option values go through the ControlCommands wire form, so the range check is the same one the
 * running instance applies to the line it receives. The usage text is built once and kept in a
 * static string.
 */
#include "root/CommandLine.h"

#include <array>
#include <optional>
#include <string>

namespace {

using Kind = ControlRequest::Kind;

// Maps a command-line option to a request kind; takesValue means argv[2] must hold its number.
struct ControlOption {
    const char* option;
    Kind kind;
    bool takesValue;
};

constexpr std::array<ControlOption, 10> kControlOptions{{
    {"--pause", Kind::Pause, false},
    {"--resume", Kind::Resume, false},
    {"--toggle", Kind::Toggle, false},
    {"--strength", Kind::Strength, true},
    {"--colour", Kind::Colour, true},
    {"--color", Kind::Colour, true},
    {"--intelligent", Kind::Intelligent, false},
    {"--show", Kind::Show, false},
    {"--quit", Kind::Quit, false},
    {"--status", Kind::Status, false},
}};

void Refuse(CommandLine& cl, const std::string& why) {
    cl.action = CommandLine::Action::BadUsage;
    cl.error = why;
}

// The control options: one of them, with its value, and --json after --status.
void ParseControl(CommandLine& cl, const ControlOption& o, int argc, char** argv) {
    ControlRequest r;
    r.kind = o.kind;
    // The index of the first argument that must not exist: 2 after a bare option, 3 after its
    // value or --json.
    int next = 2;
    if (o.takesValue) {
        // A missing value becomes empty, which the wire parser rejects.
        const std::string value = argc > 2 && argv[2] ? argv[2] : "";
        // The wire form checks the value's range, in one place for both ends.
        std::string word = FormatControlRequest(r);
        // The default request formats as e.g. "strength 0"; cutting at the space leaves
        // "strength", so "--strength 40" is parsed as "strength 40", and "--strength 140" fails
        // the 0..100 range.
        word = word.substr(0, word.find(' '));
        const std::optional<ControlRequest> parsed = ParseControlRequest(word + " " + value);
        if (!parsed) {
            Refuse(cl, std::string(o.option) +
                           (o.kind == Kind::Strength ? " needs a number from 0 to 100" : " needs a number from 1 to 5"));
            return;
        }
        r = *parsed;
        next = 3;
    }
    if (o.kind == Kind::Status && argc > 2 && argv[2] && std::string(argv[2]) == "--json") {
        r.json = true;
        next = 3;
    }
    // E.g. "--pause now" leaves next at 2 with argc 3, so it is refused.
    if (argc > next) {
        Refuse(cl, std::string("unexpected argument after ") + o.option + ": " + (argv[next] ? argv[next] : ""));
        return;
    }
    cl.action = CommandLine::Action::Control;
    cl.request = r;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine cl;
    // With no argument the action stays Run and hasArgument stays false.
    if (argc < 2) return cl;
    cl.hasArgument = true;
    cl.firstArgument = argv[1] ? argv[1] : "";
    const std::string& a = cl.firstArgument;
    if (a == "--help" || a == "-h")
        cl.action = CommandLine::Action::Help;
    else if (a == "--version")
        cl.action = CommandLine::Action::Version;
    else if (a == "--install")
        cl.action = CommandLine::Action::Install;
    else if (a == "-a")
        cl.logonStart = true;
    // Option strings are distinct, so at most one entry matches; a match overwrites the action
    // with Control or BadUsage.
    for (const ControlOption& o : kControlOptions)
        if (a == o.option) ParseControl(cl, o, argc, argv);
    // Any other argument starts the program with its windows left as created.
    return cl;
}

namespace {

constexpr const char* kSynopsis =
    "Usage: tavolen [-a | --install | --help | --version]\n"
    "       tavolen --pause | --resume | --toggle | --intelligent | --strength N | --colour N\n"
    "       tavolen --show | --quit | --status [--json]\n";

}  // namespace

const char* UsageSynopsis() { return kSynopsis; }

const char* UsageText() {
    // Built on the first call; the returned pointer stays valid for the rest of the program.
    static const std::string text = std::string(kSynopsis) +
           "Eye care for the X11 desktop: screen tint, rest reminders, eye exercises.\n"
           "\n"
           "  (no option)     start and show the settings window and the tool window\n"
           "  -a              start at logon: windows stay hidden, only the tray icon shows\n"
           "  --install       create the settings file and the launcher entry, then exit\n"
           "  --help          show this text\n"
           "  --version       show the version\n"
           "\n"
           "Commands for the running Tavolen (each acts as the matching click would):\n"
           "  --pause         pause protection (the display turns neutral)\n"
           "  --resume        resume protection from a pause (intelligent mode)\n"
           "  --toggle        pause, or resume when paused\n"
           "  --intelligent   intelligent mode, which follows the time of day\n"
           "  --strength N    manual mode at strength N, 0 to 100 (0 pauses)\n"
           "  --colour N      protection colour N: 1 recommended, 2 red, 3 green, 4 yellow, 5 black\n"
           "  --show          show the settings window (starts Tavolen when it is not running)\n"
           "  --quit          end Tavolen; the display is left neutral\n"
           "  --status        one line: mode, strength, colour, sleep aid, minutes of continuous use\n"
           "  --status --json the same as a JSON object\n"
           "\n"
           "Exit codes: 0 done, 1 failed, 2 bad usage, 3 Tavolen is not running.\n";
    return text.c_str();
}
