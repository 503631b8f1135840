#include "Apps/RoomServer/ServerMetrics.h"
#include "Apps/RoomServer/StatusEndpoint.h"
#include "Platform/Json.h"
#include "Tests/Apps/RoomServer/RoomTestSupport.h"

#include <httplib.h>

#include <cmath>
#include <fstream>
#include <regex>

namespace rw::test {
namespace {

using rooms::MetricsSample;
using rooms::ServerStats;
using Clock = std::chrono::steady_clock;

// The value of a line of /metrics ("name{labels} value"), or NaN when there is no such line.
double MetricOf(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + " ", 0) == 0) return std::stod(line.substr(name.size() + 1));
    return std::nan("");
}

// The lines a program wrote to `log` so far.
std::vector<std::string> LinesOf(const std::filesystem::path& log) {
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The first line of `log` holding `fragment`, waiting a generous while for the program to write it.
std::string LineWith(const std::filesystem::path& log, const std::string& fragment) {
    std::string found;
    WaitUntil({}, [&] {
        for (const std::string& line : LinesOf(log))
            if (line.find(fragment) != std::string::npos) found = line;
        return !found.empty();
    });
    return found;
}

// States relayed with delays of 0.2 ms (80 of them), 1.2 ms (15) and 7 ms (5).
ServerStats Relayed() {
    ServerStats s;
    s.relayDelays[2] = 80; // up to 250 us
    s.relayDelays[5] = 15; // 1000 to 1500 us
    s.relayDelays[9] = 5;  // 5 to 10 ms
    s.statesRelayed = 100;
    return s;
}

TEST(ServerMetrics, PercentilesAreReadOffTheBucketsOfTheStatesRelayedBetweenTwoSamples) {
    const ServerStats none, some = Relayed();
    EXPECT_NEAR(rooms::RelayDelayQuantile(none, some, 0.5), (100 + 150 * 50.0 / 80) / 1e6, 1e-12);
    EXPECT_NEAR(rooms::RelayDelayQuantile(none, some, 0.9), (1000 + 500 * 10.0 / 15) / 1e6, 1e-12);
    EXPECT_NEAR(rooms::RelayDelayQuantile(none, some, 0.99), (5000 + 5000 * 4.0 / 5) / 1e6, 1e-12);
    // Only those since the earlier sample count; with none, there is no percentile.
    ServerStats later = some;
    later.relayDelays[12] = 10; // past the last bound
    EXPECT_NEAR(rooms::RelayDelayQuantile(some, later, 0.5), 50000 / 1e6, 1e-12);
    EXPECT_TRUE(std::isnan(rooms::RelayDelayQuantile(some, some, 0.5)));
}

TEST(ServerMetrics, RecentFiguresStartFromTheNewestSampleAtLeastTheSpanOld) {
    const auto start = Clock::now();
    rooms::RecentSamples recent(start, std::chrono::seconds(10));
    const auto at = [&](int seconds) { return MetricsSample{start + std::chrono::seconds(seconds), {}}; };
    EXPECT_EQ(recent.Since(at(4)).at, start);
    EXPECT_EQ(recent.Since(at(12)).at, start);
    EXPECT_EQ(recent.Since(at(15)).at, at(4).at);
    EXPECT_EQ(recent.Since(at(40)).at, at(15).at);
}

TEST(ServerMetrics, TheTextNamesPlayersRoomsStatesDelaysRefusalsAndCpu) {
    const auto start = Clock::now();
    ServerStats now = Relayed();
    now.clients = 11;
    now.players = 9;
    now.rooms = 2;
    now.crowdedRequests = 4;
    now.malformed = 1234567890123;
    now.relayDelayMicroseconds = 250000;
    const std::string text =
        rooms::MetricsText({start, {}}, {start + std::chrono::seconds(4), now}, 1.5, true);
    const std::pair<const char*, double> expected[] = {
        {"roadwise_serving", 1},
        {"roadwise_players", 9},
        {"roadwise_connections", 11},
        {"roadwise_rooms", 2},
        {"roadwise_states_relayed_total", 100},
        {"roadwise_states_relayed_per_second", 25},
        {"roadwise_relay_delay_seconds_bucket{le=\"0.00025\"}", 80},
        {"roadwise_relay_delay_seconds_bucket{le=\"+Inf\"}", 100},
        {"roadwise_relay_delay_seconds_sum", 0.25},
        {"roadwise_relay_delay_seconds_count", 100},
        {"roadwise_refusals_total{kind=\"crowded\"}", 4},
        {"roadwise_refusals_total{kind=\"malformed\"}", 1234567890123},
        {"roadwise_refusals_total{kind=\"made_way\"}", 0},
        {"process_cpu_seconds_total", 1.5},
    };
    for (const auto& [name, value] : expected) EXPECT_DOUBLE_EQ(MetricOf(text, name), value) << name;
    EXPECT_NEAR(MetricOf(text, "roadwise_relay_delay_recent_seconds{quantile=\"0.99\"}"), 0.009, 1e-9);
    EXPECT_NE(text.find("# TYPE roadwise_relay_delay_seconds histogram\n"), std::string::npos);
}

// The endpoint in front of a server thread: "ok" while the server is said to serve, 503 otherwise, and
// the players it holds in its figures.
TEST(StatusEndpoint, HealthFollowsServingAndMetricsCountThePlayers) {
    rooms::LocalRoomDirectory directory;
    LoopbackServer server(directory);
    std::atomic<bool> serving{true};
    rooms::StatusEndpoint status("127.0.0.1", 0,
                                 {[&] { return server.thread.Stats(); }, [&] { return serving.load(); }});
    std::string error;
    ASSERT_TRUE(status.Start(error)) << error;
    httplib::Client http("127.0.0.1", status.Port());

    auto health = http.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "ok\n");
    Player ann;
    ASSERT_TRUE(EnterRoom(ann, server.address(), "Ann"));
    const auto metrics = http.Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->status, 200);
    EXPECT_EQ(MetricOf(metrics->body, "roadwise_players"), 1);
    EXPECT_EQ(MetricOf(metrics->body, "roadwise_connections"), 1);
    EXPECT_EQ(MetricOf(metrics->body, "roadwise_rooms"), 1);

    serving = false;
    health = http.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 503);
    EXPECT_EQ(http.Get("/elsewhere")->status, 404);
}

