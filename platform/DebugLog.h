#pragma once
// Diagnostic output: standard error, only when TAVOLEN_DEBUG is set.
namespace platform {

void DebugOutput(const char* utf8Text);
bool DebugEnabled();

}  // namespace platform
