#pragma once
// Cuts every X client's connection except this one's (X-Resource extension
// to find them, KillClient to cut them), as a crashed or restarted
// compositor or a user's xkill would. Returns how many were cut.
#include <string>

namespace testsupport {

int KillOtherXClients(const std::string& display);

}  // namespace testsupport
