// The desktop's opener on Windows: ShellExecuteW "open", which hands a web
// address to the user's browser and returns without waiting for it.
#include "platform/OpenAddress.h"

#include "platform/win32/RegistryStore.h"

#include <windows.h>
#include <shellapi.h>

namespace platform {

bool OpenWithDesktop(const std::string& address) {
    const std::wstring wide = win32::WideFromUtf8(address);
    if (wide.empty()) return false;
    // Anything above 32 is success; the value is no handle of ours to close.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

}  // namespace platform
