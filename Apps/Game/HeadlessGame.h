#pragma once

#include "Apps/Game/Options.h"
#include "Platform/Json.h"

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

    GameOptions options_;
};

} // namespace rw
