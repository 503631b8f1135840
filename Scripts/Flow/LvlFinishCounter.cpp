#include "Scripts/Flow/LvlFinishCounter.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/GlobalFunctions.h"
#include "Scripts/Flow/SavedState.h"

#include <optional>
#include <string>

namespace rw {

static const auto lvlFinishCounterRegistration =
    Reflect<LvlFinishCounter>("LvlFinishCounter").Field("GameType", &LvlFinishCounter::GameType);

void LvlFinishCounter::Start() {
    const std::optional<int> total = GlobalFunctions::TotalLevels(GameType);
    Text* label = gameObject().GetComponent<Text>();
    if (!total || !label) return;
    label->text =
        std::to_string(SavedState::ModeLevelFinished(GameType).Get()) + "/" + std::to_string(*total + 1);
}

} // namespace rw
