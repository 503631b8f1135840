#include "Platform/UI/Text.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto registration =
    Reflect<Text>("Text").Field("text", &Text::text).Field("color", &Text::color).Field("fontSize", &Text::fontSize);

} // namespace rw
