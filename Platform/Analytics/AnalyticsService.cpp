#include "Platform/Analytics/AnalyticsService.h"

#include "Platform/Analytics/EventUpload.h"
#include "Platform/Debug.h"
#include "Platform/Host/Threads.h"
#include "Platform/PrefKey.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <random>

namespace rw {
namespace fs = std::filesystem;

namespace {

// The service's own entries in the store.
constexpr PrefKey<std::string> InstallationId{"Analytics.InstallationId", "AnalyticsService"};
constexpr PrefKey<int> CollectionOff{"Analytics.CollectionOff", "AnalyticsService"};
constexpr PrefKey<std::string> UploadAddress{"Analytics.UploadAddress", "AnalyticsService"};
constexpr int kApplicationId = 0x5257414E; // "RWAN"
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
    "time INTEGER NOT NULL, version TEXT NOT NULL, installation TEXT NOT NULL, "
    "sent INTEGER NOT NULL DEFAULT 0)";
// The query of the events, with `rest` after it (an order, a filter).
std::string SelectEvents(std::string_view rest) {
    // Select reads these columns by position, so a change of order here needs the same change
    // there.
    std::string sql = "SELECT id, name, time, version, installation, sent FROM events";
    sql += rest;
    return sql;
}

// Not owned. The destructor of the service it points to clears it.
AnalyticsService* inUse = nullptr;

// Owns one prepared statement. When preparing fails stmt stays null, which users test before
// stepping; finalizing null does nothing.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

std::string Column(sqlite3_stmt* stmt, int column) {
    // The text is fetched before its byte count, so that the count is that of the UTF-8 form. A
    // NULL column becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

std::vector<AnalyticsEvent> Select(sqlite3* db, const std::string& sql) {
    std::vector<AnalyticsEvent> events;
    Statement select(db, sql.c_str());
    // A statement that cannot be prepared gives no events, and an error while stepping ends the
    // list at the rows read so far.
    while (select.stmt && sqlite3_step(select.stmt) == SQLITE_ROW)
        events.push_back({sqlite3_column_int64(select.stmt, 0), Column(select.stmt, 1),
                          sqlite3_column_int64(select.stmt, 2), Column(select.stmt, 3),
                          Column(select.stmt, 4), sqlite3_column_int(select.stmt, 5) != 0});
    return events;
}

// The first column of the first row, or -1 when the query fails or has no row. Check and ReadLog
// take a negative result as a failure.
std::int64_t QueryInt(sqlite3* db, const char* sql) {
    Statement query(db, sql);
    return query.stmt && sqlite3_step(query.stmt) == SQLITE_ROW ? sqlite3_column_int64(query.stmt, 0) : -1;
}

// A fresh random id in the form of a version 4 UUID.
std::string NewInstallationId() {
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        int value = digit(device);
        if (i == 12) value = 4;
        // Keeps the low two bits and sets the top one, so the digit is 8, 9, a or b: a drawn 14
        // becomes 8 | 2 = 10, written a.
        if (i == 16) value = 8 | (value & 3);
        id += "0123456789abcdef"[value];
    }
    return id;
}

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The body of a batch's post: {"events": [...]}.
std::string BatchBody(const std::vector<AnalyticsEvent>& batch) {
    nlohmann::json events = nlohmann::json::array();
    for (const AnalyticsEvent& e : batch)
        events.push_back({{"id", e.id},
                          {"name", e.name},
                          {"time", e.time},
                          {"version", e.version},
                          {"installation", e.installation}});
    return nlohmann::json{{"events", events}}.dump();
}

} // namespace

std::string_view ToString(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
        return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
        return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
        return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
        return "UnavailableOther";
    }
    // Reached only by a value outside the enumeration.
    return "UnavailableOther";
}

