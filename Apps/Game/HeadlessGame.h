#pragma once

#include "Apps/Game/Options.h"
#include "Platform/Json.h"
#include "Platform/Math.h"

#include <functional>
#include <memory>

namespace rw {

class Engine;
class Mixer;
class SoundOutput;

// Runs the game at a fixed frame length and writes what happens to standard output, one JSON object
// per line: scene changes, log lines, errors, script prints and a closing summary. Without hooks it
// runs headless; a window back end hooks itself into the same run (WindowGame).
class HeadlessGame {
public:
    using Line = nlohmann::ordered_json;

    struct Hooks {
        // Once the engine is made, before the first scene loads.
        std::function<void(Engine&)> started;
        // Before each frame and after it; false ends the run there.
        std::function<bool()> beforeFrame;
        std::function<bool(Engine&)> afterFrame;
        // Adds to the closing summary.
        std::function<void(Line&)> summary;
        // Before the engine goes.
        std::function<void(Engine&)> stopping;
        // The sound card, for the sound stage's mixer (a window plays the game's sound).
        std::function<std::unique_ptr<SoundOutput>(Mixer&)> soundOutput;
    };

    explicit HeadlessGame(GameOptions options, Hooks hooks = {})
        : hooks_(std::move(hooks)), options_(std::move(options)) {}
    // The process exit code: 0, or 2 when a content file or the script cannot be used, the script has
    // bad lines, --scene names no scene of the build order or another game holds the store.
    int Run();

private:
    // Writes one line: the time first, unless the event places it itself.
    void Emit(const Line& event) const;
    void Emit(const Json& event) const;
    // Says why the game cannot run, as an error line and on standard error; the exit code.
    int Refuse(const std::string& problem) const;
    double Now() const;
    Line Summary(Engine& engine) const;
    void AttachAutopilot() const;
    void MeasureDistance();

    // Distance the active player vehicle has driven in the current scene.
    double distance_ = 0;
    const void* measuredVehicle_ = nullptr;
    Vector3 lastPosition_;

    Hooks hooks_;
    GameOptions options_;
};

} // namespace rw
