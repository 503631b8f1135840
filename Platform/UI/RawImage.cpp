/*
 * Registers RawImage by name with its texture and its tint colour.
 */
#include "Platform/UI/RawImage.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto registration =
    Reflect<RawImage>("RawImage").Field("texture", &RawImage::texture).Field("color", &RawImage::color);

} // namespace rw
