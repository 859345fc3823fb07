#include "uilib/render/gdiplus/GdiplusSession.h"

#include "uilib/render/FontWarmUp.h"
#include "uilib/render/gdiplus/GdiplusApi.h"

namespace UiLib {

namespace {

class GdiplusSession {
public:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        m_ok = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession() {
        if (m_ok) Gdiplus::GdiplusShutdown(m_token);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool Ok() const { return m_ok; }

private:
    ULONG_PTR m_token = 0;
    bool m_ok = false;
};

}  // namespace

bool GdiplusReady() {
    // Made on first use, so it is destroyed after every object in static
    // storage that was made after it and may hold GDI+ objects.
    static GdiplusSession session;
    return session.Ok();
}

void LoadFontConfigurationSoon() {
    // GDI keeps one font list for the whole system, with nothing to read
    // ahead; starting GDI+ is all that is left, and it is quick.
    GdiplusReady();
}

}  // namespace UiLib
