/*
 * Registers the tint and touch fields shared by graphics, which Image and Text take on through
 * Extends.
 */
#include "Platform/UI/Graphic.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto graphicRegistration = Reflect<Graphic>("Graphic")
                                            .Field("color", &Graphic::color)
                                            .Field("raycastTarget", &Graphic::raycastTarget);

} // namespace rw
