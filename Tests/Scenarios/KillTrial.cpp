#include "Tests/Scenarios/KillTrial.h"

#include "Platform/ColorPrefs.h"
#include "Platform/PrefsStore.h"
#include "Scripts/Flow/SavedState.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <iostream>
#include <regex>

namespace rw::test {
namespace {
namespace fs = std::filesystem;

// A store's entries as {"key": [kind, value]}, the kind kept so that an int never passes for a float.
// The installation id, random in every run, is checked for its form and left out.
Json StateOf(const PrefsDatabase& db, Tally& checks) {
    // The fixed 4 and the [89ab] are the version and variant digits of a random UUID. regex_match
    // needs the whole text to fit, so extra characters fail as well.
    static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    Json state = Json::object();
    for (const PrefEntry& e : db.Entries()) {
        if (e.key == "Analytics.InstallationId") {
            EXPECT_TRUE(std::regex_match(db.GetString(e.key), uuid)) << db.GetString(e.key);
            ++checks["installation ids well formed"];
            continue;
        }
        Json value;
        // The visitor assigns whichever type the variant holds, so an int becomes a JSON number
        // and a string a JSON string.
        std::visit([&](const auto& v) { value = v; }, e.value);
        state[e.key] = Json::array({static_cast<int>(e.kind()), value});
    }
    return state;
}

// Every value is one the game could have written: colours decode, amounts and progress are in range.
void CheckValues(const Json& state, Tally& checks) {
    // Keys that match none of the patterns are passed over. The kind is asserted before the value
    // is read, because converting a JSON value of the wrong type throws; a failed ASSERT also ends
    // the check for the keys still to come.
    for (const auto& [key, entry] : state.items()) {
        SCOPED_TRACE(key);
        const auto kind = static_cast<PrefKind>(entry[0].get<int>());
        if (key.find("Color_") != std::string::npos) {
            ASSERT_EQ(kind, PrefKind::String);
            const std::string text = entry[1];
            LogCapture log;
            const Color c = ColorPrefs::Decode(text, key);
            EXPECT_TRUE(log.entries().empty()) << text;
            // The round trip has to give back the very same text, so a text that decodes quietly
            // but is not in the form Encode writes fails too.
            EXPECT_EQ(ColorPrefs::Encode(c), text);
            ++checks["colours decoded"];
        } else if (key == "Coins") {
            ASSERT_EQ(kind, PrefKind::Int);
            EXPECT_GE(entry[1].get<int>(), 0);
            ++checks["coin balances in range"];
        } else if (key.find("_LevelStars") != std::string::npos ||
                   key.find("_LevelFinished") != std::string::npos ||
                   key.find("_currentLevel") != std::string::npos) {
            ASSERT_EQ(kind, PrefKind::Int);
            const int v = entry[1];
            if (key.find("_LevelStars") != std::string::npos)
                EXPECT_LE(v, 3);
            else
                EXPECT_TRUE(v >= 0 && v <= 40) << v;
            ++checks["progress values in range"];
        }
    }
}

// Kills the process with SIGKILL just before a chosen write to a file of an SQLite database (the store,
// the event log and their journals), so that a kill falls between any two writes of an operation however
// quickly they follow each other. Every database opened after Install() goes through it.
class WriteTrap {
public:
    // Has to run before any database is opened, and once per process: a second call would find the
    // trap itself as the default and make it forward to itself. The copied struct keeps the base's
    // functions for everything but opening; the final 1 makes the trap the default, so callers
    // need not name it.
    static void Install() {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "roadwise-write-trap";
        // SQLite allocates this many bytes per open file, enough for our part and the base's part
        // behind it.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Counts writes from zero again; the process dies before write number `write` (never when 0).
    static void Arm(std::int64_t write) {
        writes_ = 0;
        killBefore_ = write;
    }
    static std::int64_t writes() { return writes_; }

private:
    // The sqlite3_file has to stay the first member, since SQLite's pointer to it is cast to File
    // and back.
    struct File {
        sqlite3_file file;
        // The base file lies right behind.
        sqlite3_file* base() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static sqlite3_file* Base(sqlite3_file* f) { return reinterpret_cast<File*>(f)->base(); }
    static const sqlite3_io_methods& Of(sqlite3_file* f) { return *Base(f)->pMethods; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        f->pMethods = nullptr;
        const int rc = base_->xOpen(base_, name, Base(f), flags, outFlags);
        // SQLite calls xClose on a file whose pMethods is set, even when opening failed. Ours are
        // therefore set only if the base set its own, which leaves xClose something to forward to.
        if (Base(f)->pMethods) f->pMethods = &methods_;
        return rc;
    }
    static int Write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
        // With killBefore_ at 6, five writes reach the files and the sixth does not. The count is
        // raised first, so it starts at 1 and never equals a killBefore_ of 0.
        if (++writes_ == killBefore_) raise(SIGKILL);
        return Of(f).xWrite(Base(f), data, n, at);
    }

    static inline sqlite3_vfs* base_ = nullptr;
    static inline sqlite3_vfs vfs_{};
    // One count for all files and threads together, hence atomic.
    static inline std::atomic<std::int64_t> writes_{0}, killBefore_{0};
    // The entries are positional and must keep the order of sqlite3_io_methods. Version 3 tells
    // SQLite that the shared memory and fetch methods are present, so the base's files must have
    // them too. Only xWrite is counted; truncations, syncs and shared memory pass through
    // uncounted.
    static inline const sqlite3_io_methods methods_{
        3,
        [](sqlite3_file* f) { return Of(f).xClose(Base(f)); },
        [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return Of(f).xRead(Base(f), p, n, at); },
        Write,
        [](sqlite3_file* f, sqlite3_int64 size) { return Of(f).xTruncate(Base(f), size); },
        [](sqlite3_file* f, int flags) { return Of(f).xSync(Base(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return Of(f).xFileSize(Base(f), size); },
        [](sqlite3_file* f, int lock) { return Of(f).xLock(Base(f), lock); },
        [](sqlite3_file* f, int lock) { return Of(f).xUnlock(Base(f), lock); },
        [](sqlite3_file* f, int* out) { return Of(f).xCheckReservedLock(Base(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return Of(f).xFileControl(Base(f), op, arg); },
        [](sqlite3_file* f) { return Of(f).xSectorSize(Base(f)); },
        [](sqlite3_file* f) { return Of(f).xDeviceCharacteristics(Base(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return Of(f).xShmMap(Base(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
            return Of(f).xShmLock(Base(f), offset, n, flags);
        },
        [](sqlite3_file* f) { Of(f).xShmBarrier(Base(f)); },
        [](sqlite3_file* f, int remove) { return Of(f).xShmUnmap(Base(f), remove); },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return Of(f).xFetch(Base(f), at, n, out);
        },
        [](sqlite3_file* f, sqlite3_int64 at, void* p) { return Of(f).xUnfetch(Base(f), at, p); },
    };
};

std::vector<std::string> EventNames(const std::vector<AnalyticsEvent>& events) {
    std::vector<std::string> names;
    for (const AnalyticsEvent& e : events) names.push_back(e.name);
    return names;
}

} // namespace

void KillTrial::OpenStore() {
    prefs_.emplace(prefsFile());
    SavedState::Upgrade(*prefs_);
    PrefsStore::Use(&*prefs_);
}

void KillTrial::OpenEventLog() {
    AnalyticsService::Settings settings;
    settings.logFile = logFile();
    analytics_.emplace(settings);
    AnalyticsService::Use(&*analytics_);
    // Waits for the check here so that its work does not spill into the operations that follow,
    // where it would blur their times and write counts.
    analytics_->WaitForCheck(std::chrono::seconds(10));
}

void KillTrial::Run(const Plan& plan) {
    // Only the address is kept, so the plan has to outlive the run.
    plan_ = &plan;
    random_.seed(KillSeed(plan.seed));
    // The trap comes first so that databases opened by the plan go through it, and the log capture
    // precedes the plan's own preparation so that errors raised there are counted.
    const auto prepare = [&] {
        WriteTrap::Install();
        log_.emplace();
        progress_ = open((data_ / "progress").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (plan.prepare) plan.prepare();
    };
    // Once whole, recording the state after each operation; then again whole, unrecorded, for the times
    // the kill moments are drawn from, and killed.
    RunKilledAtRandomMoments({
        .tries = 0,
        .reset = [&] { Reset(); },
        .prepare = prepare,
        .work = [&] { Work(true); },
        .check = [&](int) { CheckRecords(); },
    });
    // Without sound records the killed runs would have nothing to be compared with.
    if (::testing::Test::HasFatalFailure()) return;
    RunKilledAtRandomMoments({
        .tries = plan.tries,
        .seed = plan.seed,
        .reset =
            [&] {
                Reset();
                // The whole run first, then each kill aimed at the next of operations spread evenly:
                // before one of its writes, picked at random, or else at a moment within it.
                const std::size_t n = plan.operations.size(), runs = started_++;
                // With 4 operations and 10 tries, the kills aim at operations 0, 0, 0, 1, 1, 2, 2,
                // 2, 3, 3. The first run has no target and goes through whole.
                target_ = runs == 0 ? std::nullopt : std::optional((runs - 1) * n / plan.tries);
                killWrite_ = 0;
                if (!target_) return;
                // Write counts are cumulative: if the previous operation ended at 5 writes and
                // this one at 8, the kill is drawn from writes 6 to 8. An operation that wrote
                // nothing keeps killWrite_ at 0 and is killed by time.
                const std::int64_t before = *target_ == 0 ? 0 : ends_[*target_ - 1].writes;
                if (ends_[*target_].writes > before)
                    killWrite_ = std::uniform_int_distribution<std::int64_t>(before + 1,
                                                                             ends_[*target_].writes)(random_);
            },
        .prepare = prepare,
        .work = [&] { Work(false); },
        .check = [&](int kill) { kill < 0 ? CheckWholeRun() : CheckKilled(); },
        .moment = [&](std::mt19937& random, long) { return Moment(random); },
    });
    std::cout << "[ kills    ] " << plan.kind << ": " << kills_ << " kills (" << killedAtWrites_
              << " aimed before a write), " << killedWithin_ << " within the operation aimed at, "
              << killedAfter_ << " as it had ended, " << killedBefore_ << " before it;";
    for (const auto& [operation, n] : killedAt_) std::cout << " " << n << " at '" << operation << "';";
    std::cout << "\n[ checks   ] " << plan.kind << ":";
    for (const auto& [check, n] : checks_) std::cout << " " << check << " " << n << ";";
    std::cout << std::endl;
    EXPECT_EQ(kills_, plan.tries);
}

void KillTrial::Reset() {
    fs::remove_all(data_);
    fs::create_directories(data_);
    if (plan_->start) {
        // The block closes this database before the trial opens the same file.
        PrefsDatabase db(prefsFile());
        plan_->start(db);
    }
}

void KillTrial::Work(bool record) {
    const auto begun = std::chrono::steady_clock::now();
    // Writes made during preparation are dropped from the count here, so the numbers in the marks
    // and in killWrite_ share one starting point.
    WriteTrap::Arm(killWrite_);
    if (record) Record();
    for (std::size_t i = 0; i < plan_->operations.size(); ++i) {
        plan_->operations[i].run();
        const Mark done{
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begun)
                .count(),
            WriteTrap::writes()};
        // Written straight to the descriptor, with no buffer in the process, so a mark outlives a
        // SIGKILL. It follows the operation, so a kill in between leaves a finished operation
        // unmarked.
        if (write(progress_, &done, sizeof done) != sizeof done) _exit(2);
        if (record) Record();
        // Waits for the kill once the targeted operation is done, so no later one starts. In a
        // whole run target_ is empty, equals no index, and the loop runs to its end.
        if (target_ == i)
            for (;;) pause();
    }
}

std::vector<KillTrial::Mark> KillTrial::Progress() const {
    std::vector<Mark> ends;
    std::ifstream in(data_ / "progress", std::ios::binary);
    // A mark cut short makes read fail and is not counted.
    for (Mark mark; in.read(reinterpret_cast<char*>(&mark), sizeof mark);) ends.push_back(mark);
    return ends;
}

long KillTrial::Moment(std::mt19937& random) const {
    const std::size_t n = *target_;
    // A kill before a write comes from the trap; this moment is only the fallback, set late enough
    // for the write to come first. An operation that ended at 3000 microseconds gives 26000.
    if (killWrite_ > 0) return 2 * ends_[n].at + 20000;
    return std::uniform_int_distribution<long>(n == 0 ? 0 : ends_[n - 1].at, ends_[n].at)(random);
}

void KillTrial::Record() {
    Tally ignored;
    int errors = 0;
    for (const LogEntry& e : log_->entries()) errors += e.level == LogLevel::Error;
    const Json line{{"prefs", prefs_ ? StateOf(*prefs_, ignored) : Json::object()},
                    {"events", analytics_ ? EventNames(analytics_->Events()) : std::vector<std::string>{}},
                    {"errors", errors}};
    // Kept outside data_, which Reset empties. The temporary stream closes at the end of the
    // statement, so each line is flushed before the next operation.
    std::ofstream(recordsDir_.path() / "records", std::ios::app) << line.dump() << "\n";
}

void KillTrial::CheckRecords() {
    std::ifstream in(recordsDir_.path() / "records");
    for (std::string line; std::getline(in, line);) records_.push_back(Json::parse(line));
    const auto& operations = plan_->operations;
    // One record more than operations: record i is the state before operation i, and record i + 1
    // the state after it.
    ASSERT_EQ(records_.size(), operations.size() + 1);
    EXPECT_EQ(records_.back()["errors"], 0) << "the uninterrupted run logged errors";
    const auto coins = [&](std::size_t i) {
        const Json& prefs = records_[i]["prefs"];
        return prefs.contains("Coins") ? prefs["Coins"][1].get<int>() : 0;
    };
    for (std::size_t i = 0; i < operations.size(); ++i) {
        SCOPED_TRACE(operations[i].name);
        const Json &before = records_[i]["prefs"], &after = records_[i + 1]["prefs"];
        switch (operations[i].coins) {
        case Coins::Same:
            EXPECT_EQ(coins(i + 1), coins(i));
            break;
        case Coins::Paid:
            // Paid for something that is now stored as the player's.
            EXPECT_LT(coins(i + 1), coins(i));
            // The changed balance alone makes one step in the diff, so more than one means that
            // another entry changed with it.
            EXPECT_GT(Json::diff(before, after).size(), 1u);
            break;
        case Coins::Earned:
            EXPECT_GT(coins(i + 1), coins(i));
            break;
        }
    }
    CheckWholeRun();
}

void KillTrial::CheckWholeRun() {
    Tally ignored;
    // Opens the file afresh, so this compares what reached the disk with what the running process
    // saw.
    EXPECT_EQ(StateOf(PrefsDatabase(prefsFile()), ignored), records_.back()["prefs"]);
    // Replaces the marks of the recorded run, whose times include the recording, once the
    // unrecorded whole run has ended.
    ends_ = Progress();
    ASSERT_EQ(ends_.size(), plan_->operations.size());
}

void KillTrial::CheckKilled() {
    ++kills_;
    const auto& operations = plan_->operations;
    const std::size_t done = Progress().size();
    ASSERT_LE(done, operations.size());
    ++killedAt_[operations[*target_].name];
    // With operation 3 as target, 3 completed operations mean a kill within it, 2 a kill before it
    // and 4 a kill after it.
    ++(done == *target_ ? killedWithin_ : done < *target_ ? killedBefore_ : killedAfter_);
    killedAtWrites_ += killWrite_ > 0;
    SCOPED_TRACE("killed during operation " + std::to_string(done) + " of " + plan_->kind);
    const Json& before = records_[done];
    // Both neighbours are accepted, as the interrupted operation may have taken effect before its
    // mark was written. After the last operation there is no next record, so both are the final
    // one.
    const Json& after = records_[std::min(done + 1, operations.size())];

    std::vector<AnalyticsEvent> events;
    std::string error;
    // Read before a service reopens the log, so the events are seen as the kill left them. The
    // result is judged further down, once it is known that the file exists.
    const bool logRead = AnalyticsService::ReadLog(logFile(), events, error);

    LogCapture log;
    const PrefsDatabase db(prefsFile());
    ASSERT_TRUE(log.entries().empty()) << "the store did not open quietly: " << log.entries()[0].message;
    ASSERT_TRUE(db.durable());
    ++checks_["stores opened quietly"];
    const Json state = StateOf(db, checks_);
    ASSERT_TRUE(state == before["prefs"] || state == after["prefs"])
        << "the store holds " << state.dump() << "\nafter the last completed operation it held "
        << before["prefs"].dump() << "\nand after the next one " << after["prefs"].dump();
    ++checks_["states of a completed operation"];
    CheckValues(state, checks_);
    if (plan_->consistent) plan_->consistent(state, checks_);

    if (!fs::exists(logFile())) {
        // The log may be missing only if no event had been recorded by the last completed
        // operation.
        EXPECT_TRUE(before["events"].empty());
        return;
    }
    ASSERT_TRUE(logRead) << error;
    const Json names = EventNames(events);
    EXPECT_TRUE(names == before["events"] || names == after["events"]) << names.dump();
    // And the game opens it again to go on recording.
    AnalyticsService::Settings settings;
    settings.logFile = logFile();
    AnalyticsService reopened(settings);
    ASSERT_TRUE(reopened.WaitForCheck(std::chrono::seconds(10)));
    std::optional<DependencyStatus> status;
    reopened.CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; }); // at once: checked
    // status is set only by the callback, so this also fails if the callback has not run by the
    // time the call returns.
    EXPECT_EQ(status, DependencyStatus::Available);
    EXPECT_TRUE(log.entries().empty()) << log.entries()[0].message;
    ++checks_["event logs read"];
}

} // namespace rw::test
