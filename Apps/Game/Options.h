#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace rw {

// What the game was asked to do on its command line.
struct GameOptions {
    bool headless = false;
    float frameSeconds = 1.0f / 60.0f;
    double seconds = 60.0;
    // Whether --seconds was given (a window otherwise stays open until it is closed).
    bool secondsGiven = false;
    std::optional<std::string> untilScene;
    // Online: stop once the player's room holds this many networked cars.
    std::optional<int> untilRoomCars;
    // Open this scene instead of the first one (for developers and tests).
    std::optional<std::string> startScene;
    std::filesystem::path prefsFile;
    std::filesystem::path contentDir;
    std::optional<std::filesystem::path> script;
    // "good" or "reckless": the scripted driver takes the wheel in levels with a route.
    std::optional<std::string> autopilot;
    // Each scene line and the summary tell the memory the game holds.
    bool memory = false;
    // With a window: write what it shows after the frame at `screenshotAt` seconds (or, with
    // `screenshotAtCheckpoint`, once the player's car has passed the level's first checkpoint gate)
    // to this PNG file, then stop.
    std::optional<std::filesystem::path> screenshot;
    double screenshotAt = 0;
    bool screenshotAtCheckpoint = false;
    // With a window: draw the scene from the camera of the object of this name alone (shown even when
    // the scene keeps it inactive), without the user interface.
    std::optional<std::string> view;
    // Everything the game's sound mixes is written to this WAV file (headless: in game time).
    std::optional<std::filesystem::path> audioOut;
    // The window's size in pixels (headless: the screen a script's "layout" lays the interface out on).
    int windowWidth = 1280;
    int windowHeight = 720;
    // A phone's notch this many pixels wide at the screen's left edge: the screens keep clear of it.
    int notchPixels = 0;
};

// The store file from --prefs, else --data-dir, else the environment and the user's data folder.
std::filesystem::path ChoosePrefsFile(const std::optional<std::filesystem::path>& prefs,
                                      const std::optional<std::filesystem::path>& dataDir);

} // namespace rw