// The program with its HTTP port: healthy once it listens and not while it closes on SIGTERM, waiting
// for a player who stays; its log lines stamped with the time (UTC), or JSON objects with --log-json.
TEST(RoomServerProgram, AnswersHealthOnItsHttpPortUntilItClosesAndStampsItsLogLines) {
    TempDir logs;
    const int httpPort = FreeLoopbackPort(Transport::Tcp);
    // The drain holds for the player who stays long enough to be seen, however loaded the machine.
    RoomServerProcess plain(logs, "plain", {"--http-port", std::to_string(httpPort), "--drain-seconds", "4"});
    const std::string listening =
        LineWith(plain.log, "status on http://127.0.0.1:" + std::to_string(httpPort));
    EXPECT_TRUE(
        std::regex_match(listening, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z roomserver: .*)")))
        << listening;
    httplib::Client http("127.0.0.1", httpPort);
    const auto health = http.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    const auto serving = http.Get("/metrics");
    ASSERT_TRUE(serving);
    EXPECT_EQ(MetricOf(serving->body, "roadwise_serving"), 1);
    Player stays;
    ASSERT_TRUE(EnterRoom(stays, plain.address(), "Stays"));
    plain.process.Signal(SIGTERM);
    EXPECT_TRUE(WaitUntil({&stays}, [&] {
        const auto closing = http.Get("/health");
        return closing && closing->status == 503;
    }));
    const auto draining = http.Get("/metrics");
    ASSERT_TRUE(draining);
    EXPECT_EQ(MetricOf(draining->body, "roadwise_serving"), 0);
    EXPECT_EQ(plain.process.Wait(std::chrono::seconds(30)).value_or(-99), 0);

    RoomServerProcess json(logs, "json", {"--log-json"});
    const std::string line = LineWith(json.log, "listening on");
    const Json object = Json::parse(line, nullptr, false);
    ASSERT_TRUE(object.is_object()) << line;
    EXPECT_TRUE(std::regex_match(object.value("time", ""), std::regex(R"(\d{4}-\d\d-\d\dT[\d:.]+Z)")));
    EXPECT_EQ(object.value("message", "").rfind("listening on 127.0.0.1:" + std::to_string(json.port), 0),
              0u);
}

// Settings come from the command line over a config file over the environment; the log names the
// file and the directory in use.
TEST(RoomServerProgram, TheCommandLineOverridesTheConfigFileAndTheFileTheEnvironment) {
    TempDir logs;
    const int fromEnvironment = FreeLoopbackPort(Transport::Udp), fromFile = FreeLoopbackPort(Transport::Udp),
              fromFlag = FreeLoopbackPort(Transport::Udp);
    const auto config = logs / "room.conf";
    std::ofstream(config) << "# this machine's server\nport = " << fromFile
                          << "\nbind = 127.0.0.1  # loopback\n";
    struct Case {
        std::vector<std::string> arguments;
        int port;
    };
    const std::string env = "ROADWISE_ROOMSERVER_PORT=" + std::to_string(fromEnvironment);
    const Case cases[] = {
        {{"env", env, ROADWISE_ROOMSERVER}, fromEnvironment},
        {{"env", env, ROADWISE_ROOMSERVER, "--config", config.string()}, fromFile},
        {{"env", env, ROADWISE_ROOMSERVER, "--port", std::to_string(fromFlag), "--config", config.string()},
         fromFlag},
    };
    int run = 0;
    for (const Case& c : cases) {
        const auto log = logs / ("run" + std::to_string(++run) + ".log");
        ChildProcess server(c.arguments, log);
        EXPECT_NE(LineWith(log, "listening on 127.0.0.1:" + std::to_string(c.port) + " ").size(), 0u)
            << "run " << run;
        EXPECT_NE(LineWith(log, "rooms listed in this server alone").size(), 0u);
        if (run > 1) {
            EXPECT_NE(LineWith(log, "settings from " + config.string()).size(), 0u);
        }
    }
}

// Every bad setting, wherever it comes from, ends the program at once with a line that names it and
// status 2; so does listening on every address without a public address.
TEST(RoomServerProgram, ABadSettingEndsItWithAClearErrorAndStatusTwo) {
    TempDir logs;
    struct Case {
        const char* file; // the config file's text, or nullptr for none
        std::vector<std::string> arguments;
        const char* error;
    };
    const Case cases[] = {
        {nullptr, {"--port", "70000"}, "--port '70000' is not a number from 0 to 65535"},
        {nullptr,
         {"--bind", "0.0.0.0"},
         "listening on every address (--bind 0.0.0.0) needs --public HOST:PORT"},
        {nullptr, {"--public", "somewhere"}, "--public 'somewhere' is not HOST:PORT"},
        {nullptr, {"--bind", "no.such.host.invalid"}, "--bind 'no.such.host.invalid' is not an IPv4 address"},
        {nullptr, {"--directory", "redis:/x"}, "--directory: bad room directory address"},
        {nullptr, {"--config", "/no/such/file"}, "the config file '/no/such/file' cannot be read"},
        {"port 7780\n", {}, "room.conf:1: 'port 7780' is not a setting (name = value)"},
        {"gather-window = 1500\nspeed = 3\n", {}, "room.conf:2: there is no setting 'speed'"},
        {"turn = 10\n\nturn = 20\n", {}, "room.conf:3: turn is set already on line 1"},
        {"log-json = yes\n", {}, "room.conf:1: log-json is true or false, not 'yes'"},
        {"max-clients = 0\n", {}, "room.conf:1: max-clients '0' is not a number from 1 to 4095"},
        {"ws-port = web\n", {}, "room.conf:1: ws-port 'web' is not a number from 0 to 65535"},
        {nullptr, {"--drain-seconds", "4000"}, "--drain-seconds '4000' is not a number from 0 to 3600"},
        {"bind = 0.0.0.0\n", {}, "room.conf:1: bind 0.0.0.0) needs --public HOST:PORT"},
    };
    int run = 0;
    for (const Case& c : cases) {
        std::vector<std::string> command{ROADWISE_ROOMSERVER};
        if (c.file) {
            const auto config = logs / "room.conf";
            std::ofstream(config) << c.file;
            command.insert(command.end(), {"--config", config.string()});
        }
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const auto log = logs / ("run" + std::to_string(++run) + ".log");
        ChildProcess server(command, log);
        EXPECT_EQ(server.Wait(std::chrono::seconds(20)).value_or(-99), 2) << c.error;
        const auto lines = LinesOf(log);
        ASSERT_FALSE(lines.empty()) << c.error;
        EXPECT_NE(lines.front().find(c.error), std::string::npos) << lines.front();
    }
}

// The load tool fails a run in which not every player got into a room, even when an earlier step
// served its rooms well: here a server of 8 places holds the first step's room of 8, not the second's 16.
TEST(RoomServerLoad, ARunInWhichNotEveryPlayerJoinedFails) {
    if (std::string(ROADWISE_ROOMSERVER_LOAD).empty()) GTEST_SKIP() << "the benchmarks are not built";
    TempDir logs;
    RoomServerProcess server(logs, "eight places", {"--max-clients", "8"});
    const auto log = logs / "load.log";
    ChildProcess load({ROADWISE_ROOMSERVER_LOAD, "--server", "127.0.0.1:" + std::to_string(server.port),
                       "--rooms", "1,2", "--seconds", "1", "--join-seconds", "2", "--threads", "1"},
                      log);
    EXPECT_EQ(load.Wait(std::chrono::seconds(60)).value_or(-99), 1);
    const auto lines = LinesOf(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "the run fails: not every player joined the server at 2 rooms");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("2: only 8 of the 16 players joined within 2 s") != std::string::npos;
    })) << lines.back();
}

} // namespace
} // namespace rw::test
