#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rw {

// What one quality level asks of the renderer.
struct QualityLevel {
    std::string name;
    // The share of the window's resolution the world is drawn at (the UI is drawn at full resolution).
    float resolutionScale = 1;
    bool shadows = true;
    // Samples per pixel for anti-aliasing: 0 (none), 2, 4 or 8.
    int antiAliasing = 0;
    // The sun's shadow map: texels a side, and the metres around where the camera looks that cast
    // and take shadows (objects farther away cast none).
    int shadowResolution = 2048;
    float shadowDistance = 30;
    // How far from the camera small things (trees, signs, lamps: a bounding sphere under
    // SmallThingRadius) are drawn; larger ones are drawn to the far plane. Tiny things (people, rims,
    // a car's lamps and mirrors: under TinyThingRadius) are drawn within TinyThingShare of it.
    float detailDistance = 300;
    // Clouds drawn across the sky.
    bool clouds = true;
    static constexpr float SmallThingRadius = 6;
    static constexpr float TinyThingRadius = 1.2f;
    static constexpr float TinyThingShare = 0.4f;
};

// The graphics quality the player picked: "Low", "Medium" or "High" (levels 0 to 2), High unless
// set. The renderer reads the current level's properties each frame.
class QualitySettings {
public:
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    // Clamped to the levels there are; puts that level's properties in place. While a level is held,
    // puts the held one in place instead.
    static void SetQualityLevel(int level);
    // Holds the level at `level` whatever the game asks for later (a developer's override), or lets
    // it go with nullopt.
    static void HoldLevel(std::optional<int> level);

    static const QualityLevel& current();
    static float resolutionScale() { return current().resolutionScale; }
    static bool shadows() { return current().shadows; }
    static int antiAliasing() { return current().antiAliasing; }
    // Overrides the current level's anti-aliasing, until the level changes. Rounded down to 0, 2,
    // 4 or 8 samples.
    static void SetAntiAliasing(int samples);

    // Back to the High level with its own properties.
    static void Reset() {
        HoldLevel(std::nullopt);
        SetQualityLevel(2);
    }
};

} // namespace rw
