// The resources of the Windows program are the module's own, compiled in
// from tavolen.rc: found with FindResource, mapped for the life of the
// process by LoadResource. An icon is an icon group whose images are the
// PNG files themselves.
#include "resources/Resources.h"

#include <windows.h>
// windows.h names its own FindResource: ours is meant here.
#undef FindResource

#include <cstdint>
#include <cstring>
#include <string>

namespace res {

namespace {

ResourceBytes Bytes(HRSRC found)
{
    if (!found)
        return {nullptr, 0};
    HGLOBAL loaded = LoadResource(nullptr, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return {nullptr, 0};
    return {static_cast<const unsigned char*>(data), size_t(SizeofResource(nullptr, found))};
}

// The system's icon types (RT_ICON, RT_GROUP_ICON), in their wide form.
const LPCWSTR kIcon = MAKEINTRESOURCEW(3);
const LPCWSTR kGroupIcon = MAKEINTRESOURCEW(14);

// One image of an icon group as the resource holds it.
#pragma pack(push, 2)
struct GroupEntry {
    BYTE width;   // 0 stands for 256
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// The PNG of icon group `id` at `size` pixels, or its largest when `size` is
// negative.
ResourceBytes Icon(int id, int size)
{
    const ResourceBytes group = Bytes(FindResourceW(nullptr, MAKEINTRESOURCEW(id), kGroupIcon));
    if (group.size < 6)
        return {nullptr, 0};
    uint16_t count;
    std::memcpy(&count, group.data + 4, sizeof count);
    int bestSize = -1;
    WORD bestId = 0;
    for (size_t i = 0; i < count && 6 + (i + 1) * sizeof(GroupEntry) <= group.size; ++i) {
        GroupEntry entry;
        std::memcpy(&entry, group.data + 6 + i * sizeof(GroupEntry), sizeof entry);
        const int width = entry.width == 0 ? 256 : entry.width;
        if (size >= 0 ? width == size : width > bestSize) {
            bestSize = width;
            bestId = entry.id;
        }
    }
    if (bestSize < 0)
        return {nullptr, 0};
    return Bytes(FindResourceW(nullptr, MAKEINTRESOURCEW(bestId), kIcon));
}

// The resource script keeps MENU for its own menu statement; the menu's data
// is stored under a type of its own.
const char* ScriptType(const char* type)
{
    return lstrcmpiA(type, "MENU") == 0 ? "TVMENU" : type;
}

}  // namespace

ResourceBytes FindResource(const char* type, int id)
{
    if (!type)
        return {nullptr, 0};
    if (lstrcmpiA(type, "ICON") == 0)
        return Icon(id, -1);
    return Bytes(::FindResourceA(nullptr, MAKEINTRESOURCEA(id), ScriptType(type)));
}

ResourceBytes FindIcon(int id, int size)
{
    return size < 0 ? ResourceBytes{nullptr, 0} : Icon(id, size);
}

ResourceBytes FindNamedResource(const char* type, const char* name)
{
    if (!type || !name || !*name)
        return {nullptr, 0};
    return Bytes(::FindResourceA(nullptr, name, ScriptType(type)));
}

}  // namespace res
