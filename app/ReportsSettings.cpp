/*
 * Fills a reports store with callbacks over the stored values and the clock's local year day;
 * nothing is read or written until a callback runs.
 */
#include "app/ReportsSettings.h"

#include "app/Clock.h"
#include "app/ConfigStore.h"
#include "app/StoredValues.h"

std::shared_ptr<const ReportsStore> SettingsFileReportsStore() {
    auto store = std::make_shared<ReportsStore>();
    // A missing entry reads as kReports' default of 1, so reports stay on until switched off.
    store->switchedOn = [] { return Load(stored::kReports) != 0; };
    store->storeSwitch = [](bool on) { Save(stored::kReports, on ? 1 : 0); };
    store->loadInstallId = [](std::string& id) { return Load(stored::kUuid, id); };
    store->saveInstallId = [](const std::string& id) { Save(stored::kUuid, id); };
    store->installReported = [] { return IsStored(stored::kFirstRun); };
    store->markInstallReported = [] { Save(stored::kFirstRun, 0); };
    store->lastActivityDay = [] { return Load(stored::kActiveTime); };
    store->saveActivityDay = [](int day) { Save(stored::kActiveTime, day); };
    store->keyExists = ConfigKeyExists;
    store->yearDay = [] { return NowLocal().yearDay; };
    return store;
}
