/*
 * Registers Image and RawImage on top of Graphic's fields as the program starts, so that both can
 * be looked up by their type names.
 */
#include "Platform/UI/Image.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto imageRegistration = Reflect<Image>("Image")
                                          .Extends<Graphic>()
                                          .Field("sprite", &Image::sprite)
                                          .Field("fillAmount", &Image::fillAmount);

static const auto rawImageRegistration =
    Reflect<RawImage>("RawImage").Extends<Graphic>().Field("texture", &RawImage::texture);

} // namespace rw