struct AnalyticsService::State {
    Settings settings;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    sqlite3* db = nullptr; // guarded by mutex
    bool checked = false;  // guarded by mutex
    DependencyStatus status = DependencyStatus::UnavailableOther;
    std::vector<std::function<void(DependencyStatus)>> waiting; // guarded by mutex
    bool stopping = false;                                      // guarded by mutex
    int failures = 0;                                           // guarded by mutex
    // A post or the pause after a failed one is under way: the next batch waits for its end.
    bool uploading = false;    // guarded by mutex
    bool lastFailed = false;   // guarded by mutex
    bool redirected = false;   // guarded by mutex
    bool uploadAllowed = true; // guarded by mutex
    std::atomic<bool> enabled{false};
    std::string installation; // frame loop only
    // The host's way to the upload address; none without one.
    std::unique_ptr<EventUpload> upload;
    BackgroundWork checker;

    DependencyStatus Check(std::string& why);
    // Posts the oldest events not yet acknowledged, when nothing else is under way. With the lock held.
    void SendWaitingEvents();
    // The answer to the post of the events with ids from `first` to `last`.
    void Answered(std::int64_t first, std::int64_t last, const UploadAnswer& answer);
    std::size_t Unsent() const;
};

// Opens or creates the log on the checker thread. db is set only on success; after any other
// outcome it stays null, and the other methods then behave as if the log were empty.
DependencyStatus AnalyticsService::State::Check(std::string& why) {
    const fs::path& file = settings.logFile;
    if (!file.empty() && file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            why = "could not make " + file.parent_path().string() + ": " + ec.message();
            return DependencyStatus::UnavailablePermission;
        }
    }
    // Without a file the events live in memory and go when the connection closes.
    const std::string name = file.empty() ? ":memory:" : file.string();
    sqlite3* opened = nullptr;
    if (sqlite3_open_v2(name.c_str(), &opened,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        why = opened ? sqlite3_errmsg(opened) : "out of memory";
        // SQLite may hand back a connection even when opening fails, so it is closed here too;
        // closing null does nothing.
        sqlite3_close_v2(opened);
        return DependencyStatus::UnavailablePermission;
    }
    // Another process holding the database's lock is given up to two seconds before a statement
    // fails.
    sqlite3_busy_timeout(opened, 2000);
    const std::int64_t id = QueryInt(opened, "PRAGMA application_id");
    const std::int64_t objects = QueryInt(opened, "SELECT count(*) FROM sqlite_schema");
    // Takes the service's own log or an empty database. An id of 0 with no objects is a new file;
    // an id of 0 with three tables belongs to something else and is left unchanged.
    if (id < 0 || objects < 0 || (id != kApplicationId && !(id == 0 && objects == 0))) {
        why = id < 0 || objects < 0 ? sqlite3_errmsg(opened) : "not a Roadwise event log";
        sqlite3_close_v2(opened);
        return DependencyStatus::UnavailableInvalid;
    }
    // The id is written before the table is made, so a setup cut short between them leaves a file
    // the next check still recognizes, and CREATE TABLE IF NOT EXISTS completes it.
    const std::string setUp = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA application_id=" +
                              std::to_string(kApplicationId) + "; " + kCreateTable;
    if (sqlite3_exec(opened, setUp.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(opened);
        sqlite3_close_v2(opened);
        return DependencyStatus::UnavailablePermission;
    }
    db = opened;
    return DependencyStatus::Available;
}

std::size_t AnalyticsService::State::Unsent() const {
    // The caller holds the mutex. A failed query's -1 becomes a huge count, so WaitUntilSent does
    // not mistake it for zero.
    return db ? static_cast<std::size_t>(QueryInt(db, "SELECT count(*) FROM events WHERE sent = 0")) : 0;
}

void AnalyticsService::State::SendWaitingEvents() {
    if (!upload || stopping || !checked || !db || uploading || redirected || !uploadAllowed) return;
    const std::vector<AnalyticsEvent> batch =
        Select(db, SelectEvents(" WHERE sent = 0 ORDER BY id LIMIT " + std::to_string(settings.batchSize)));
    if (batch.empty()) return;
    uploading = true;
    upload->Post(BatchBody(batch), [this, first = batch.front().id, last = batch.back().id](
                                       UploadAnswer answer) { Answered(first, last, answer); });
}

void AnalyticsService::State::Answered(std::int64_t first, std::int64_t last, const UploadAnswer& answer) {
    std::lock_guard lock(mutex);
    uploading = false;
    // Cut off by the service's end: the events wait in the log for the next run.
    if (stopping && answer.outcome != UploadAnswer::Outcome::Acknowledged) return;
    switch (answer.outcome) {
    case UploadAnswer::Outcome::Acknowledged: {
        const std::string ids = "UPDATE events SET sent = 1 WHERE id BETWEEN " + std::to_string(first) +
                                " AND " + std::to_string(last);
        sqlite3_exec(db, ids.c_str(), nullptr, nullptr, nullptr);
        lastFailed = false;
        SendWaitingEvents();
        break;
    }
    case UploadAnswer::Outcome::Redirected:
        ++failures;
        redirected = true;
        // The address is the one the game was given: events go nowhere else, and asking it again would
        // only bring the same answer.
        Debug::LogError("Gameplay events are not sent: the upload address " + settings.uploadAddress +
                        " answered " + answer.why +
                        ", which the game does not follow; they wait in the event log");
        break;
    case UploadAnswer::Outcome::Failed:
        ++failures;
        // One line per run of failures.
        if (!lastFailed)
            Debug::LogWarning("Could not send gameplay events (" + answer.why + "); will try again");
        lastFailed = true;
        uploading = true;
        upload->Pause(settings.retryDelay, [this] {
            std::lock_guard lock(mutex);
            uploading = false;
            SendWaitingEvents();
        });
        break;
    }
    changed.notify_all();
}

AnalyticsService::AnalyticsService(Settings settings) : state_(std::make_unique<State>()) {
    state_->settings = std::move(settings);
    state_->uploadAllowed = PlayerAllowsCollection();
    State& s = *state_;
    if (!s.settings.uploadAddress.empty())
        s.upload = MakeEventUpload(s.settings.uploadAddress, s.settings.uploadDeadline);
    s.checker = BackgroundWork([&s] {
        std::string why;
        const DependencyStatus status = s.Check(why);
        if (status != DependencyStatus::Available)
            Debug::LogError("Could not open the event log " + s.settings.logFile.string() + " (" + why + ")");
        std::vector<std::function<void(DependencyStatus)>> waiting;
        {
            std::lock_guard lock(s.mutex);
            s.status = status;
            s.checked = true;
            waiting.swap(s.waiting);
            s.SendWaitingEvents();
        }
        s.changed.notify_all();
        for (auto& done : waiting) done(status);
    });
}

AnalyticsService::~AnalyticsService() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    state_->checker.join();
    // An acknowledgment that comes as the upload is cut off is still written down.
    state_->upload.reset();
    sqlite3_close_v2(state_->db);
    if (inUse == this) inUse = nullptr;
}

