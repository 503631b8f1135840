// roomserver: the room service of online free ride.

#include "Apps/RoomServer/LocalRoomDirectory.h"
#include "Apps/RoomServer/RedisDirectory.h"
#include "Apps/RoomServer/RoomServer.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

constexpr const char* Usage =
    R"(usage: roomserver [--port N] [--ws-port N] [--bind ADDRESS] [--public HOST:PORT]
                  [--directory local|redis://HOST:PORT] [--max-clients N] [--half-open N]
                  [--busy-poll] [--gather-window MICROSECONDS] [--turn MICROSECONDS]
                  [--drain-seconds N]

The room server of Roadwise's online free ride. Players connect over UDP (ENet), and with --ws-port
from a web browser over WebSocket, meet in lobbies and rooms of up to 8 players, each with the one car
they drive, and every member sees the others' cars.

  --port N             the UDP port to listen on (default 7780; $ROADWISE_ROOMSERVER_PORT)
  --ws-port N          also take players in a web browser, over WebSocket on this TCP port (such as
                       7781; none by default; $ROADWISE_ROOMSERVER_WS_PORT): the same rooms, messages
                       and limits as over UDP
  --bind ADDRESS       the address to listen on (default 0.0.0.0, every address;
                       $ROADWISE_ROOMSERVER_BIND)
  --public HOST:PORT   the address under which other servers sharing the directory send players here
                       (default 127.0.0.1:PORT when listening on every address;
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

Names (nicknames, lobbies, rooms) are at most 32 bytes of UTF-8 with no control characters and none
that turn the text's direction. It logs one line per connection and room event to standard error,
the names it quotes escaped.
)";

// The first SIGINT or SIGTERM closes the server (its players are sent on), a second ends it at once.
std::atomic<bool> closing{false}, endNow{false};

void Stop(int) {
    if (closing)
        endNow = true;
    else
        closing = true;
}

bool ReadNumber(std::string_view text, unsigned long max, unsigned long& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc{} && end == text.data() + text.size() && value <= max;
}

std::unique_ptr<rw::rooms::RoomDirectory> MakeDirectory(const std::string& address, std::string& error) {
    if (address.empty() || address == "local") return std::make_unique<rw::rooms::LocalRoomDirectory>();
    try {
        return std::make_unique<rw::rooms::RedisDirectory>(
            rw::rooms::ParseRedisUrl(address), rw::rooms::RoomDirectory::ServerTimeout,
            [](const std::string& line) { std::cerr << "roomserver: " << line << std::endl; });
    } catch (const std::exception& failure) {
        error = failure.what();
        return nullptr;
    }
}

} // namespace

int main(int argc, char** argv) {
    rw::rooms::ServerSettings settings;
    std::string directoryUrl;
    std::string portText, webSocketPortText;
    if (const char* v = std::getenv("ROADWISE_ROOMSERVER_PORT"); v && *v) portText = v;
    if (const char* v = std::getenv("ROADWISE_ROOMSERVER_WS_PORT"); v && *v) webSocketPortText = v;
    if (const char* v = std::getenv("ROADWISE_ROOMSERVER_BIND"); v && *v) settings.bind = v;
    if (const char* v = std::getenv("ROADWISE_ROOMSERVER_PUBLIC"); v && *v) settings.publicAddress = v;
    std::string maxClientsText, halfOpenText, gatherText, turnText, drainText;
    std::chrono::seconds drainTime{10};

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return 0;
        }
        if (arg == "--busy-poll") {
            settings.idleWait = std::chrono::milliseconds(0);
            continue;
        }
        const bool takesValue = arg == "--port" || arg == "--ws-port" || arg == "--bind" ||
                                arg == "--public" || arg == "--directory" || arg == "--max-clients" ||
                                arg == "--half-open" || arg == "--gather-window" || arg == "--turn" ||
                                arg == "--drain-seconds";
        if (!takesValue) {
            std::cerr << "roomserver: unknown argument '" << arg << "'\n" << Usage;
            return 2;
        }
        if (i + 1 >= argc) {
            std::cerr << "roomserver: " << arg << " needs a value\n";
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--port") portText = value;
        if (arg == "--ws-port") webSocketPortText = value;
        if (arg == "--bind") settings.bind = value;
        if (arg == "--public") settings.publicAddress = value;
        if (arg == "--directory") directoryUrl = value;
        if (arg == "--max-clients") maxClientsText = value;
        if (arg == "--half-open") halfOpenText = value;
        if (arg == "--gather-window") gatherText = value;
        if (arg == "--turn") turnText = value;
        if (arg == "--drain-seconds") drainText = value;
    }
    unsigned long number = 0;
    if (!portText.empty()) {
        if (!ReadNumber(portText, 65535, number)) {
            std::cerr << "roomserver: the port '" << portText << "' is not a number from 0 to 65535\n";
            return 2;
        }
        settings.port = static_cast<std::uint16_t>(number);
    }
    if (!webSocketPortText.empty()) {
        if (!ReadNumber(webSocketPortText, 65535, number)) {
            std::cerr << "roomserver: the WebSocket port '" << webSocketPortText
                      << "' is not a number from 0 to 65535\n";
            return 2;
        }
        settings.webSocketPort = static_cast<std::uint16_t>(number);
    }
    if (!maxClientsText.empty()) {
        if (!ReadNumber(maxClientsText, 4095, number) || number == 0) {
            std::cerr << "roomserver: --max-clients '" << maxClientsText
                      << "' is not a number from 1 to 4095\n";
            return 2;
        }
        settings.maxClients = number;
    }
    if (!halfOpenText.empty()) {
        if (!ReadNumber(halfOpenText, 4095, number) || number == 0) {
            std::cerr << "roomserver: --half-open '" << halfOpenText << "' is not a number from 1 to 4095\n";
            return 2;
        }
        settings.halfOpenPerAddress = static_cast<int>(number);
    }
    if (!gatherText.empty()) {
        if (!ReadNumber(gatherText, 100000, number)) {
            std::cerr << "roomserver: --gather-window '" << gatherText
                      << "' is not a number from 0 to 100000\n";
            return 2;
        }
        settings.gatherWindow = std::chrono::microseconds(number);
    }
    if (!turnText.empty()) {
        if (!ReadNumber(turnText, 100000, number)) {
            std::cerr << "roomserver: --turn '" << turnText << "' is not a number from 0 to 100000\n";
            return 2;
        }
        settings.turn = std::chrono::microseconds(number);
    }
    if (!drainText.empty()) {
        if (!ReadNumber(drainText, 3600, number)) {
            std::cerr << "roomserver: --drain-seconds '" << drainText << "' is not a number from 0 to 3600\n";
            return 2;
        }
        drainTime = std::chrono::seconds(number);
    }
    std::string error;
    auto directory = MakeDirectory(directoryUrl, error);
    if (!directory) {
        std::cerr << "roomserver: " << error << "\n";
        return 2;
    }
    rw::rooms::RoomServer server(settings, *directory);
    if (!server.Start(error)) {
        std::cerr << "roomserver: " << error << "\n";
        return 1;
    }
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    server.Run(closing);
    const auto start = std::chrono::steady_clock::now();
    server.Drain();
    while (!server.Drained() && !endNow && std::chrono::steady_clock::now() - start < drainTime)
        server.Service(std::chrono::milliseconds(5));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", took);
    if (endNow) {
        std::cerr << "roomserver: stopped at once, " << seconds << " into closing\n";
        return 1;
    }
    std::cerr << "roomserver: stopped, " << (server.Drained() ? "every player gone" : "the time to close up")
              << " after " << seconds << "\n";
    return 0;
}
