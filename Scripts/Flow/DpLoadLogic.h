#pragma once

#include "Platform/Component.h"

#include <vector>

namespace rw {

class GameObject;
class Text;

// The loading screen's caption and picture: "City" in free ride, else the lesson being loaded with
// its picture and description.
class DpLoadLogic : public Component {
public:
    std::vector<Ref<GameObject>> LevelsImages;       // index = lesson number - 1, inactive in the scene
    std::vector<Ref<GameObject>> LvlDescriptionText; // same indexing
    Ref<Text> LvlNbrTitle;
    Ref<GameObject> BgLoading;
    Ref<GameObject> BgBehind;

    void Start() override;
};

} // namespace rw
