#pragma once
// A minimal XEmbed system tray for tests: owns _NET_SYSTEM_TRAY_S0, announces
// itself, and embeds each icon that asks to dock into a strip of its own at
// the top-left of the screen, 22 pixels per icon.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class TrayHost {
public:
    explicit TrayHost(const std::string& display);
    ~TrayHost();
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    bool Ok() const { return ok_; }
    // Icon windows embedded so far.
    std::vector<unsigned long> Icons();
    // Screen position of the centre of the first embedded icon.
    int IconX() const { return 11; }
    int IconY() const { return 11; }

private:
    void Run();
    std::string display_;
    std::atomic<bool> ok_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> ready_{false};
    std::vector<unsigned long> icons_;
    std::mutex* lock_;
    std::thread thread_;
};

}  // namespace testsupport
