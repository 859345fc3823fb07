#include "app/AppState.h"

AppState& App() {
    // Never destroyed: detached worker threads may still read it while the
    // process exits.
    static AppState* state = new AppState();
    return *state;
}

bool SleepDimActive() {
    AppState& app = App();
    std::lock_guard<std::mutex> g(app.sleepLock);
    return app.sleepDimActive;
}
