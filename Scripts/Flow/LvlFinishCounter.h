#pragma once

#include "Platform/Component.h"

namespace rw {

// Writes the number of finished levels of one mode into the text label on its object, out of the
// mode's total plus one ("4/15").
class LvlFinishCounter : public Component {
public:
    // The mode code (0, -1, -2 or -3); any other leaves the text as it is.
    int GameType = 0;

    void Start() override;
};

} // namespace rw
