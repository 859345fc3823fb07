/*
 * Lists every non-empty text and tooltip of the given windows' controls, then each tray menu item
 * and the tray tooltip, as one debug line each. Every line carries the caller's `when` tag and the
 * window's skin file, so the lines from separate calls and windows can be told apart.
 */
#include "forms/TextDump.h"

#include "forms/OrvexForm.h"
#include "platform/DebugLog.h"
#include "uilib/core/ControlTexts.h"
#include "uilib/core/ControlUI.h"

namespace {

// Escapes only line breaks, quotes and backslashes; other bytes pass through unchanged. E.g. say
// "hi" followed by a newline becomes "say \"hi\"\n".
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '"' || c == '\\') out += std::string("\\") + c;
        else out += c;
    }
    return out + "\"";
}

// Adds the fixed prefix and a closing newline to each line.
void Line(const std::string& text) { platform::DebugOutput(("tavolen: text " + text + "\n").c_str()); }

}  // namespace

void DumpInterfaceTexts(const char* when, const std::vector<OrvexForm*>& windows,
                        const std::vector<std::string>& trayMenu, const std::string& trayToolTip) {
    const std::string prefix = std::string(when) + " ";
    for (OrvexForm* w : windows) {
        // Null entries in `windows` are skipped.
        if (!w) continue;
        const std::string skin = w->GetSkinFile().ToUtf8();
        for (const UiLib::TControlText& t : UiLib::CollectControlTexts(w->GetManager().GetRoot())) {
            std::string name = t.control->GetName().ToUtf8();
            // An unnamed control is written as "-", so each line keeps the same number of fields.
            if (name.empty()) name = "-";
            const std::string where = prefix + skin + " " + name;
            // Empty texts give no line, so a control with neither a text nor a tooltip writes
            // nothing.
            if (!t.text.IsEmpty()) Line(where + " text " + Quoted(t.text.ToUtf8()));
            if (!t.tooltip.IsEmpty()) Line(where + " tooltip " + Quoted(t.tooltip.ToUtf8()));
        }
    }
    for (const std::string& item : trayMenu) Line(prefix + "tray menu " + Quoted(item));
    // Unlike the control texts, the tray tooltip is written even when it is empty.
    Line(prefix + "tray tooltip " + Quoted(trayToolTip));
}