AnalyticsService& AnalyticsService::Instance() {
    // The fallback is made on the first call that finds no service in use, with default settings.
    if (inUse) return *inUse;
    static AnalyticsService fallback(Settings{});
    return fallback;
}

void AnalyticsService::Use(AnalyticsService* service) {
    inUse = service;
}

std::string AnalyticsService::GameVersion() {
    return ROADWISE_VERSION;
}

fs::path AnalyticsService::FileInDataDir(const fs::path& dataDir) {
    return dataDir / "analytics.db";
}

std::string AnalyticsService::ConfiguredUploadAddress() {
    if (const char* env = std::getenv("ROADWISE_ANALYTICS_URL"); env && *env) return env;
    return UploadAddress.Get();
}

// Calls done once: on the caller's thread when the outcome is known, otherwise later on the
// checker thread.
void AnalyticsService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    DependencyStatus status;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->checked) {
            state_->waiting.push_back(std::move(done));
            return;
        }
        status = state_->status;
    }
    done(status);
}

bool AnalyticsService::WaitForCheck(std::chrono::milliseconds bound) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, bound, [&] { return state_->checked; });
}

void AnalyticsService::SetAnalyticsCollectionEnabled(bool enabled) {
    state_->enabled = enabled;
}

bool AnalyticsService::collectionEnabled() const {
    return state_->enabled;
}

