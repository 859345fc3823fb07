#pragma once
// Files linked into the program at build time, looked up by type and id:
// "ZIPRES" 105 (the skin archive), "MP3" 107-111 (exercise recordings in
// Chinese) and 112-116 (the same in English), "ICON" 101 and 103 (one PNG
// per size), "DESKTOP" 102 (the launcher entry), "MENU" 104 (the tray menu);
// or by type and name: "MO" <language> (the compiled message catalog of
// po/<language>.po, e.g. "en").
#include <cstddef>

namespace res {

struct ResourceBytes {
    const unsigned char* data;
    size_t size;
};

// {nullptr, 0} when absent. The type compares without ASCII case; for
// "ICON" the largest size is returned.
ResourceBytes FindResource(const char* type, int id);
// The PNG of icon `id` at exactly `size` pixels, {nullptr, 0} when absent.
ResourceBytes FindIcon(int id, int size);
// The resource of `type` named `name`, {nullptr, 0} when absent.
ResourceBytes FindNamedResource(const char* type, const char* name);

}  // namespace res
