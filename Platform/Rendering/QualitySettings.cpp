#include "Platform/Rendering/QualitySettings.h"

#include <algorithm>

namespace rw {
namespace {

const std::vector<QualityLevel>& Levels() {
    static const std::vector<QualityLevel> all{
        {"Low", 0.5f, false, 0, 0, 0, 70, false},
        {"Medium", 0.75f, true, 2, 1024, 28, 140},
        {"High", 1.0f, true, 4, 2048, 40, 300},
    };
    return all;
}

struct State {
    int level = 2;
    std::optional<int> held;
    QualityLevel current = Levels()[2];
};

State& Current() {
    static State state;
    return state;
}

} // namespace

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        for (const auto& level : Levels()) out.push_back(level.name);
        return out;
    }();
    return all;
}

int QualitySettings::GetQualityLevel() {
    return Current().level;
}

const QualityLevel& QualitySettings::current() {
    return Current().current;
}

void QualitySettings::SetQualityLevel(int level) {
    State& state = Current();
    // A held level replaces the requested one before clamping, so a hold of 5 gives level 2.
    state.level = std::clamp(state.held.value_or(level), 0, static_cast<int>(Levels().size()) - 1);
    state.current = Levels()[static_cast<std::size_t>(state.level)];
}

void QualitySettings::HoldLevel(std::optional<int> level) {
    // Stored before the call below, which would otherwise apply an earlier hold. Letting go leaves
    // the level as it is until the next SetQualityLevel.
    Current().held = level;
    if (level) SetQualityLevel(*level);
}

void QualitySettings::SetAntiAliasing(int samples) {
    int allowed = 0;
    // Ends on the largest step not above the request: 5 gives 4, 1 gives 0 and 16 gives 8.
    for (int s : {2, 4, 8})
        if (samples >= s) allowed = s;
    Current().current.antiAliasing = allowed;
}

} // namespace rw
