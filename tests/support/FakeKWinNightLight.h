#pragma once
// A stand-in for KWin's night light on a test bus, as Plasma 6 serves it
// (org.kde.KWin.NightLight) or as Plasma 5 did (org.kde.kwin.ColorCorrect on
// org.kde.KWin): it records every preview and stopPreview request.
#include "tests/support/FakeDbusService.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class FakeKWinNightLight {
public:
    enum class Flavour { Plasma6, Plasma5 };

    FakeKWinNightLight(const std::string& address, Flavour flavour, bool available = true);
    bool Ok() const { return service_ && service_->Ok(); }

    // "preview 3400", "stopPreview", in order.
    std::vector<std::string> Requests() const;
    // Answers every request with an error from now on.
    void Refuse(bool refuse);

private:
    mutable std::mutex lock_;
    std::vector<std::string> requests_;
    bool refuse_ = false;
    std::unique_ptr<FakeDbusService> service_;
};

}  // namespace testsupport
