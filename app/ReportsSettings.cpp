#include "app/ReportsSettings.h"

#include "app/Clock.h"
#include "app/ConfigStore.h"

std::shared_ptr<const ReportsStore> SettingsFileReportsStore() {
    auto store = std::make_shared<ReportsStore>();
    store->loadValue = [](const char* name, int fallback) { return LoadConfigValue(name, fallback); };
    store->saveValue = [](const char* name, int value) { SaveConfigValue(name, value); };
    store->loadString = LoadConfigString;
    store->saveString = SaveConfigString;
    store->hasValue = HasConfigValue;
    store->keyExists = ConfigKeyExists;
    store->yearDay = [] { return NowLocal().yearDay; };
    return store;
}
