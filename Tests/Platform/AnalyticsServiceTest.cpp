#include "Platform/Analytics/AnalyticsService.h"
#include "Platform/Debug.h"
#include "Platform/PrefsStore.h"
#include "Tests/TestSupport.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace rw;
using namespace rw::test;

namespace {

// A ceiling for the waits, not a delay: an upload that never happens ends as a failed assertion
// instead of a hanging test.
constexpr auto kBound = std::chrono::seconds(30);

// An upload address on loopback that records every event it acknowledges, by name, in order.
class Receiver {
public:
    // On a free port, or on the port of a receiver that has gone.
    explicit Receiver(int port = 0) {
        // The handler runs on the server's threads while the test reads the lists from its own, so
        // both sides take the mutex. Parsing comes before the lock, as it touches nothing shared.
        server_.Post("/events", [this](const httplib::Request& request, httplib::Response& response) {
            const auto body = nlohmann::json::parse(request.body);
            std::lock_guard lock(mutex_);
            ++batches_;
            for (const auto& e : body.at("events")) {
                names_.push_back(e.at("name"));
                installations_.push_back(e.at("installation"));
            }
            // The answer is sent after the names are stored, so an event the service counts as
            // acknowledged is already in the lists.
            response.status = 200;
        });
        // Binding here and listening only in Start() lets a test know the address before the
        // server answers. If a requested port cannot be bound, port_ becomes -1, which a caller
        // can check for.
        port_ = port == 0 ? server_.bind_to_any_port("127.0.0.1")
                          : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
    }
    ~Receiver() { Stop(); }
    void Start() {
        // listen_after_bind() blocks until the server is stopped, so it needs a thread of its own.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Bounded: a server that never comes up fails the test's own waits.
        for (int i = 0; i < 30000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The server has to stop first, or join() would wait for a listening loop that never ends. A
    // repeated call, or one without Start(), finds no joinable thread and skips the join.
    void Stop() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }
    // Returns a copy made under the lock, so the caller can compare it while more requests arrive.
    std::vector<std::string> names() const {
        std::lock_guard lock(mutex_);
        return names_;
    }
    std::vector<std::string> installations() const {
        std::lock_guard lock(mutex_);
        return installations_;
    }
    int batches() const {
        std::lock_guard lock(mutex_);
        return batches_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> names_, installations_;
    int batches_ = 0;
};

struct AnalyticsServiceTest : ::testing::Test {
    // With the log in the folder `logFolder` of the test's own.
    AnalyticsService::Settings Settings(const std::string& address,
                                        const std::string& logFolder = "events") const {
        AnalyticsService::Settings s;
        s.logFile = dir / logFolder / "analytics.db";
        s.uploadAddress = address;
        s.batchSize = 2;
        s.retryDelay = std::chrono::milliseconds(20);
        return s;
    }
    static void Ready(AnalyticsService& service) {
        ASSERT_TRUE(service.WaitForCheck(kBound));
        service.SetAnalyticsCollectionEnabled(true);
    }
    ScopedPrefs prefs;
    TempDir dir;
};

std::vector<std::string> Names(const std::vector<AnalyticsEvent>& events) {
    std::vector<std::string> names;
    for (const AnalyticsEvent& e : events) names.push_back(e.name);
    return names;
}

TEST_F(AnalyticsServiceTest, EventsAreRecordedWithTimeVersionAndOneInstallationIdAndSentInBatches) {
    Receiver receiver;
    receiver.Start();
    AnalyticsService service(Settings(receiver.address()));
    Ready(service);
    const std::vector<std::string> names{"Menu", "Car3", "Start_Mode0_Level0", "Mode0_Level1", "MegaRamp"};
    for (const auto& name : names) service.LogEvent(name);
    ASSERT_TRUE(service.WaitUntilSent(kBound));
    EXPECT_EQ(receiver.names(), names);
    // Five events in batches of two need at least 2 + 2 + 1, three requests. There may be more,
    // since a batch can leave before the next event has been logged.
    EXPECT_GE(receiver.batches(), 3); // two at most in each
    const auto events = service.Events();
    ASSERT_EQ(events.size(), names.size());
    // The id is read from the prefs, and the same one must appear both in the log and in what the
    // receiver got.
    const std::string id = PrefsStore::GetString("Analytics.InstallationId");
    EXPECT_EQ(id.size(), 36u);
    for (const AnalyticsEvent& e : events) {
        EXPECT_EQ(e.installation, id);
        EXPECT_EQ(e.version, AnalyticsService::GameVersion());
        EXPECT_GT(e.time, 0);
        EXPECT_TRUE(e.sent);
    }
    for (const auto& installation : receiver.installations()) EXPECT_EQ(installation, id);
}

TEST_F(AnalyticsServiceTest, AnAddressThatIsDownGetsEveryEventOnceWhenItComesBack) {
    const int port = FreeLoopbackPort(); // nothing listens there yet
    AnalyticsService service(Settings("http://127.0.0.1:" + std::to_string(port) + "/events"));
    Ready(service);
    for (const char* name : {"a", "b", "c"}) service.LogEvent(name);
    // Waiting for a second failure shows that the service tries again by itself. The next event is
    // then added while the address is still down, behind the three already waiting.
    ASSERT_TRUE(service.WaitForFailedUploads(2, kBound));
    service.LogEvent("d");
    Receiver receiver(port);
    // Another process could take the port between finding it and binding it; the receiver then
    // reports -1 and the test ends here.
    ASSERT_EQ(receiver.port(), port);
    receiver.Start();
    ASSERT_TRUE(service.WaitUntilSent(kBound));
    // Exact equality covers three things at once: nothing lost, nothing sent twice despite the
    // failed tries, and the order of logging kept.
    EXPECT_EQ(receiver.names(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(AnalyticsServiceTest, UnsentEventsSurviveARestartAndSentOnesAreNotSentAgain) {
    // Bound but not yet listening, so its address is fixed while the first service runs without
    // one.
    Receiver receiver;
    {
        AnalyticsService offline(Settings("")); // no address: kept in the log
        Ready(offline);
        // The closing brace destroys this service with the event unsent, so the next one can learn
        // of it only from the log.
        offline.LogEvent("kept");
    }
    receiver.Start();
    {
        AnalyticsService online(Settings(receiver.address()));
        Ready(online);
        // Nothing has been logged by this service yet, so what is waited for is the event of the
        // earlier run; it arrives ahead of "later".
        ASSERT_TRUE(online.WaitUntilSent(kBound));
        online.LogEvent("later");
        ASSERT_TRUE(online.WaitUntilSent(kBound));
    }
    {
        AnalyticsService again(Settings(receiver.address()));
        Ready(again);
        again.LogEvent("last");
        ASSERT_TRUE(again.WaitUntilSent(kBound));
        // The log keeps events after they are sent, so the third service still lists all three,
        // while the receiver got each one once.
        EXPECT_EQ(Names(again.Events()), (std::vector<std::string>{"kept", "later", "last"}));
    }
    EXPECT_EQ(receiver.names(), (std::vector<std::string>{"kept", "later", "last"}));
    std::vector<AnalyticsEvent> read;
    std::string error;
    ASSERT_TRUE(AnalyticsService::ReadLog(dir / "events" / "analytics.db", read, error)) << error;
    EXPECT_EQ(read.size(), 3u);
}

TEST_F(AnalyticsServiceTest, WithCollectionSwitchedOffNothingIsRecordedOrSent) {
    Receiver receiver;
    receiver.Start();
    AnalyticsService service(Settings(""));
    // Registers this service for the static calls below, and is paired with Use(nullptr), so that
    // it is not left registered once the test is over.
    AnalyticsService::Use(&service);
    Ready(service);
    service.LogEvent("before");
    AnalyticsService::SetPlayerAllowsCollection(false);
    EXPECT_FALSE(AnalyticsService::PlayerAllowsCollection());
    service.LogEvent("while off");
    EXPECT_EQ(Names(service.Events()), std::vector<std::string>{"before"});
    AnalyticsService::Use(nullptr);

    // A later run with the choice kept sends nothing of what waits in the log, and records nothing.
    AnalyticsService later(Settings(receiver.address()));
    Ready(later);
    later.LogEvent("next run");
    // Here the wait has to run out: the waiting event stays unsent. 200 ms is ten times the retry
    // delay, time enough for an upload to show if one were made.
    EXPECT_FALSE(later.WaitUntilSent(std::chrono::milliseconds(200)));
    EXPECT_TRUE(receiver.names().empty());
    EXPECT_EQ(Names(later.Events()), std::vector<std::string>{"before"});

    // The opposite case: the player allows collection, but the game never enables it on this
    // service. Ready() is avoided for that reason. Both consents are needed before an event is
    // recorded.
    AnalyticsService disabled(Settings(""));
    ASSERT_TRUE(disabled.WaitForCheck(kBound));
    AnalyticsService::SetPlayerAllowsCollection(true);
    disabled.LogEvent("not enabled by the game");
    EXPECT_EQ(Names(disabled.Events()), std::vector<std::string>{"before"});
}

// An answer that comes a byte at a time, each within a read's timeout, is cut off at the upload's deadline,
// and the batch is sent again alike: the same events with the same ids, for the receiver to drop repeats.
TEST_F(AnalyticsServiceTest, AnAnswerThatNeverEndsIsCutOffAtTheDeadlineAndTheBatchSentAgainAlike) {
    const char* heads[] = {
        "HTTP/1.1 200 OK\r\nX-Wait: ",                                        // a head that never ends
        "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 100000\r\n\r\n", // nor does this body
    };
    for (const std::string head : heads) {
        CannedAnswerServer server(head, 100000, std::chrono::milliseconds(20));
        const std::string folder = head.substr(9, 3); // the answer's status
        {
            AnalyticsService offline(Settings("", folder)); // the batch waits in the log
            Ready(offline);
            for (const char* name : {"a", "b"}) offline.LogEvent(name);
        }
        AnalyticsService::Settings settings = Settings(server.Address("/events"), folder);
        settings.uploadDeadline = std::chrono::milliseconds(300);
        AnalyticsService service(settings);
        ASSERT_TRUE(service.WaitForFailedUploads(2, kBound)) << head;
        const std::vector<std::string> requests = server.Requests();
        ASSERT_GE(requests.size(), 2u) << head;
        const auto first = nlohmann::json::parse(requests[0]), second = nlohmann::json::parse(requests[1]);
        EXPECT_EQ(first, second) << head;
        ASSERT_EQ(first.at("events").size(), 2u) << head;
        EXPECT_EQ(first["events"][0]["id"], 1) << head;
        EXPECT_EQ(first["events"][1]["id"], 2) << head;
    }
}

// An answer far longer than an acknowledgment needs is read no further than its first bytes: the batch is
// acknowledged, and the connection let go long before the server could send the rest.
TEST_F(AnalyticsServiceTest, AHugeAnswerIsNotReadToItsEnd) {
    constexpr std::size_t body = std::size_t{128} << 20;
    CannedAnswerServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body) + "\r\n\r\n",
                              body);
    AnalyticsService service(Settings(server.Address("/events")));
    Ready(service);
    service.LogEvent("Menu");
    ASSERT_TRUE(service.WaitUntilSent(kBound));
    ASSERT_TRUE(server.WaitUntilIdle(kBound));
    EXPECT_LT(server.bytesSent(), body / 2);
}

// A redirect is not followed: it is told once as an error naming where it points, the events wait in the log,
// and nothing more is sent to that address in this run.
TEST_F(AnalyticsServiceTest, ARedirectIsToldOnceAndNotFollowed) {
    Receiver elsewhere;
    elsewhere.Start();
    for (const int status : {307, 308}) {
        CannedAnswerServer server("HTTP/1.1 " + std::to_string(status) + " Redirect\r\nLocation: " +
                                  elsewhere.address() + "\r\nContent-Length: 0\r\n\r\n");
        LogCapture log;
        {
            AnalyticsService service(Settings(server.Address("/events"), std::to_string(status)));
            Ready(service);
            service.LogEvent("Menu");
            ASSERT_TRUE(service.WaitForFailedUploads(1, kBound)) << status;
            service.LogEvent("SinglePlayer");
            // Tried again, it would have been by now (20 ms apart).
            EXPECT_FALSE(service.WaitForFailedUploads(2, std::chrono::milliseconds(500))) << status;
            EXPECT_EQ(Names(service.Events()), (std::vector<std::string>{"Menu", "SinglePlayer"}));
        }
        EXPECT_EQ(server.Requests().size(), 1u) << status;
        ASSERT_EQ(log.entries().size(), 1u) << status;
        EXPECT_EQ(log.entries()[0].level, LogLevel::Error) << status;
        EXPECT_NE(log.entries()[0].message.find(std::to_string(status)), std::string::npos)
            << log.entries()[0].message;
        EXPECT_NE(log.entries()[0].message.find(elsewhere.address()), std::string::npos)
            << log.entries()[0].message;
    }
    EXPECT_TRUE(elsewhere.names().empty());
}

// An address of another scheme than http or https is told as one of the wrong form (the HTTP library would
// throw on it, ending the game).
TEST_F(AnalyticsServiceTest, AnAddressOfAnotherSchemeIsToldAsOfTheWrongForm) {
    LogCapture log;
    {
        AnalyticsService service(Settings("ftp://127.0.0.1:21/events"));
        Ready(service);
        service.LogEvent("Menu");
        ASSERT_TRUE(service.WaitForFailedUploads(1, kBound));
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "ftp://127.0.0.1:21/events is not of the form http://host:port/path"));
}

TEST_F(AnalyticsServiceTest, ALogThatIsNotOursIsLeftAloneAndReported) {
    std::filesystem::create_directories(dir / "events");
    { std::ofstream(dir / "events" / "analytics.db") << std::string(4096, 'x'); }
    AnalyticsService service(Settings(""));
    // Starts as Available, so the expected value can come only from the callback. The check is
    // already over when the callback is handed in, and the status is read straight after the call.
    DependencyStatus status = DependencyStatus::Available;
    ASSERT_TRUE(service.WaitForCheck(kBound));
    service.CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
    EXPECT_EQ(status, DependencyStatus::UnavailableInvalid);
    std::vector<AnalyticsEvent> read;
    std::string error;
    EXPECT_FALSE(AnalyticsService::ReadLog(dir / "events" / "analytics.db", read, error));
    EXPECT_FALSE(error.empty());
    // An unchanged size shows that the foreign file was neither replaced by a new log nor added
    // to.
    EXPECT_EQ(std::filesystem::file_size(dir / "events" / "analytics.db"), 4096u);
}

} // namespace
