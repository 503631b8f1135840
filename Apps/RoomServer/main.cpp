// roomserver: the room service of online free ride.

#include "Apps/RoomServer/LocalRoomDirectory.h"
#include "Apps/RoomServer/RedisDirectory.h"
#include "Apps/RoomServer/RoomServer.h"
#include "Apps/RoomServer/StatusEndpoint.h"
#include "Platform/ProgramVersion.h"

#include <netdb.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

namespace {

constexpr const char* Usage =
    R"(usage: roomserver [--config FILE] [--port N] [--ws-port N] [--bind ADDRESS] [--public HOST:PORT]
                  [--directory local|redis://HOST:PORT] [--max-clients N] [--half-open N]
                  [--busy-poll] [--gather-window MICROSECONDS] [--turn MICROSECONDS]
                  [--drain-seconds N] [--http-port N] [--http-bind ADDRESS] [--log-json] [--version]

The room server of Roadwise's online free ride. Players connect over UDP (ENet), and with --ws-port
from a web browser over WebSocket, meet in lobbies and rooms of up to 8 players, each with the one car
they drive, and every member sees the others' cars.

  --config FILE        settings from FILE, one "name = value" a line (the names of the options below
                       without their dashes, "busy-poll = true" and "log-json = true" for those two;
                       "#" starts a comment). An option given on the command line overrides the file,
                       and the file overrides the environment.
  --port N             the UDP port to listen on (default 7780; $ROADWISE_ROOMSERVER_PORT)
  --ws-port N          also take players in a web browser, over WebSocket on this TCP port (such as
                       7781; none by default; $ROADWISE_ROOMSERVER_WS_PORT): the same rooms, messages
                       and limits as over UDP
  --bind ADDRESS       the address to listen on (default 127.0.0.1, this machine only; 0.0.0.0 for
                       every address, which needs --public; $ROADWISE_ROOMSERVER_BIND)
  --public HOST:PORT   the address players and the other servers sharing the directory reach this one
                       under: redirects to its rooms name it (default the bound address and port;
                       $ROADWISE_ROOMSERVER_PUBLIC)
  --directory local    where the rooms are listed: in this process (the default)
  --directory redis://HOST:PORT
                       in that Redis, shared with every server pointed at it: a join on any of
                       them finds the rooms of all, and a server silent for 2 seconds is dropped
  --max-clients N      connections at once on each port (default and most 4095)
  --half-open N        connections one address may hold before it greets (default 256): its
                       further requests go unanswered, so that no one address takes every place;
                       when many addresses together take them all, the oldest connection that has
                       not greeted, of the addresses that hold the most such, makes way for a
                       request from an address that holds less than half as many
  --gather-window US   how long the states of one send of a room are gathered at most before they
                       are relayed together, one datagram to each member (default 1500; 0 relays
                       each state as it comes)
  --turn US            start a turn at most this often (default 1000): each turn walks every
                       connection, so a turn that takes in all that came meanwhile costs less than
                       many that take a datagram each (0 starts the next at once)
  --drain-seconds N    on SIGTERM or SIGINT, how long the server waits at most for its players to
                       leave (default 10, at most 3600): it takes no more joins, sends each player on
                       to another server of the directory (or tells them it closes), and exits 0
                       once they have gone or the time is up; a second signal ends it at once
  --busy-poll          poll without ever sleeping, for a server with a core of its own (such as
                       under `taskset -c N`): no delay waking up when a message comes, at the
                       price of the whole core
  --http-port N        answer HTTP on TCP port N (0: any free port, named in the log): GET /health
                       says "ok" (200) while the server serves, 503 while it starts or closes; GET
                       /metrics gives its figures in the Prometheus text format. Off by default.
  --http-bind ADDRESS  the address the HTTP port listens on (default 127.0.0.1: the figures name
                       how many play, so they are for this machine's monitoring, or a proxy's, unless
                       the host opens them wider)
  --log-json           log lines as JSON objects, one a line: {"time": ..., "message": ...}
  --version            print the version and exit

Names (nicknames, lobbies, rooms) are at most 32 bytes of UTF-8 with no control characters and none
that turn the text's direction. It logs one line per connection and room event to standard error,
each after the time (UTC), the names it quotes escaped.

exit status: 0 once stopped, 1 when it cannot listen or reach its directory or when a second signal
ended it, 2 when the command line, the config file or a setting cannot be used.
)";

// The first SIGINT or SIGTERM closes the server (its players are sent on), a second ends it at once.
std::atomic<bool> closing{false}, endNow{false};

void Stop(int) {
    if (closing)
        endNow = true;
    else
        closing = true;
}

// The settings as they were given, by name (the options' without their dashes), each with where it
// came from, for the error that names it.
struct Given {
    std::string value;
    std::string from;
};
using GivenSettings = std::map<std::string, Given>;

constexpr std::string_view ValueNames[] = {"port",      "ws-port",       "bind",      "public",
                                           "directory", "max-clients",   "half-open", "gather-window",
                                           "turn",      "drain-seconds", "http-port", "http-bind"};
constexpr std::string_view SwitchNames[] = {"busy-poll", "log-json"};

bool Known(std::string_view name, bool& isSwitch) {
    isSwitch = std::find(std::begin(SwitchNames), std::end(SwitchNames), name) != std::end(SwitchNames);
    return isSwitch || std::find(std::begin(ValueNames), std::end(ValueNames), name) != std::end(ValueNames);
}

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Reads a config file into `settings`; false and the reason when it cannot be used.
bool ReadConfig(const std::string& file, GivenSettings& settings, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "the config file '" + file + "' cannot be read";
        return false;
    }
    std::map<std::string, int> seen;
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        const std::string where = file + ":" + std::to_string(++number);
        std::string_view line = Trimmed(std::string_view(text).substr(0, text.find('#')));
        if (line.empty()) continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            error = where + ": '" + std::string(line) + "' is not a setting (name = value)";
            return false;
        }
        const std::string name(Trimmed(line.substr(0, equals)));
        const std::string value(Trimmed(line.substr(equals + 1)));
        bool isSwitch = false;
        if (!Known(name, isSwitch)) {
            error = where + ": there is no setting '" + name + "'";
            return false;
        }
        if (const auto earlier = seen.find(name); earlier != seen.end()) {
            error = where + ": " + name + " is set already on line " + std::to_string(earlier->second);
            return false;
        }
        seen[name] = number;
        if (isSwitch && value != "true" && value != "false") {
            error = where + ": " + name + " is true or false, not '" + value + "'";
            return false;
        }
        settings[name] = {value, where + ": " + name};
    }
    if (in.bad()) {
        error = "the config file '" + file + "' cannot be read";
        return false;
    }
    return true;
}

