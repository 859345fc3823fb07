/*
 * Turns the first command-line argument into an action or the logon flag, and supplies the help
 * text. Only argv[1] is examined.
 */
#include "app/CommandLine.h"

#include <cstring>

CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine cl;
    if (argc < 2) return cl;
    cl.hasArgument = true;
    // A null argv[1] is kept as an empty argument, while hasArgument stays true.
    cl.firstArgument = argv[1] ? argv[1] : "";
    const std::string& a = cl.firstArgument;
    // Options match exactly; "-a" leaves the action as Run.
    if (a == "--help" || a == "-h")
        cl.action = CommandLine::Action::Help;
    else if (a == "--version")
        cl.action = CommandLine::Action::Version;
    else if (a == "--install")
        cl.action = CommandLine::Action::Install;
    else if (a == "-a")
        cl.logonStart = true;
    // Any other argument starts the program with its windows left as created.
    return cl;
}

const char* UsageText() {
    return "Usage: tavolen [-a | --install | --help | --version]\n"
           "Eye care for the X11 desktop: screen tint, rest reminders, eye exercises.\n"
           "\n"
           "  (no option)  start and show the settings window and the tool window\n"
           "  -a           start at logon: windows stay hidden, only the tray icon shows\n"
           "  --install    create the settings file and the launcher entry, then exit\n"
           "  --help       show this text\n"
           "  --version    show the version\n";
}
