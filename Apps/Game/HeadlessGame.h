#pragma once

#include "Apps/Game/Options.h"
#include "Platform/Json.h"
#include "Platform/Math.h"

namespace rw {

class Engine;

// Runs the game without a window at a fixed frame length and writes what happens to standard output,
// one JSON object per line: scene changes, log lines, errors, script prints and a closing summary.
class HeadlessGame {
public:
    explicit HeadlessGame(GameOptions options) : options_(std::move(options)) {}
    // The process exit code: 0, or 2 when a content file cannot be used.
    int Run();

private:
    using Line = nlohmann::ordered_json;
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

    GameOptions options_;
};

} // namespace rw