// Accepts plain decimal digits only: from_chars takes no leading space or plus sign, the end check
// refuses "80x", and a number too big for the type comes back as an error. On false, value may
// already have changed (70000 against a limit of 65535 is stored, then refused), so use it only
// after true.
bool ReadNumber(std::string_view text, unsigned long max, unsigned long& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc{} && end == text.data() + text.size() && value <= max;
}

// A number setting from `low` to `high`, when given; false after writing the error when it is not one.
bool Number(const GivenSettings& given, const std::string& name, unsigned long low, unsigned long high,
            const std::function<void(unsigned long)>& use) {
    const auto it = given.find(name);
    if (it == given.end()) return true;
    unsigned long value = 0;
    if (!ReadNumber(it->second.value, high, value) || value < low) {
        std::cerr << "roomserver: " << it->second.from << " '" << it->second.value
                  << "' is not a number from " << low << " to " << high << "\n";
        return false;
    }
    use(value);
    return true;
}

// "host:port" with a host and a port from 1 to 65535.
bool IsHostAndPort(const std::string& text) {
    const auto colon = text.rfind(':');
    unsigned long port = 0;
    return colon != std::string::npos && colon > 0 &&
           ReadNumber(std::string_view(text).substr(colon + 1), 65535, port) && port > 0;
}

