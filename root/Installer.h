#pragma once
// `tavolen --install`: readies the settings file (the settings key) as every
// start does, and adds the desktop launcher entry and the application icon
// (in the user's hicolor icon theme, so that "Icon=tavolen" resolves) for
// the current user.
bool InstallForUser();
