#include "uilib/render/ImageInfo.h"

namespace UiLib {

TImageInfo::~TImageInfo()
{
    if (bitmap)
        DeleteBitmapHandle(bitmap);
}

}  // namespace UiLib