void AnalyticsService::LogEvent(std::string_view name) {
    if (!state_->enabled || !PlayerAllowsCollection()) return;
    if (state_->installation.empty()) {
        if (!InstallationId.Has()) InstallationId.Set(NewInstallationId());
        state_->installation = InstallationId.Get();
    }
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->db) return;
        Statement insert(state_->db,
                         "INSERT INTO events(name, time, version, installation) VALUES(?1, ?2, ?3, ?4)");
        if (!insert.stmt) return;
        sqlite3_bind_text(insert.stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert.stmt, 2, NowMs());
        sqlite3_bind_text(insert.stmt, 3, state_->settings.version.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert.stmt, 4, state_->installation.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(insert.stmt) != SQLITE_DONE)
            Debug::LogError("Could not record gameplay event " + std::string(name) + ": " +
                            sqlite3_errmsg(state_->db));
        state_->SendWaitingEvents();
    }
}

bool AnalyticsService::PlayerAllowsCollection() {
    return CollectionOff.Get() == 0;
}

void AnalyticsService::SetPlayerAllowsCollection(bool allowed) {
    CollectionOff.Set(allowed ? 0 : 1);
    State& s = *Instance().state_;
    std::lock_guard lock(s.mutex);
    s.uploadAllowed = allowed;
    s.SendWaitingEvents();
}

std::vector<AnalyticsEvent> AnalyticsService::Events() const {
    std::lock_guard lock(state_->mutex);
    return state_->db ? Select(state_->db, SelectEvents(" ORDER BY id")) : std::vector<AnalyticsEvent>{};
}

bool AnalyticsService::WaitUntilSent(std::chrono::milliseconds bound) const {
    std::unique_lock lock(state_->mutex);
    // The count is queried again at each notification. A finished check without a database counts
    // as nothing unsent, so this returns true.
    return state_->changed.wait_for(lock, bound, [&] { return state_->checked && state_->Unsent() == 0; });
}

int AnalyticsService::failedUploads() const {
    std::lock_guard lock(state_->mutex);
    return state_->failures;
}

bool AnalyticsService::WaitForFailedUploads(int count, std::chrono::milliseconds bound) const {
    std::unique_lock lock(state_->mutex);
    // Failures are counted over the service's whole life and not reset by a success.
    return state_->changed.wait_for(lock, bound, [&] { return state_->failures >= count; });
}

bool AnalyticsService::ReadLog(const fs::path& file, std::vector<AnalyticsEvent>& events,
                               std::string& error) {
    sqlite3* db = nullptr;
    if (!fs::exists(file)) {
        error = "there is no event log at " + file.string();
        return false;
    }
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return false;
    }
    // A failed query gives -1. The count below is then skipped, so the extended error code still
    // describes this query.
    const std::int64_t id = QueryInt(db, "PRAGMA application_id");
    // A log whose making was cut short has no id and nothing in it yet, as the check takes it: no events.
    // Cut short in its switch to WAL, it keeps the rollback journal of that switch, which only a writer
    // rolls back (once in WAL mode a log never has one).
    const bool unmade = (id == 0 && QueryInt(db, "SELECT count(*) FROM sqlite_schema") == 0) ||
                        (id < 0 && sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK);
    if (id != kApplicationId && !unmade) {
        error = file.string() + " is not a Roadwise event log";
        sqlite3_close_v2(db);
        return false;
    }
    // The caller's events are replaced only on success; each failure above leaves them as they
    // were.
    events = unmade ? std::vector<AnalyticsEvent>{} : Select(db, SelectEvents(" ORDER BY id"));
    sqlite3_close_v2(db);
    return true;
}

} // namespace rw
