#pragma once
// `tavolen --install`: readies the settings file (the settings key) as every
// start does, and adds the desktop launcher entry and the application icon
// (in the user's hicolor icon theme, so that "Icon=tavolen" resolves) for
// the current user. On Windows it readies the settings key only. True when
// the settings key exists afterwards and, on Linux, the entry and the icons
// were written.
bool InstallForUser();
