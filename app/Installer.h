#pragma once
// `tavolen --install`: creates the settings file (the settings key) and the
// desktop launcher entry for the current user.
bool InstallForUser();
