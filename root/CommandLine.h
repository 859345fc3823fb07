#pragma once
// Command-line options of the program.
#include "root/ControlCommands.h"

#include <string>

struct CommandLine {
    enum class Action { Run, Help, Version, Install, Control, BadUsage };
    Action action = Action::Run;
    // "-a": started at logon, windows stay hidden.
    bool logonStart = false;
    // The first argument as given, for the visibility rule at start.
    bool hasArgument = false;
    std::string firstArgument;
    // Action::Control: what to ask of the running instance.
    ControlRequest request;
    // Action::BadUsage: what is wrong, one line.
    std::string error;
};

CommandLine ParseCommandLine(int argc, char** argv);
const char* UsageText();
// Its first lines: the forms of the command line.
const char* UsageSynopsis();
