/*
 * Caches decoded images by name, with m_images holding raw TImageInfo pointers that the cache owns
 * and deletes. Images are loaded on demand from m_source, as files or as typed resources.
 */
#include "uilib/skin/ImageCache.h"

#include <vector>

#include "uilib/skin/ImageLoader.h"

namespace UiLib {

CImageCache::~CImageCache()
{
    RemoveAllImages();
}

const TImageInfo* CImageCache::GetImage(const char16_t* name)
{
    return static_cast<const TImageInfo*>(m_images.Find(name));
}

// A typed image needs a name starting with a digit, which is parsed as the resource id. When the
// name is already cached, Insert fails, the unique_ptr deletes the new record, and null is
// returned. Ownership passes to the map only after a successful Insert.
const TImageInfo* CImageCache::AddImage(const char16_t* name, const char16_t* resourceType, uint32_t maskColor)
{
    if (!name || !m_source)
        return nullptr;
    const bool typed = resourceType && *resourceType;
    if (typed && !(*name >= u'0' && *name <= u'9'))
        return nullptr;
    std::unique_ptr<TImageInfo> image = typed ? LoadImageResource(*m_source, ParseResourceId(name), resourceType, maskColor)
                                              : LoadImageFile(*m_source, name, nullptr, maskColor);
    if (!image)
        return nullptr;
    image->resourceType = resourceType;
    image->maskColor = maskColor;
    if (!m_images.Insert(name, image.get()))
        return nullptr;  // already cached: the new record goes away
    return image.release();
}

// An image already cached under the name is returned even if it was loaded with another type or
// mask.
const TImageInfo* CImageCache::GetImageEx(const char16_t* name, const char16_t* resourceType, uint32_t maskColor)
{
    if (const TImageInfo* image = GetImage(name))
        return image;
    AddImage(name, resourceType, maskColor);
    return GetImage(name);
}

bool CImageCache::RemoveImage(const char16_t* name)
{
    auto* image = static_cast<TImageInfo*>(m_images.Find(name));
    if (!image)
        return false;
    m_images.Remove(name);
    delete image;
    return true;
}

void CImageCache::RemoveAllImages()
{
    // A lookup reorders its bucket, so take the names first.
    std::vector<CUiString> names;
    names.reserve(size_t(m_images.GetSize()));
    for (int i = 0; i < m_images.GetSize(); ++i)
        names.emplace_back(m_images.GetAt(i));
    for (const CUiString& name : names)
        delete static_cast<TImageInfo*>(m_images.Find(name.GetData()));
    // The records are already deleted, so RemoveAll only drops the now-dangling entries.
    m_images.RemoveAll();
}

}  // namespace UiLib
