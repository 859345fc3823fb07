/*
 * Chooses the interface catalog. It tries each catalog name for the messages locale in order and
 * keeps the first embedded MO resource that loads. It then installs that catalog, or none, and
 * logs the choice when debug output is on.
 */
#include "app/InterfaceLanguage.h"

#include "i18n/CatalogChoice.h"
#include "i18n/MoCatalog.h"
#include "i18n/Translate.h"
#include "platform/DebugLog.h"
#include "platform/SystemLanguage.h"
#include "resources/Resources.h"

std::string SelectInterfaceLanguage() {
    // Lives as long as the process: texts handed out point into it.
    static i18n::MoCatalog catalog;
    const std::string locale = platform::MessagesLocale();
    std::string chosen;
    for (const std::string& name : i18n::CatalogNames(locale)) {
        const res::ResourceBytes bytes = res::FindNamedResource("MO", name.c_str());
        if (bytes.data && catalog.Load(bytes.data, bytes.size)) {
            chosen = name;
            break;
        }
    }
    // A null catalog leaves every text as written in the source.
    i18n::UseCatalog(chosen.empty() ? nullptr : &catalog);
    if (platform::DebugEnabled())
        platform::DebugOutput(("tavolen: locale \"" + locale + "\": interface texts " +
                               (chosen.empty() ? std::string("as written (Chinese)") : "from catalog " + chosen) + "\n")
                                  .c_str());
    return chosen;
}
