#pragma once
// Private to uilib/render: GDI+ started once for the process, on first use,
// and shut down when the process ends.
namespace UiLib {

// False when GDI+ cannot start; nothing draws then.
bool GdiplusReady();

}  // namespace UiLib
