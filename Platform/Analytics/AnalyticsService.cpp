#include "Platform/Analytics/AnalyticsService.h"

#include "Platform/Debug.h"
#include "Platform/Host/Threads.h"
#include "Platform/PrefKey.h"

#include <httplib.h>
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
    std::string sql = "SELECT id, name, time, version, installation, sent FROM events";
    sql += rest;
    return sql;
}

// How an upload goes over the network: a connection gets 2 s to open, and each read or write of it 5 s;
// of an answer no more is read than this (an acknowledgment needs only its status).
constexpr int kConnectSeconds = 2;
constexpr int kReadOrWriteSeconds = 5;
constexpr std::size_t kAnswerBytes = 64 * 1024;

AnalyticsService* inUse = nullptr;

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

std::string Column(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

std::vector<AnalyticsEvent> Select(sqlite3* db, const std::string& sql) {
    std::vector<AnalyticsEvent> events;
    Statement select(db, sql.c_str());
    while (select.stmt && sqlite3_step(select.stmt) == SQLITE_ROW)
        events.push_back({sqlite3_column_int64(select.stmt, 0), Column(select.stmt, 1),
                          sqlite3_column_int64(select.stmt, 2), Column(select.stmt, 3),
                          Column(select.stmt, 4), sqlite3_column_int(select.stmt, 5) != 0});
    return events;
}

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

// "http://host:port/path" as the client's address and the path.
bool SplitAddress(const std::string& address, std::string& origin, std::string& path) {
    const std::size_t scheme = address.find("://");
    if (scheme == std::string::npos ||
        (address.substr(0, scheme) != "http" && address.substr(0, scheme) != "https"))
        return false;
    const std::size_t slash = address.find('/', scheme + 3);
    origin = address.substr(0, slash);
    path = slash == std::string::npos ? "/" : address.substr(slash);
    return origin.size() > scheme + 3;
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
    bool wake = false;                                          // guarded by mutex
    int failures = 0;                                           // guarded by mutex
    std::atomic<bool> enabled{false};
    std::atomic<bool> uploadAllowed{true};
    std::string installation; // frame loop only
    BackgroundWork checker, uploader;

    // How the upload of a batch ended.
    enum class Sent { Acknowledged, Failed, Redirected };

    DependencyStatus Check(std::string& why);
    void Upload();
    // Called without the lock; `why` tells a failure or a redirect.
    Sent Post(const std::vector<AnalyticsEvent>& batch, std::string& why);
    std::size_t Unsent() const;
};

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
    const std::string name = file.empty() ? ":memory:" : file.string();
    sqlite3* opened = nullptr;
    if (sqlite3_open_v2(name.c_str(), &opened,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        why = opened ? sqlite3_errmsg(opened) : "out of memory";
        sqlite3_close_v2(opened);
        return DependencyStatus::UnavailablePermission;
    }
    sqlite3_busy_timeout(opened, 2000);
    const std::int64_t id = QueryInt(opened, "PRAGMA application_id");
    const std::int64_t objects = QueryInt(opened, "SELECT count(*) FROM sqlite_schema");
    if (id < 0 || objects < 0 || (id != kApplicationId && !(id == 0 && objects == 0))) {
        why = id < 0 || objects < 0 ? sqlite3_errmsg(opened) : "not a Roadwise event log";
        sqlite3_close_v2(opened);
        return DependencyStatus::UnavailableInvalid;
    }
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
    return db ? static_cast<std::size_t>(QueryInt(db, "SELECT count(*) FROM events WHERE sent = 0")) : 0;
}

AnalyticsService::State::Sent AnalyticsService::State::Post(const std::vector<AnalyticsEvent>& batch,
                                                            std::string& why) {
    std::string origin, path;
    if (!SplitAddress(settings.uploadAddress, origin, path)) {
        why = "the upload address " + settings.uploadAddress + " is not of the form http://host:port/path";
        return Sent::Failed;
    }
    nlohmann::json events = nlohmann::json::array();
    for (const AnalyticsEvent& e : batch)
        events.push_back({{"id", e.id},
                          {"name", e.name},
                          {"time", e.time},
                          {"version", e.version},
                          {"installation", e.installation}});
    httplib::Client client(origin);
    client.set_connection_timeout(kConnectSeconds, 0);
    client.set_read_timeout(kReadOrWriteSeconds, 0);
    client.set_write_timeout(kReadOrWriteSeconds, 0);
    httplib::Request request;
    request.method = "POST";
    request.path = path;
    request.body = nlohmann::json{{"events", events}}.dump();
    request.set_header("Content-Type", "application/json");
    // Written on the exchange's thread, read here once it has ended.
    int status = 0;
    std::string location;
    std::size_t answered = 0;
    request.response_handler = [&](const httplib::Response& head) {
        status = head.status;
        location = head.get_header_value("Location");
        return true;
    };
    request.content_receiver = [&](const char*, std::size_t length, std::uint64_t, std::uint64_t) {
        answered += length;
        return answered <= kAnswerBytes;
    };
    httplib::Response answer;
    httplib::Error error = httplib::Error::Success;
    // The exchange runs on a thread of its own, so that this one can cut it off at its deadline or when
    // the service stops. Cutting off waits at most for a connection being opened.
    bool ended = false;
    std::thread exchange([&] {
        client.send(request, answer, error);
        {
            std::lock_guard lock(mutex);
            ended = true;
        }
        changed.notify_all();
    });
    const auto deadline = std::chrono::steady_clock::now() + settings.uploadDeadline;
    std::unique_lock lock(mutex);
    const bool inTime = changed.wait_until(lock, deadline, [&] { return ended || stopping; }) && ended;
    while (!ended) {
        lock.unlock();
        client.stop();
        lock.lock();
        // A stop before the connection is open leaves it to open: stop it again then.
        changed.wait_for(lock, std::chrono::milliseconds(10), [&] { return ended; });
    }
    lock.unlock();
    exchange.join();
    if (status >= 200 && status <= 299) return Sent::Acknowledged;
    if (status >= 300 && status <= 399) {
        why = std::to_string(status) + (location.empty() ? ", a redirect" : ", a redirect to " + location);
        return Sent::Redirected;
    }
    if (status != 0)
        why = "answer " + std::to_string(status);
    else if (!inTime)
        why = "no answer within " + std::to_string(settings.uploadDeadline.count()) + " ms";
    else
        why = httplib::to_string(error);
    return Sent::Failed;
}

void AnalyticsService::State::Upload() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return stopping || checked; });
    bool lastFailed = false;
    while (!stopping && db) {
        std::vector<AnalyticsEvent> batch;
        if (uploadAllowed)
            batch = Select(
                db, SelectEvents(" WHERE sent = 0 ORDER BY id LIMIT " + std::to_string(settings.batchSize)));
        if (batch.empty()) {
            changed.wait(lock, [&] { return stopping || wake; });
            wake = false;
            continue;
        }
        lock.unlock();
        std::string why;
        const Sent sent = Post(batch, why);
        lock.lock();
        // Cut off by the service's end: the events wait in the log for the next run.
        if (stopping && sent == Sent::Failed) break;
        if (sent == Sent::Acknowledged) {
            const std::string ids = "UPDATE events SET sent = 1 WHERE id BETWEEN " +
                                    std::to_string(batch.front().id) + " AND " +
                                    std::to_string(batch.back().id);
            sqlite3_exec(db, ids.c_str(), nullptr, nullptr, nullptr);
            lastFailed = false;
        } else {
            ++failures;
        }
        changed.notify_all();
        if (sent == Sent::Redirected) {
            // The address is the one the game was given: events go nowhere else, and asking it again
            // would only bring the same answer.
            Debug::LogError("Gameplay events are not sent: the upload address " + settings.uploadAddress +
                            " answered " + why +
                            ", which the game does not follow; they wait in the event log");
            return;
        }
        if (sent == Sent::Failed) {
            // One line per run of failures.
            if (!lastFailed)
                Debug::LogWarning("Could not send gameplay events (" + why + "); will try again");
            lastFailed = true;
            changed.wait_for(lock, settings.retryDelay, [&] { return stopping; });
        }
    }
}

