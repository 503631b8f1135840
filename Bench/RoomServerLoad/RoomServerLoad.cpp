// roomserver_load: how many full rooms one room server serves on one core.
//
// Simulated players on loopback fill rooms of 8 and send their car's state 20 times a second; every
// state is timed from its sending to its arrival at each other member. For each room count asked for,
// a fresh server runs on one thread of this process while the players run on others, and the run
// reports the relay delays (median, 99th percentile), lost states and the server thread's CPU use.

#include "Apps/RoomServer/LocalRoomDirectory.h"
#include "Apps/RoomServer/RoomServer.h"
#include "Platform/Networking/Protocol/RoomProtocol.h"

#include <enet/enet.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace rw;

constexpr int RoomSize = 8;
constexpr double SendRate = 20;
constexpr double DelayLimitMs = 5;
// One ENet host serves at most 4095 connections.
constexpr int MaxRooms = 4095 / RoomSize;
constexpr int MaxSeconds = 60;

const Clock::time_point epoch = Clock::now();
double Now() {
    return std::chrono::duration<double>(Clock::now() - epoch).count();
}

struct SimulatedPlayer {
    ENetPeer* peer = nullptr;
    int room = 0;
    bool joined = false;
    std::uint32_t car = 0;
    double nextSend = 0;
};

// The players of some rooms, on one thread and one ENet host.
struct Generator {
    ENetHost* host = nullptr;
    std::vector<SimulatedPlayer> players;
    std::vector<float> delaysMs;
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    std::atomic<int> joined{0};

    void Handle(SimulatedPlayer& p, std::span<const std::uint8_t> bytes, double measureFrom,
                double measureTo) {
        const auto type = wire::TypeOf(bytes);
        if (type == wire::Type::ObjectState && bytes.size() >= wire::StateHeader) {
            double sentAt;
            std::uint64_t bits = 0;
            for (int b = 7; b >= 0; --b) bits = (bits << 8) | bytes[5 + b];
            std::memcpy(&sentAt, &bits, sizeof sentAt);
            const double now = Now();
            if (sentAt >= measureFrom && sentAt < measureTo) {
                ++received;
                delaysMs.push_back(static_cast<float>((now - sentAt) * 1000));
            }
        } else if (type == wire::Type::Welcome) {
            Send(p, wire::Encode(wire::JoinOrCreateRoom{"Load " + std::to_string(p.room), {}, {}}));
        } else if (type == wire::Type::RoomJoined) {
            if (const auto m = wire::Decode<wire::RoomJoined>(bytes)) {
                wire::Object car;
                car.id = (static_cast<std::uint32_t>(m->actor) << 16) | 1;
                car.templateName = "car15";
                p.car = car.id;
                Send(p, wire::Encode(wire::CreateObject{car}));
                p.joined = true;
                ++joined;
            }
        }
    }

    void Send(SimulatedPlayer& p, const std::vector<std::uint8_t>& bytes) {
        enet_peer_send(p.peer, wire::ReliableChannel,
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    }

    void Run(const std::atomic<bool>& stop, const std::atomic<bool>& sending, double measureFrom,
             double measureTo, std::size_t stateBytes) {
        std::vector<std::uint8_t> state(wire::StateHeader + stateBytes, 0x5A);
        state[0] = static_cast<std::uint8_t>(wire::Type::SendState);
        while (!stop) {
            ENetEvent e;
            int got = enet_host_service(host, &e, 1);
            while (got > 0) {
                auto& p = players[reinterpret_cast<std::uintptr_t>(e.peer->data)];
                if (e.type == ENET_EVENT_TYPE_CONNECT)
                    Send(p, wire::Encode(wire::Hello{wire::ProtocolVersion, "load"}));
                if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    Handle(p, {e.packet->data, e.packet->dataLength}, measureFrom, measureTo);
                    enet_packet_destroy(e.packet);
                }
                got = enet_host_check_events(host, &e);
            }
            if (sending) {
                const double now = Now();
                for (SimulatedPlayer& p : players) {
                    if (!p.joined || now < p.nextSend) continue;
                    p.nextSend = std::max(p.nextSend + 1 / SendRate, now);
                    for (int b = 0; b < 4; ++b) state[1 + b] = static_cast<std::uint8_t>(p.car >> (8 * b));
                    std::uint64_t bits;
                    std::memcpy(&bits, &now, sizeof bits);
                    for (int b = 0; b < 8; ++b) state[5 + b] = static_cast<std::uint8_t>(bits >> (8 * b));
                    enet_peer_send(p.peer, wire::StateChannel,
                                   enet_packet_create(state.data(), state.size(), 0));
                    if (now >= measureFrom && now < measureTo) ++sent;
                }
            }
            enet_host_flush(host);
        }
    }
};

