/*
 * Allocates the colour tables at construction and reads sleepDimActive under sleepLock.
 */
#include "app/AppState.h"

#include "app/ColourTables.h"

AppState::AppState() : tables(std::make_unique<ColourTables>()) {}

AppState::~AppState() = default;

bool AppState::SleepDimActive() {
    std::lock_guard<std::mutex> g(sleepLock);
    return sleepDimActive;
}
