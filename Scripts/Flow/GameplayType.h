#pragma once

#include <optional>
#include <string_view>

namespace rw {

// The mode code kept under "GameplayType"; it prefixes the per-mode progress keys ("-2_LevelFinished").
namespace GameplayType {
inline constexpr int Lessons = 0;
inline constexpr int FreeRide = 2;
inline constexpr int MegaRamp = -1;
inline constexpr int BreakMode = -2;
inline constexpr int Parking = -3;

// The modes that have a scene of their own, as the menu's buttons open them.
struct ModeScene {
    int mode;
    std::string_view scene;
    std::string_view name;
};
inline constexpr ModeScene ModeScenes[] = {{FreeRide, "GameScene", "free ride"},
                                           {MegaRamp, "MegaRampScene", "the mega ramp"},
                                           {BreakMode, "BreakGameScene", "the braking mode"},
                                           {Parking, "ParkingScene", "parking"}};

// The mode that plays in `scene`, if it is a mode's own scene.
inline std::optional<ModeScene> PlayedIn(std::string_view scene) {
    for (const ModeScene& m : ModeScenes)
        if (m.scene == scene) return m;
    return std::nullopt;
}
} // namespace GameplayType

} // namespace rw
