#pragma once
// Records shown on a recording surface: what a form's look mapping writes,
// as the test cases of the mapping tests state it.
#include "app/ControlSurface.h"
#include "tests/app/RecordingSurface.h"

#include <string>
#include <vector>

using Ops = std::vector<std::string>;

template <typename Record>
Ops Shown(const Record& record, void (*show)(const Record&, IControlSurface&)) {
    RecordingSurface s;
    show(record, s);
    return s.Ops();
}

template <typename Record>
struct LookCase {
    const char* what;
    Record record;
    Ops ops;
};
