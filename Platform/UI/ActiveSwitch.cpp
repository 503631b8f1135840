#include "Platform/UI/ActiveSwitch.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto activeSwitchRegistration = Reflect<ActiveSwitch>("ActiveSwitch")
                                                 .Field("objects", &ActiveSwitch::objects)
                                                 .Operation("Show", &ActiveSwitch::Show)
                                                 .Operation("HideAll", &ActiveSwitch::HideAll);

void ActiveSwitch::Show(int index) {
    // Hidden first, so that the one shown opens after the others have closed.
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (static_cast<int>(i) != index && objects[i]) objects[i]->SetActive(false);
    if (index >= 0 && static_cast<std::size_t>(index) < objects.size() && objects[index])
        objects[static_cast<std::size_t>(index)]->SetActive(true);
}

} // namespace rw