struct StepResult {
    int rooms = 0;
    bool allJoined = false;
    double p50 = 0, p99 = 0, max = 0, loss = 0, serverCpu = 0, relayedPerSecond = 0;
};

// The server of one step, on a thread of this process.
struct LocalServer {
    rooms::LocalRoomDirectory directory;
    rooms::RoomServer server{Settings(), directory};
    std::atomic<bool> stop{false};
    std::thread thread;

    static rooms::ServerSettings Settings() {
        rooms::ServerSettings settings;
        settings.bind = "127.0.0.1";
        settings.port = 0;
        settings.log = [](const std::string&) {};
        return settings;
    }
    ~LocalServer() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
    double CpuSeconds() {
        clockid_t clock;
        timespec t{};
        pthread_getcpuclockid(thread.native_handle(), &clock);
        clock_gettime(clock, &t);
        return t.tv_sec + t.tv_nsec / 1e9;
    }
};

// With `external`, the players go to that server (its CPU use is then not known here).
StepResult RunStep(int rooms, double seconds, int threads, std::size_t stateBytes,
                   const ENetAddress* external) {
    StepResult result;
    result.rooms = rooms;
    std::unique_ptr<LocalServer> local;
    ENetAddress address{};
    if (external) {
        address = *external;
    } else {
        local = std::make_unique<LocalServer>();
        std::string error;
        if (!local->server.Start(error)) {
            std::cerr << "roomserver_load: " << error << "\n";
            return result;
        }
        local->thread = std::thread([server = local.get()] { server->server.Run(server->stop); });
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = local->server.Port();
    }
    std::vector<std::unique_ptr<Generator>> generators;
    for (int t = 0; t < threads; ++t) generators.push_back(std::make_unique<Generator>());
    for (int r = 0; r < rooms; ++r) {
        Generator& g = *generators[r % threads];
        for (int i = 0; i < RoomSize; ++i) g.players.push_back({nullptr, r, false, 0, 0});
    }
    for (auto& g : generators) {
        g->host =
            enet_host_create(nullptr, std::max<std::size_t>(g->players.size(), 1), wire::ChannelCount, 0, 0);
        for (std::size_t i = 0; i < g->players.size(); ++i) {
            g->players[i].peer = enet_host_connect(g->host, &address, wire::ChannelCount, 0);
            g->players[i].peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(i));
            g->players[i].nextSend = Now() + (i % 50) / 1000.0;
        }
    }

    std::atomic<bool> stop{false}, sending{false};
    const auto everyoneJoined = [&] {
        int joined = 0;
        for (auto& g : generators) joined += g->joined;
        return joined == rooms * RoomSize;
    };
    // Players join first; the measured window opens a second after they start sending.
    constexpr double JoinBound = 30;
    std::vector<std::thread> workers;
    for (auto& g : generators)
        workers.emplace_back([&, gp = g.get()] { gp->Run(stop, sending, 1e300, 1e300, stateBytes); });
    const double joinStart = Now();
    while (!everyoneJoined() && Now() - joinStart < JoinBound)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    result.allJoined = everyoneJoined();
    stop = true;
    for (auto& w : workers) w.join();
    workers.clear();
    const double from = Now() + 1;
    const double to = from + seconds;
    stop = false;
    sending = true;
    for (auto& g : generators)
        workers.emplace_back([&, gp = g.get()] { gp->Run(stop, sending, from, to, stateBytes); });
    while (Now() < from) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double cpuStart = local ? local->CpuSeconds() : 0;
    const std::uint64_t relayedStart = local ? local->server.Stats().statesRelayed : 0;
    while (Now() < to) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    result.serverCpu = local ? (local->CpuSeconds() - cpuStart) / seconds : -1;
    const std::uint64_t relayedEnd = local ? local->server.Stats().statesRelayed : 0;
    // Late arrivals of the window still count.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop = true;
    for (auto& w : workers) w.join();

    std::vector<float> delays;
    std::uint64_t sent = 0, received = 0;
    for (auto& g : generators) {
        delays.insert(delays.end(), g->delaysMs.begin(), g->delaysMs.end());
        sent += g->sent;
        received += g->received;
    }
    if (!delays.empty()) {
        std::sort(delays.begin(), delays.end());
        result.p50 = delays[delays.size() / 2];
        result.p99 = delays[std::min(delays.size() - 1, delays.size() * 99 / 100)];
        result.max = delays.back();
    }
    const double expected = static_cast<double>(sent) * (RoomSize - 1);
    result.loss = expected > 0 ? 1 - received / expected : 0;
    result.relayedPerSecond = (local ? relayedEnd - relayedStart : sent) / seconds;

    for (auto& g : generators) {
        for (auto& p : g->players) enet_peer_disconnect_now(p.peer, 0);
        enet_host_destroy(g->host);
    }
    return result;
}

