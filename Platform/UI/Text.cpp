/*
 * Registers Text on top of Graphic's fields; alignment goes through the codec over the TextAnchor
 * names listed in the header.
 */
#include "Platform/UI/Text.h"

namespace rw {

static const auto textRegistration = Reflect<Text>("Text")
                                         .Extends<Graphic>()
                                         .Field("text", &Text::text)
                                         .Field("fontSize", &Text::fontSize)
                                         .Field("alignment", &Text::alignment);

} // namespace rw
