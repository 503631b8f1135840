#pragma once

#include "Platform/Component.h"

#include <vector>

namespace rw {

class GameObject;

// Shows one of its objects at a time, such as panels that share a place on the screen: Show
// activates the one at an index and deactivates the others; HideAll deactivates every one. Buttons
// call them.
class ActiveSwitch : public Component {
public:
    std::vector<Ref<GameObject>> objects;

    // An index past the list hides them all.
    void Show(int index);
    void HideAll() { Show(-1); }
};

} // namespace rw