AnalyticsService::AnalyticsService(Settings settings) : state_(std::make_unique<State>()) {
    state_->settings = std::move(settings);
    state_->uploadAllowed = PlayerAllowsCollection();
    State& s = *state_;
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
        }
        s.changed.notify_all();
        for (auto& done : waiting) done(status);
    });
    // The upload waits for events between its batches, which needs a thread of its own.
    if (!s.settings.uploadAddress.empty() && HostHasThreads())
        s.uploader = BackgroundWork([&s] { s.Upload(); });
}

AnalyticsService::~AnalyticsService() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    state_->checker.join();
    if (state_->uploader.joinable()) state_->uploader.join();
    sqlite3_close_v2(state_->db);
    if (inUse == this) inUse = nullptr;
}

AnalyticsService& AnalyticsService::Instance() {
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
        state_->wake = true;
    }
    state_->changed.notify_all();
}

bool AnalyticsService::PlayerAllowsCollection() {
    return CollectionOff.Get() == 0;
}

void AnalyticsService::SetPlayerAllowsCollection(bool allowed) {
    CollectionOff.Set(allowed ? 0 : 1);
    State& s = *Instance().state_;
    {
        std::lock_guard lock(s.mutex);
        s.uploadAllowed = allowed;
        s.wake = true;
    }
    s.changed.notify_all();
}

std::vector<AnalyticsEvent> AnalyticsService::Events() const {
    std::lock_guard lock(state_->mutex);
    return state_->db ? Select(state_->db, SelectEvents(" ORDER BY id")) : std::vector<AnalyticsEvent>{};
}

bool AnalyticsService::WaitUntilSent(std::chrono::milliseconds bound) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, bound, [&] { return state_->checked && state_->Unsent() == 0; });
}

int AnalyticsService::failedUploads() const {
    std::lock_guard lock(state_->mutex);
    return state_->failures;
}

bool AnalyticsService::WaitForFailedUploads(int count, std::chrono::milliseconds bound) const {
    std::unique_lock lock(state_->mutex);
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
    events = unmade ? std::vector<AnalyticsEvent>{} : Select(db, SelectEvents(" ORDER BY id"));
    sqlite3_close_v2(db);
    return true;
}

} // namespace rw
