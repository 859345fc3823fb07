// `tavolen --install` on Windows: the settings key is all there is to ready.
// The program is started from where it was put, so it adds no launcher entry
// and no icons of its own.
#include "root/Installer.h"

#include "app/ConfigStore.h"

bool InstallForUser() {
    // PrepareConfigKey says why when the key cannot be made.
    return PrepareConfigKey() && ConfigKeyExists();
}
