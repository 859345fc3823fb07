#include "app/AppState.h"

bool AppState::SleepDimActive() {
    std::lock_guard<std::mutex> g(sleepLock);
    return sleepDimActive;
}
