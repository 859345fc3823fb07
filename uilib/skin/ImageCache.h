#pragma once
// CImageCache: the decoded images of one window manager, keyed by the name
// exactly as the skin or the program wrote it. The first load of a name fixes
// its resource type and mask colour; later requests get that same record.
// Images load from the manager's skin source; without one nothing loads.
#include <cstdint>

#include "uilib/base/UiStringPtrMap.h"
#include "uilib/render/ImageInfo.h"

namespace UiLib {

class CSkinSource;

class CImageCache {
public:
    CImageCache() = default;
    ~CImageCache();
    CImageCache(const CImageCache&) = delete;
    CImageCache& operator=(const CImageCache&) = delete;

    void SetSource(CSkinSource* source) { m_source = source; }

    // Lookup only.
    const TImageInfo* GetImage(const char16_t* name);
    // Loads and inserts. With a resource type the name must be a decimal id.
    // Null when loading fails or the name is already cached.
    const TImageInfo* AddImage(const char16_t* name, const char16_t* resourceType = nullptr, uint32_t maskColor = 0);
    // Lookup, loading on a miss; a hit ignores `resourceType` and `maskColor`.
    const TImageInfo* GetImageEx(const char16_t* name, const char16_t* resourceType = nullptr, uint32_t maskColor = 0);
    bool RemoveImage(const char16_t* name);
    void RemoveAllImages();
    int GetCount() const { return m_images.GetSize(); }

private:
    CUiStringPtrMap m_images;  // name -> TImageInfo*, owned
    CSkinSource* m_source = nullptr;
};

}  // namespace UiLib
