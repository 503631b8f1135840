// Kills of the game with SIGKILL while it works through a list of its own operations, and what each kill
// leaves in the saved state: the store and the event log of a data folder.
#pragma once

#include "Platform/Analytics/AnalyticsService.h"
#include "Platform/Debug.h"
#include "Platform/Json.h"
#include "Platform/PrefsDatabase.h"
#include "Tests/TestSupport.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace rw::test {

// What an operation does to "Coins", as the uninterrupted run must show it.
enum class Coins { Same, Paid, Earned };

// One step of the game as the player or its flow takes it.
struct Operation {
    std::string name;
    std::function<void()> run;
    Coins coins = Coins::Same;
};

// How many checks of each kind passed, or kills aimed at each operation.
using Tally = std::map<std::string, int>;

// The game's work of one kind in a child process, run whole twice (recording the state after each
// operation, then for its timing) and then killed: each kill is aimed at one of the operations, spread
// evenly over them, and falls just before one of the operation's writes to the databases, picked at random,
// or at a random moment within it when it writes nothing. The child opens the store and the event log in a
// data folder as the game does. After every kill the store must open quietly and hold the state after the
// last completed operation or after the one under way, with well-formed values, and the event log must
// read back as the events recorded by then. Run prints how many kills fell where and each kind of check.
class KillTrial {
public:
    struct Plan {
        std::string kind;
        int tries = 40;
        unsigned seed = 11;
        // Writes the store the game starts from, in a store closed before the child starts; none leaves
        // the data folder empty.
        std::function<void(PrefsDatabase&)> start = {};
        // In the child, never killed: the game up to where the work begins.
        std::function<void()> prepare = {};
        std::vector<Operation> operations = {};
        // An extra check of a state the store holds after a kill.
        std::function<void(const Json& state, Tally& checks)> consistent = {};
    };

    std::filesystem::path prefsFile() const { return data_ / "prefs.db"; }
    std::filesystem::path logFile() const { return data_ / "analytics.db"; }

    // The child's store and event log, as the game opens them when it starts.
    void OpenStore();
    void OpenEventLog();

    void Run(const Plan& plan);

private:
    // The end of an operation in a child's work: when (microseconds after the work began), and after how
    // many writes to the databases.
    struct Mark {
        std::int64_t at;
        std::int64_t writes;
    };

    void Reset();

    // In the child: the operations, each marked done. A child aimed at an operation waits for its kill once
    // that one is done, so that no kill comes too late for it.
    void Work(bool record);

    // The end of each operation of the child's work, as far as it got.
    std::vector<Mark> Progress() const;

    // A moment within the operation aimed at, as long as it took in the whole run; when the child is to
    // die before one of its writes, well after the operation's end, should that write not come.
    long Moment(std::mt19937& random) const;

    // The state after each operation, with the errors logged so far.
    void Record();

    // The recording run: what each operation did to the coins, and no error logged.
    void CheckRecords();

    // What the child saw is what the file holds. The run's timing gives the kill moments.
    void CheckWholeRun();

    // The checks after a kill that the type names.
    void CheckKilled();

    TempDir dataFolder_;
    const std::filesystem::path data_ = dataFolder_ / "data";
    TempDir recordsDir_;
    const Plan* plan_ = nullptr;
    std::vector<Json> records_;
    std::vector<Mark> ends_; // of each operation in the timed whole run
    int kills_ = 0, killedWithin_ = 0, killedAfter_ = 0, killedBefore_ = 0, killedAtWrites_ = 0;
    int started_ = 0;                   // children started for the kills, the whole run's first
    std::optional<std::size_t> target_; // the operation the child is aimed at
    std::int64_t killWrite_ = 0;        // the write the child dies before, if any
    std::mt19937 random_;
    Tally killedAt_, checks_;
    // The child's.
    std::optional<LogCapture> log_;
    int progress_ = -1;
    std::optional<PrefsDatabase> prefs_;
    std::optional<AnalyticsService> analytics_;
};

} // namespace rw::test