// An IPv4 address, or a name of one.
bool IsAddress(const std::string& text) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    const bool known = !text.empty() && getaddrinfo(text.c_str(), nullptr, &hints, &found) == 0;
    if (found) freeaddrinfo(found);
    return known;
}

// The log: each line after the time, in UTC to the millisecond, or as a JSON object; lines come from
// the server's thread, the directory's and this one.
class Log {
public:
    void WriteJson(bool json) { json_ = json; }
    void operator()(const std::string& line) {
        const std::string time = Now();
        std::lock_guard lock(mutex_);
        if (json_)
            std::cerr << nlohmann::ordered_json{{"time", time}, {"message", line}}.dump(
                             -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                      << std::endl;
        else
            std::cerr << time << " roomserver: " << line << std::endl;
    }

private:
    static std::string Now() {
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        const auto millis =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        char text[40];
        const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
        std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
        return text;
    }

    std::mutex mutex_;
    bool json_ = false;
};

Log logLine;

std::unique_ptr<rw::rooms::RoomDirectory> MakeDirectory(const std::optional<rw::rooms::RedisAddress>& redis,
                                                        std::string& error) {
    if (!redis) return std::make_unique<rw::rooms::LocalRoomDirectory>();
    try {
        return std::make_unique<rw::rooms::RedisDirectory>(*redis, rw::rooms::RoomDirectory::ServerTimeout,
                                                           [](const std::string& line) { logLine(line); });
    } catch (const std::exception& failure) {
        error = failure.what();
        return nullptr;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (rw::PrintedVersion(argc, argv, "roomserver")) return 0;
    // The settings by where they come from, each overriding the one before: the environment, the
    // config file, the command line.
    GivenSettings given, flags;
    std::optional<std::string> configFile;
    for (const auto& [name, variable] : {std::pair{"port", "ROADWISE_ROOMSERVER_PORT"},
                                         {"ws-port", "ROADWISE_ROOMSERVER_WS_PORT"},
                                         {"bind", "ROADWISE_ROOMSERVER_BIND"},
                                         {"public", "ROADWISE_ROOMSERVER_PUBLIC"}})
        if (const char* v = std::getenv(variable); v && *v) given[name] = {v, std::string("$") + variable};

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return 0;
        }
        const std::string name(arg.substr(arg.starts_with("--") ? 2 : arg.size()));
        bool isSwitch = false;
        if (name != "config" && !Known(name, isSwitch)) {
            std::cerr << "roomserver: unknown argument '" << arg << "'\n" << Usage;
            return 2;
        }
        if (isSwitch) {
            flags[name] = {"true", std::string(arg)};
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << "roomserver: " << arg << " needs a value\n";
            return 2;
        }
        if (name == "config")
            configFile = argv[++i];
        else
            flags[name] = {argv[++i], std::string(arg)};
    }
    std::string error;
    if (configFile) {
        GivenSettings file;
        if (!ReadConfig(*configFile, file, error)) {
            std::cerr << "roomserver: " << error << "\n";
            return 2;
        }
        for (auto& [name, value] : file) given[name] = std::move(value);
    }
    for (auto& [name, value] : flags) given[name] = std::move(value);
    const auto text = [&](const std::string& name) {
        const auto it = given.find(name);
        return it == given.end() ? std::string() : it->second.value;
    };

