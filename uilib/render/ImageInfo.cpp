#include "uilib/render/ImageInfo.h"

#include <cairo.h>

namespace UiLib {

TImageInfo::~TImageInfo()
{
    if (bitmap)
        cairo_surface_destroy(bitmap);
}

}  // namespace UiLib
