#pragma once
// The reports' store in the settings file, with today's date from the
// program's clock.
#include "online/Reports.h"

#include <memory>

std::shared_ptr<const ReportsStore> SettingsFileReportsStore();
