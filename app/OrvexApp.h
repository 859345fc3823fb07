#pragma once
// The application object: single instance, start-up, the message loop and
// the exit sequence that leaves the display neutral.
#include <memory>
#include <string>

namespace platform {
class EventLoop;
class GammaDisplay;
}  // namespace platform

class COrvexApp {
public:
    COrvexApp();
    ~COrvexApp();

    // Runs the program for the given command line; returns the exit code.
    int Main(int argc, char** argv);

    // Identity ramp, then the loop ends with exit code 0. Safe to call twice.
    void ExitSequence();

private:
    int StartUp(bool logonStart);
    void ReadStoredValues();

    std::string displayName_;
    std::unique_ptr<platform::EventLoop> loop_;
    std::unique_ptr<platform::GammaDisplay> gamma_;
    bool exiting_ = false;
};