bool ReadInt(std::string_view text, int low, int high, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> steps{125, 250, 375, 500};
    int seconds = 5, threads = 8, stateBytes = 96;
    ENetAddress server{};
    bool external = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const std::string_view value = i + 1 < argc ? argv[i + 1] : "";
        bool ok = true;
        if (arg == "--rooms") {
            steps.clear();
            std::string list(value);
            for (std::size_t at = 0; ok && at <= list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                int rooms = 0;
                ok = ReadInt(std::string_view(list).substr(at, comma - at), 1, MaxRooms, rooms);
                steps.push_back(rooms);
                at = comma + 1;
            }
        } else if (arg == "--seconds") {
            ok = ReadInt(value, 1, MaxSeconds, seconds);
        } else if (arg == "--threads") {
            ok = ReadInt(value, 1, 16, threads);
        } else if (arg == "--server") {
            const std::string text(value);
            const auto colon = text.rfind(':');
            int port = 0;
            ok = colon != std::string::npos &&
                 ReadInt(std::string_view(text).substr(colon + 1), 1, 65535, port) &&
                 enet_address_set_host(&server, text.substr(0, colon).c_str()) == 0;
            server.port = static_cast<enet_uint16>(port);
            external = ok;
        } else if (arg == "--state-bytes") {
            ok = ReadInt(value, 1, static_cast<int>(wire::MaxStateLength), stateBytes);
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << "usage: roomserver_load [--rooms N,N,... (1 to " << MaxRooms
                      << ")] [--seconds S (1 to " << MaxSeconds
                      << ")] [--threads T] [--state-bytes B] [--server HOST:PORT (a roomserver to load "
                         "instead of one of its own)]\n";
            return 2;
        }
        ++i;
    }
    if (enet_initialize() != 0) return 1;
    std::printf("rooms of %d players, %g states a second each, %d-byte states, %d s measured per step\n",
                RoomSize, SendRate, stateBytes, seconds);
    std::printf("%6s %8s %12s %9s %9s %9s %8s %11s\n", "rooms", "players", "relayed/s", "p50 ms", "p99 ms",
                "max ms", "lost %", "server cpu");
    int served = 0;
    double servedP99 = 0;
    for (const int rooms : steps) {
        const StepResult r = RunStep(rooms, seconds, threads, static_cast<std::size_t>(stateBytes),
                                     external ? &server : nullptr);
        if (!r.allJoined) {
            std::printf("%6d: not every player could join\n", rooms);
            continue;
        }
        std::printf("%6d %8d %12.0f %9.2f %9.2f %9.2f %8.3f", rooms, rooms * RoomSize, r.relayedPerSecond,
                    r.p50, r.p99, r.max, r.loss * 100);
        if (r.serverCpu >= 0)
            std::printf(" %10.0f%%\n", r.serverCpu * 100);
        else
            std::printf(" %11s\n", "-");
        std::fflush(stdout);
        if (r.p99 < DelayLimitMs && r.loss < 0.01 && rooms > served) {
            served = rooms;
            servedP99 = r.p99;
        }
    }
    std::printf(
        "%s served %d rooms (%d players) with the 99th-percentile relay delay %.2f ms (under %g ms)\n",
        external ? "the server" : "one server thread", served, served * RoomSize, servedP99, DelayLimitMs);
    return served > 0 ? 0 : 1;
}