    rw::rooms::ServerSettings settings;
    settings.bind = "127.0.0.1";
    std::optional<std::uint16_t> httpPort;
    std::chrono::seconds drainTime{10};
    const bool numbersRead =
        Number(given, "port", 0, 65535,
               [&](unsigned long n) { settings.port = static_cast<std::uint16_t>(n); }) &&
        Number(given, "ws-port", 0, 65535,
               [&](unsigned long n) { settings.webSocketPort = static_cast<std::uint16_t>(n); }) &&
        Number(given, "max-clients", 1, 4095, [&](unsigned long n) { settings.maxClients = n; }) &&
        Number(given, "half-open", 1, 4095,
               [&](unsigned long n) { settings.halfOpenPerAddress = static_cast<int>(n); }) &&
        Number(given, "gather-window", 0, 100000,
               [&](unsigned long n) { settings.gatherWindow = std::chrono::microseconds(n); }) &&
        Number(given, "turn", 0, 100000,
               [&](unsigned long n) { settings.turn = std::chrono::microseconds(n); }) &&
        Number(given, "drain-seconds", 0, 3600,
               [&](unsigned long n) { drainTime = std::chrono::seconds(n); }) &&
        Number(given, "http-port", 0, 65535,
               [&](unsigned long n) { httpPort = static_cast<std::uint16_t>(n); });
    if (!numbersRead) return 2;
    if (given.count("bind")) settings.bind = text("bind");
    const std::string httpBind = given.count("http-bind") ? text("http-bind") : "127.0.0.1";
    for (const auto& [name, address] : {std::pair{"bind", settings.bind}, {"http-bind", httpBind}})
        if (!IsAddress(address)) {
            std::cerr << "roomserver: " << given[name].from << " '" << address
                      << "' is not an IPv4 address\n";
            return 2;
        }
    settings.publicAddress = text("public");
    if (!settings.publicAddress.empty() && !IsHostAndPort(settings.publicAddress)) {
        std::cerr << "roomserver: " << given["public"].from << " '" << settings.publicAddress
                  << "' is not HOST:PORT\n";
        return 2;
    }
    if (settings.bind == "0.0.0.0" && settings.publicAddress.empty()) {
        std::cerr << "roomserver: listening on every address (" << given["bind"].from
                  << " 0.0.0.0) needs --public HOST:PORT, the address players and the other servers of the "
                     "directory reach this one under (--bind 127.0.0.1 serves this machine only)\n";
        return 2;
    }
    if (text("busy-poll") == "true") settings.idleWait = std::chrono::milliseconds(0);
    logLine.WriteJson(text("log-json") == "true");
    settings.log = [](const std::string& line) { logLine(line); };

    const std::string directoryUrl = text("directory");
    std::optional<rw::rooms::RedisAddress> redis;
    if (!directoryUrl.empty() && directoryUrl != "local") try {
            redis = rw::rooms::ParseRedisUrl(directoryUrl);
        } catch (const std::invalid_argument& bad) {
            std::cerr << "roomserver: " << given["directory"].from << ": " << bad.what() << "\n";
            return 2;
        }
    auto directory = MakeDirectory(redis, error);
    if (!directory) {
        logLine(error);
        return 1;
    }
    if (configFile) logLine("settings from " + *configFile);
    rw::rooms::RoomServer server(settings, *directory);
    if (!server.Start(error)) {
        logLine(error);
        return 1;
    }
    logLine(redis
                ? "rooms listed in the Redis at " + redis->Url() + ", shared with every server pointed at it"
                : std::string("rooms listed in this server alone (--directory local)"));
    std::atomic<bool> serving{false};
    std::unique_ptr<rw::rooms::StatusEndpoint> status;
    if (httpPort) {
        status = std::make_unique<rw::rooms::StatusEndpoint>(
            httpBind, *httpPort,
            rw::rooms::StatusEndpoint::Sources{[&server] { return server.Stats(); },
                                               [&serving] { return serving.load() && !closing.load(); }});
        if (!status->Start(error)) {
            logLine(error);
            return 1;
        }
        logLine("status on http://" + httpBind + ":" + std::to_string(status->Port()) +
                " (/health, /metrics)");
    }
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    serving = true;
    server.Run(closing);
    const auto start = std::chrono::steady_clock::now();
    server.Drain();
    while (!server.Drained() && !endNow && std::chrono::steady_clock::now() - start < drainTime)
        server.Service(std::chrono::milliseconds(5));
    serving = false;
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", took);
    if (endNow) {
        logLine(std::string("stopped at once, ") + seconds + " into closing");
        return 1;
    }
    logLine(std::string("stopped, ") + (server.Drained() ? "every player gone" : "the time to close up") +
            " after " + seconds);
    return 0;
}
