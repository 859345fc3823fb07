#include "resources/Resources.h"

#include <strings.h>

#include <cstdint>
#include <cstring>

namespace {

// Laid out by the generated ResourceData.S.
struct ResourceRecord {
    const char* type;
    int32_t id;
    int32_t iconSize;  // 0 for anything but icons
    const unsigned char* data;
    uint64_t size;
    const char* name;  // "" for resources found by id
};

}  // namespace

extern "C" const ResourceRecord tv_resource_table[];
extern "C" const uint64_t tv_resource_count;

namespace res {

namespace {

// The record of `type`/`id` with the wanted icon size, or the largest when
// `iconSize` is negative.
ResourceBytes Lookup(const char* type, int id, int iconSize)
{
    const ResourceRecord* best = nullptr;
    if (!type)
        return {nullptr, 0};
    for (uint64_t i = 0; i < tv_resource_count; ++i) {
        const ResourceRecord& r = tv_resource_table[i];
        if (r.id != id || strcasecmp(r.type, type) != 0)
            continue;
        if (iconSize >= 0 ? r.iconSize == iconSize : (!best || r.iconSize > best->iconSize))
            best = &r;
    }
    if (!best)
        return {nullptr, 0};
    return {best->data, size_t(best->size)};
}

}  // namespace

ResourceBytes FindResource(const char* type, int id)
{
    return Lookup(type, id, -1);
}

ResourceBytes FindIcon(int id, int size)
{
    return Lookup("ICON", id, size);
}

ResourceBytes FindNamedResource(const char* type, const char* name)
{
    if (!type || !name || !*name)
        return {nullptr, 0};
    for (uint64_t i = 0; i < tv_resource_count; ++i) {
        const ResourceRecord& r = tv_resource_table[i];
        if (strcasecmp(r.type, type) == 0 && std::strcmp(r.name, name) == 0)
            return {r.data, size_t(r.size)};
    }
    return {nullptr, 0};
}

}  // namespace res
