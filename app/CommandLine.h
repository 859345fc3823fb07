#pragma once
// Command-line options of the program.
#include <string>

struct CommandLine {
    enum class Action { Run, Help, Version, Install };
    Action action = Action::Run;
    // "-a": started at logon, windows stay hidden.
    bool logonStart = false;
    // The first argument as given, for the visibility rule at start.
    bool hasArgument = false;
    std::string firstArgument;
};

CommandLine ParseCommandLine(int argc, char** argv);
const char* UsageText();
