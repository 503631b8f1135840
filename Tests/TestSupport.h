#pragma once

#include "Platform/Component.h"
#include "Platform/Debug.h"
#include "Platform/Engine.h"
#include "Platform/PrefsStore.h"
#include "Platform/UI/TextLayout.h"

#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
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

// About the widths of the user interface's bold font: 0.6 of the size a character, lines 1.2 sizes apart.
inline const TextMetrics BoldFont{[](std::string_view line, int pixels) {
                                      std::size_t n = 0;
                                      for (char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                                      return 0.6f * static_cast<float>(pixels) * static_cast<float>(n);
                                  },
                                  [](int pixels) { return 1.2f * static_cast<float>(pixels); }};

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

// A new folder under the temporary directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Child processes killed with SIGKILL at random moments of their work, for tests of what a kill leaves.
struct KilledRuns {
    int tries = 50;
    // The kill moments are drawn from this seed, or from $ROADWISE_KILL_SEED when it is set; a failure
    // names the seed used.
    unsigned seed = 11;
    std::function<void()> reset;   // here, before each child starts
    std::function<void()> prepare; // in the child before its work, never killed
    std::function<void()> work;    // in the child, killed at a moment within the time a whole run takes
    // Here, after each child ends: with -1 after a whole run, then with the number of each kill. The runs
    // stop at the first failure.
    std::function<void(int kill)> check;
    // The moment of each kill in microseconds after the work begins, given the microseconds the whole run
    // took; uniform over that time when not given.
    std::function<long(std::mt19937& random, long took)> moment = {};
};
void RunKilledAtRandomMoments(const KilledRuns& runs);
// The seed of a test's random kills: $ROADWISE_KILL_SEED when it is set, else `seed`.
unsigned KillSeed(unsigned seed);

// Runs `work` in a child process that sees the empty folder `folder` as a file system of its own of
// `bytes` bytes (a tmpfs in a mount namespace of the child's, gone when the child ends), to fill up, say.
// Returns the child's exit status: what `work` returns, or the status of a program it executes (never
// 125). nullopt when no file system can be mounted here: that needs root.
std::optional<int> RunOnASmallFileSystem(const std::filesystem::path& folder, std::size_t bytes,
                                         const std::function<int()>& work);

// The full path of a program on PATH, or "" when there is none.
std::string FindProgram(const std::string& name);

// A port on the loopback address that nothing listens on right now.
enum class Transport { Tcp, Udp };
int FreeLoopbackPort(Transport transport = Transport::Tcp);

// A program run for a test, its output written to `log`; killed and waited for at the end.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& command, const std::filesystem::path& log);
    ~ChildProcess() { Kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False once the program has ended.
    bool Running();
    // Sends the signal (SIGKILL by default) and waits for the program to end.
    void Kill(int signal = SIGKILL);
    // Sends the signal and returns at once: SIGSTOP holds the program where it is, SIGCONT lets it go on.
    void Signal(int signal);
    // Waits for the program to end by itself; its exit status, or -1 when a signal ended it.
    int Wait();
    // The same, waiting no longer than `bound`: nothing when the program still runs then.
    std::optional<int> Wait(std::chrono::milliseconds bound);

private:
    int pid_ = -1;
};

// An HTTP server on loopback that answers every request alike: `head` at once, then `filler` bytes of
// 'x', one every `interval` (as fast as the client takes them when it is zero); then it closes the
// connection. It keeps the body of every request that came whole.
class CannedAnswerServer {
public:
    explicit CannedAnswerServer(std::string head, std::size_t filler = 0,
                                std::chrono::milliseconds interval = std::chrono::milliseconds(0));
    ~CannedAnswerServer();
    CannedAnswerServer(const CannedAnswerServer&) = delete;
    CannedAnswerServer& operator=(const CannedAnswerServer&) = delete;

    // "http://127.0.0.1:port" followed by `path`.
    std::string Address(const std::string& path) const;
    std::vector<std::string> Requests() const;
    // Waits up to `bound` until `count` requests have come; whether they have.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds bound) const;
    // Waits up to `bound` until no connection is open; whether none is.
    bool WaitUntilIdle(std::chrono::milliseconds bound) const;
    // The bytes of answers the connections have taken so far, in all.
    std::size_t bytesSent() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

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
