#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// The outcome of the analytics service's dependency check. The numbers are the game's: never
// renumber them.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdateRequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};

std::string_view ToString(DependencyStatus status);

// One recorded gameplay event. It carries a name, never any text the player typed.
struct AnalyticsEvent {
    std::int64_t id = 0;
    std::string name;
    // Milliseconds since 1970 (UTC) when it was recorded.
    std::int64_t time = 0;
    std::string version;
    // The anonymous id of this installation of the game.
    std::string installation;
    // Whether the upload address acknowledged it.
    bool sent = false;
};

// Gameplay events: kept in a local event log (an SQLite file) and, when an upload address is set,
// sent there in batches as JSON over HTTP (POST {"events": [...]}; any 2xx answer acknowledges the
// batch once its head is in, and no more than the first bytes of an answer are read). Events wait in
// the log while the address cannot be reached and are retried; an acknowledged event is never sent
// again, and one not yet acknowledged survives a restart. A batch whose acknowledgment comes too late
// is sent again: each event keeps its id (unique within its installation's log) for the receiver to
// drop what it already has. A redirect is not followed: it is told once as an error, and nothing more
// is sent to that address while the service lives.
//
// Each upload has a deadline for the whole of it, from connecting to the answer's end. The service's
// end cuts off an upload under way at once; natively it waits at most for a connection being opened (2 s).
//
// The dependency check (opening the log, making its folder and table) runs on a thread of its own,
// started when the service is made (in a browser, which has no threads, before the service is made);
// its result goes to whoever asked, on that thread when it was not in yet. Collection starts once the
// game enables it and only while the player allows it (a choice kept in the store): with collection off
// nothing is recorded or sent. The upload is the host's (EventUpload.h): natively on a thread of its own,
// in a browser by its fetch between the frames. LogEvent and the player's choice belong to the frame loop.
class AnalyticsService {
public:
    struct Settings {
        // The event log; empty keeps it in memory.
        std::filesystem::path logFile;
        // "http://host:port/path"; empty keeps events in the log only.
        std::string uploadAddress;
        std::string version = GameVersion();
        std::size_t batchSize = 50;
        // How long to wait before trying again after an upload failed.
        std::chrono::milliseconds retryDelay{5000};
        // The longest one upload may take, from connecting to the end of the answer.
        std::chrono::milliseconds uploadDeadline{10000};
    };

    explicit AnalyticsService(Settings settings);
    ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // The service in use: the one given to Use(), or a private one with its log in memory.
    static AnalyticsService& Instance();
    // The caller keeps it alive while it is in use; nullptr goes back to the private one.
    static void Use(AnalyticsService* service);

    static std::string GameVersion();
    static std::filesystem::path FileInDataDir(const std::filesystem::path& dataDir);
    // $ROADWISE_ANALYTICS_URL when set, else the store's "Analytics.UploadAddress".
    static std::string ConfiguredUploadAddress();

    // `done` gets the check's status: at once when the check is over, else on the check's thread.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    // Waits up to `bound` for the check to end; whether it did.
    bool WaitForCheck(std::chrono::milliseconds bound) const;
    // May be called from any thread.
    void SetAnalyticsCollectionEnabled(bool enabled);
    bool collectionEnabled() const;
    // Records the event when collection is on and the log is open.
    void LogEvent(std::string_view name);

    // The player's choice in the settings, kept in the store (on unless switched off).
    static bool PlayerAllowsCollection();
    static void SetPlayerAllowsCollection(bool allowed);

    // Every event of the log, oldest first.
    std::vector<AnalyticsEvent> Events() const;
    // Waits up to `bound` until every event of the log is acknowledged; whether they are.
    bool WaitUntilSent(std::chrono::milliseconds bound) const;
    // Upload attempts that failed so far.
    int failedUploads() const;
    // Waits up to `bound` until at least `count` uploads have failed.
    bool WaitForFailedUploads(int count, std::chrono::milliseconds bound) const;

    // Reads a log file without changing it; false and `error` when it cannot. A log whose making was cut
    // short (a file with no id and nothing in it yet) reads as one with no events.
    static bool ReadLog(const std::filesystem::path& file, std::vector<AnalyticsEvent>& events,
                        std::string& error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace rw
