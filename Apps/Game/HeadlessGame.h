#pragma once

#include "Apps/Game/FrameLoop.h"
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
// runs headless; a window back end hooks itself into the same run (WindowGame). The host's frame loop
// steps it (PlayToTheEnd).
class HeadlessGame final : public SteppedRun {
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

    explicit HeadlessGame(GameOptions options, Hooks hooks = {});
    ~HeadlessGame() override;

    // The script, the store, the log of gameplay events, the room service, the engine and the first
    // scene; false when one of them cannot be used.
    bool Start() override;
    bool Step() override;
    // The summary, leaving the room and closing the store. The process exit code: 0, or 2 when a
    // content file or the script cannot be used, the script has bad lines, --scene names no scene of
    // the build order or another game holds the store.
    int Finish() override;
    bool paced() const override { return false; }

private:
    // What the run holds from its start to its end.
    struct Session;

    // Ends the run on a content file that cannot be used or a store another game holds: the error's
    // line, and no summary.
    void Fail(const std::string& message);
    // Writes one line: the time first, unless the event places it itself.
    void Emit(const Line& event) const;
    void Emit(const Json& event) const;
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
    std::unique_ptr<Session> session_;
    int logSink_ = 0;
    int exitCode_ = 0;
    bool failed_ = false;
};

} // namespace rw
