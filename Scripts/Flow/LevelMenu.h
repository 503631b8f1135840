#pragma once

#include "Platform/Component.h"

#include <vector>

namespace rw {

class GameObject;

// One lesson button of the level select: shows whether its lesson is locked and the stars earned on
// it, and opens the lesson when pressed. A lesson is open when it is at most one past the number of
// lessons finished.
class LevelMenu : public Component {
public:
    // 1-based; the lesson's scene is "Level" followed by it.
    int LevelNbr = 1;
    Ref<GameObject> Locker;
    std::vector<Ref<GameObject>> stars;

    void Start() override;
    void GoToLevel();

private:
    bool Locked() const;
};

} // namespace rw
