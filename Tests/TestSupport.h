#pragma once

#include "Platform/Component.h"
#include "Platform/Debug.h"
#include "Platform/Engine.h"
#include "Platform/PrefsStore.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rw::test {

// The small content folder of the engine's own tests.
inline std::filesystem::path FixtureContent() {
    return std::filesystem::path(ROADWISE_TEST_FIXTURES) / "Content";
}
inline std::filesystem::path GameContent() {
    return ROADWISE_CONTENT_DIR;
}

// Steps the engine for `seconds` in frames of `frame` seconds.
inline void StepFor(Engine& engine, double seconds, float frame = 1.0f / 60.0f) {
    const int frames = static_cast<int>(seconds / frame + 0.5);
    for (int i = 0; i < frames; ++i) engine.Step(frame);
}

// A fresh in-memory store and an engine on the given content, for one test.
struct World {
    explicit World(const std::filesystem::path& content = FixtureContent()) : engine(content) {}
    ScopedPrefs prefs;
    Engine engine;
};

// Runs `work` in child processes killed with SIGKILL at random moments of the time a whole run takes. `reset`
// runs before each child starts and `check` after each one ends: once after a whole run (with -1), then
// after each of `tries` kills (with its number). Stops at the first failed check.
void KillAtRandomMoments(int tries, const std::function<void()>& reset, const std::function<void()>& work,
                         const std::function<void(int)>& check);

// Writes what happens to it into a shared journal as "<label>.<step>".
class Recorder : public Component {
public:
    static inline std::vector<std::string> journal;
    Recorder() = default;
    explicit Recorder(std::string name) : label(std::move(name)) {}
    std::string label = "recorder";
    // Runs inside Update once, for tests that change things in the middle of a frame.
    std::function<void()> duringUpdate;

    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void FixedUpdate() override { journal.push_back(label + ".FixedUpdate"); }
    void Update() override {
        journal.push_back(label + ".Update");
        if (auto action = std::exchange(duringUpdate, nullptr)) action();
    }
    void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
    void Ping() { journal.push_back(label + ".Ping"); }
    void Say(std::string word) { journal.push_back(label + "." + word); }
};

} // namespace rw::test
