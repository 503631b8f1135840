// roomserver_load: how many full rooms one room server serves on one core.
//
// Simulated players on loopback fill rooms of 8 and send their car's state 20 times a second, each on a
// clock of its own that follows the room clock the server hands out (as the game's views do) unless
// told to ignore it; every state is timed from its sending to its arrival at each other member, on
// this process's one clock. How late the players send against their own schedule is reported too:
// when that grows, the players, not the server, are the limit. For each room count asked for,
// a fresh server runs on one thread of this process (or as a roomserver program of its own, held to
// one core with --program and --core) while the players run on other threads, and the run reports the
// relay delays (median, 99th percentile), lost states, the server's CPU use and the players' own.

#include "Apps/RoomServer/LocalRoomDirectory.h"
#include "Apps/RoomServer/RoomServer.h"
#include "Platform/Networking/Protocol/RoomProtocol.h"
#include "Platform/ProgramVersion.h"

#include <enet/enet.h>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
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
// Room for the bursts of states that come back to each player thread's one socket.
constexpr int SocketBuffer = 4 << 20;

const Clock::time_point epoch = Clock::now();
double Now() {
    return std::chrono::duration<double>(Clock::now() - epoch).count();
}

struct SimulatedPlayer {
    ENetPeer* peer = nullptr;
    int room = 0;
    bool joined = false;
    std::uint32_t car = 0;
    // Where in the send interval (0 to 1) the player sends on its own clock.
    double phase = 0;
    double nextSend = 0;
    // The room clock, once the server told it: a send moment (on Now's clock) and the period.
    std::optional<double> clockMoment;
    double period = 1 / SendRate;
    // When it last sent, on its schedule.
    double lastSend = -1e300;
};

// The players of some rooms, on one thread and one ENet host.
struct Generator {
    ENetHost* host = nullptr;
    std::vector<SimulatedPlayer> players;
    std::vector<float> delaysMs;
    // How late each measured send left against its player's schedule.
    std::vector<float> lagsMs;
    bool followClock = true;
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    // The datagrams the host had received when the measured window opened and closed.
    std::optional<std::uint32_t> datagramsAtFrom, datagramsAtTo;
    std::atomic<int> joined{0};

    void Arrived(double sentAt, double measureFrom, double measureTo) {
        if (sentAt < measureFrom || sentAt >= measureTo) return;
        ++received;
        delaysMs.push_back(static_cast<float>((Now() - sentAt) * 1000));
    }

    void Handle(SimulatedPlayer& p, std::span<const std::uint8_t> bytes, double measureFrom,
                double measureTo) {
        const auto type = wire::TypeOf(bytes);
        // The owner's clock follows the type byte and the object id.
        double sentAt = 0;
        if (type == wire::Type::ObjectState && bytes.size() >= wire::StateHeader &&
            wire::Reader(bytes.subspan(1 + 4)).F64(sentAt)) {
            Arrived(sentAt, measureFrom, measureTo);
        } else if (type == wire::Type::ObjectStates) {
            if (const auto m = wire::Decode<wire::ObjectStates>(bytes))
                for (const wire::RelayedState& s : m->states) Arrived(s.sentAt, measureFrom, measureTo);
        } else if (type == wire::Type::RoomClock) {
            const auto m = wire::Decode<wire::RoomClock>(bytes);
            if (m && followClock && m->period > 0) {
                p.period = m->period / 1e6;
                p.clockMoment = Now() + m->untilNext / 1e6;
                // Told again: the moment within half a period of the last send is that one.
                p.nextSend = *p.clockMoment;
                if (p.nextSend < p.lastSend + p.period / 2) p.nextSend += p.period;
            }
        } else if (type == wire::Type::Welcome) {
            // Named after this process too: the loads of several processes on one server fill rooms of
            // their own.
            Send(p, wire::Encode(wire::JoinOrCreateRoom{
                        "Load " + std::to_string(getpid()) + " " + std::to_string(p.room), {}, {}}));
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

    // With `busyPoll`, the thread never sleeps waiting for what comes.
    void Run(const std::atomic<bool>& stop, const std::atomic<bool>& sending, double measureFrom,
             double measureTo, std::size_t stateBytes, bool busyPoll) {
        std::vector<std::uint8_t> state(wire::StateHeader + stateBytes, 0x5A);
        state[0] = static_cast<std::uint8_t>(wire::Type::SendState);
        while (!stop) {
            ENetEvent e;
            int got = enet_host_service(host, &e, busyPoll ? 0 : 1);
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
                    const double lag = now - p.nextSend;
                    p.lastSend = p.nextSend;
                    // A late send keeps to the schedule; what a stall missed is not made up.
                    while (p.nextSend <= now) p.nextSend += p.period;
                    state.resize(1);
                    wire::Writer header(state);
                    header.U32(p.car);
                    header.F64(now);
                    state.resize(wire::StateHeader + stateBytes, 0x5A);
                    enet_peer_send(p.peer, wire::StateChannel,
                                   enet_packet_create(state.data(), state.size(), 0));
                    if (now >= measureFrom && now < measureTo) {
                        ++sent;
                        lagsMs.push_back(static_cast<float>(lag * 1000));
                    }
                }
            }
            enet_host_flush(host);
            const double now = Now();
            if (!datagramsAtFrom && now >= measureFrom) datagramsAtFrom = host->totalReceivedPackets;
            if (!datagramsAtTo && now >= measureTo) datagramsAtTo = host->totalReceivedPackets;
        }
    }
};

struct StepResult {
    int rooms = 0;
    int joined = 0; // players in a room when the sending began
    bool allJoined = false;
    double p50 = 0, p99 = 0, max = 0, lagP99 = 0, loss = 0, serverCpu = 0, playersCpu = 0,
           relayedPerSecond = 0, datagramsPerSecond = 0;
};

// The CPU time of this process so far, in seconds.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The CPU time of another process of this machine so far, in seconds; negative when it cannot be read.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return -1;
    // The fields after the program's name (which may hold spaces) in parentheses; user and system
    // time are the 12th and 13th of them.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    for (int i = 0; i < 11; ++i) fields >> field;
    unsigned long long user = 0, system = 0;
    if (!(fields >> user >> system)) return -1;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A free UDP port of the loopback address (free when asked; the server takes it right after).
std::uint16_t FreePort() {
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    const ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket == ENET_SOCKET_NULL) return 0;
    ENetAddress bound{};
    const bool ok = enet_socket_bind(socket, &address) == 0 && enet_socket_get_address(socket, &bound) == 0;
    enet_socket_destroy(socket);
    return ok ? bound.port : 0;
}

// The roomserver program of one step, on the loopback address, held to one core when asked; stopped
// (SIGTERM, then waited for) when the step ends.
struct ServerProcess {
    pid_t pid = -1;
    std::uint16_t port = 0;

    bool Start(const std::string& program, int core, bool busyPoll) {
        port = FreePort();
        if (port == 0) return false;
        std::vector<std::string> args;
        if (core >= 0) args = {"taskset", "-c", std::to_string(core)};
        // Every player comes from the loopback address, all at once.
        for (std::string a : {program, std::string("--bind"), std::string("127.0.0.1"), std::string("--port"),
                              std::to_string(port), std::string("--half-open"), std::string("4095")})
            args.push_back(std::move(a));
        if (busyPoll) args.push_back("--busy-poll");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Its line per connection would drown the table.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) {
            pid = -1;
            return false;
        }
        // Players that connect before it listens are answered once it does (ENet retries).
        return true;
    }
    ~ServerProcess() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
};

// Where a step's players go.
struct Target {
    const ENetAddress* external = nullptr; // a server already running (its CPU known with `pid`)
    pid_t pid = -1;
    std::string program; // else a roomserver program per step, else a server thread of this process
    int core = -1;
    bool busyPoll = false; // the server's thread and the players' threads never sleep
};

// The server of one step, on a thread of this process.
struct LocalServer {
    rooms::LocalRoomDirectory directory;
    rooms::RoomServer server;
    std::atomic<bool> stop{false};
    std::thread thread;

    explicit LocalServer(bool busyPoll) : server(Settings(busyPoll), directory) {}
    static rooms::ServerSettings Settings(bool busyPoll) {
        rooms::ServerSettings settings;
        settings.bind = "127.0.0.1";
        settings.port = 0;
        settings.log = [](const std::string&) {};
        // Every player comes from the loopback address, all at once.
        settings.halfOpenPerAddress = static_cast<int>(settings.maxClients);
        if (busyPoll) settings.idleWait = std::chrono::milliseconds(0);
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

// With `inStep`, the members of a room send at the same moments, as players keeping to one clock
// would; else they send spread over the interval, as players whose clocks have nothing in common.
StepResult RunStep(int rooms, double seconds, double joinSeconds, int threads, std::size_t stateBytes,
                   bool inStep, bool followClock, const Target& target) {
    StepResult result;
    result.rooms = rooms;
    std::unique_ptr<LocalServer> local;
    std::unique_ptr<ServerProcess> process;
    pid_t serverPid = target.pid;
    ENetAddress address{};
    if (target.external) {
        address = *target.external;
    } else if (!target.program.empty()) {
        process = std::make_unique<ServerProcess>();
        if (!process->Start(target.program, target.core, target.busyPoll)) {
            std::cerr << "roomserver_load: cannot start " << target.program << "\n";
            return result;
        }
        serverPid = process->pid;
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = process->port;
    } else {
        local = std::make_unique<LocalServer>(target.busyPoll);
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
    for (int t = 0; t < threads; ++t) {
        generators.push_back(std::make_unique<Generator>());
        generators.back()->followClock = followClock;
    }
    // The rooms take turns over the send interval; in a room, the members send together or a
    // member's share of the interval apart.
    for (int r = 0; r < rooms; ++r) {
        Generator& g = *generators[r % threads];
        for (int i = 0; i < RoomSize; ++i) {
            const double phase = inStep ? static_cast<double>(r) / rooms
                                        : static_cast<double>(i * rooms + r) / (rooms * RoomSize);
            g.players.push_back({nullptr, r, false, 0, phase, 0, std::nullopt, 1 / SendRate, -1e300});
        }
    }
    for (auto& g : generators) {
        g->host =
            enet_host_create(nullptr, std::max<std::size_t>(g->players.size(), 1), wire::ChannelCount, 0, 0);
        enet_socket_set_option(g->host->socket, ENET_SOCKOPT_RCVBUF, SocketBuffer);
        enet_socket_set_option(g->host->socket, ENET_SOCKOPT_SNDBUF, SocketBuffer);
        for (std::size_t i = 0; i < g->players.size(); ++i) {
            g->players[i].peer = enet_host_connect(g->host, &address, wire::ChannelCount, 0);
            enet_peer_ping_interval(g->players[i].peer, wire::PingIntervalOf(g->players[i].peer->connectID));
            g->players[i].peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(i));
        }
    }

    std::atomic<bool> stop{false}, sending{false};
    const auto joined = [&] {
        int count = 0;
        for (auto& g : generators) count += g->joined;
        return count;
    };
    const auto everyoneJoined = [&] { return joined() == rooms * RoomSize; };
    // Players join first (for `joinSeconds` at most); the measured window opens a second after they
    // start sending.
    std::vector<std::thread> workers;
    for (auto& g : generators)
        workers.emplace_back(
            [&, gp = g.get()] { gp->Run(stop, sending, 1e300, 1e300, stateBytes, target.busyPoll); });
    const double joinStart = Now();
    while (!everyoneJoined() && Now() - joinStart < joinSeconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    result.joined = joined();
    result.allJoined = everyoneJoined();
    stop = true;
    for (auto& w : workers) w.join();
    workers.clear();
    const double start = Now();
    for (auto& g : generators)
        for (SimulatedPlayer& p : g->players)
            p.nextSend = p.clockMoment
                             ? *p.clockMoment + std::ceil((start - *p.clockMoment) / p.period) * p.period
                             : start + p.phase / SendRate;
    const double from = start + 1;
    const double to = from + seconds;
    stop = false;
    sending = true;
    for (auto& g : generators)
        workers.emplace_back(
            [&, gp = g.get()] { gp->Run(stop, sending, from, to, stateBytes, target.busyPoll); });
    while (Now() < from) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto serverCpu = [&] {
        return local ? local->CpuSeconds() : serverPid > 0 ? ProcessCpuSeconds(serverPid) : -1;
    };
    const double cpuStart = serverCpu();
    const double processCpuStart = ProcessCpuSeconds();
    const std::uint64_t relayedStart = local ? local->server.Stats().statesRelayed : 0;
    while (Now() < to) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double cpuEnd = serverCpu();
    result.serverCpu = cpuStart >= 0 && cpuEnd >= 0 ? (cpuEnd - cpuStart) / seconds : -1;
    // This process's time but the server thread's: the players'.
    result.playersCpu = (ProcessCpuSeconds() - processCpuStart - (local ? cpuEnd - cpuStart : 0)) / seconds;
    const std::uint64_t relayedEnd = local ? local->server.Stats().statesRelayed : 0;
    // Late arrivals of the window still count.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop = true;
    for (auto& w : workers) w.join();

    std::vector<float> delays, lags;
    std::uint64_t sent = 0, received = 0, datagrams = 0;
    for (auto& g : generators) {
        lags.insert(lags.end(), g->lagsMs.begin(), g->lagsMs.end());
        if (g->datagramsAtFrom && g->datagramsAtTo) datagrams += *g->datagramsAtTo - *g->datagramsAtFrom;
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
    if (!lags.empty()) {
        std::sort(lags.begin(), lags.end());
        result.lagP99 = lags[std::min(lags.size() - 1, lags.size() * 99 / 100)];
    }
    const double expected = static_cast<double>(sent) * (RoomSize - 1);
    result.loss = expected > 0 ? 1 - received / expected : 0;
    result.relayedPerSecond = (local ? relayedEnd - relayedStart : sent) / seconds;
    result.datagramsPerSecond = datagrams / seconds;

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
    if (rw::PrintedVersion(argc, argv, "roomserver_load")) return 0;
    std::vector<int> steps{125, 250, 375, 500};
    int seconds = 5, joinSeconds = 30, threads = 8, stateBytes = 96;
    ENetAddress server{};
    Target target;
    bool inStep = false, followClock = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const std::string_view value = i + 1 < argc ? argv[i + 1] : "";
        bool ok = true;
        if (arg == "--in-step" || arg == "--busy-poll") {
            (arg == "--in-step" ? inStep : target.busyPoll) = true;
            continue;
        }
        if (arg == "--own-clock") {
            followClock = false;
            continue;
        }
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
        } else if (arg == "--join-seconds") {
            ok = ReadInt(value, 1, MaxSeconds, joinSeconds);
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
            if (ok) target.external = &server;
        } else if (arg == "--server-pid") {
            int pid = 0;
            ok = ReadInt(value, 1, 1 << 30, pid);
            target.pid = pid;
        } else if (arg == "--program") {
            target.program = value;
            ok = !value.empty();
        } else if (arg == "--core") {
            ok = ReadInt(value, 0, CPU_SETSIZE - 1, target.core);
        } else if (arg == "--state-bytes") {
            ok = ReadInt(value, 1, static_cast<int>(wire::MaxStateLength), stateBytes);
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << "usage: roomserver_load [--rooms N,N,... (1 to " << MaxRooms
                      << ")] [--seconds S (1 to " << MaxSeconds
                      << ")] [--join-seconds S (the players' time to join, 1 to " << MaxSeconds
                      << ", default 30)]\n"
                         "         [--threads T] [--state-bytes B] [--own-clock (players ignore the "
                         "room clock)]\n"
                         "         [--in-step (on their own clocks, a room's members send together)] "
                         "[--busy-poll (no thread sleeps)]\n"
                         "         [--program PATH [--core N] (a roomserver program started for each "
                         "step, held to core N)\n"
                         "          | --server HOST:PORT [--server-pid PID] (a roomserver already "
                         "running)]\n";
            return 2;
        }
        ++i;
    }
    if (enet_initialize() != 0) return 1;
    std::printf("rooms of %d players, %g states a second each%s, %d-byte states, %d s measured per step%s\n",
                RoomSize, SendRate,
                followClock ? " on the room clock"
                : inStep    ? " (a room's together)"
                            : "",
                stateBytes, seconds, target.busyPoll ? ", busy polling" : "");
    std::printf("%6s %8s %12s %13s %9s %9s %9s %8s %11s %12s %12s\n", "rooms", "players", "relayed/s",
                "datagrams/s", "p50 ms", "p99 ms", "max ms", "lost %", "server cpu", "players cpu",
                "send lag p99");
    int served = 0;
    double servedP99 = 0;
    // The steps at which not every player got into a room: such a run fails, whatever the others served.
    std::string unjoined;
    for (const int rooms : steps) {
        const StepResult r = RunStep(rooms, seconds, joinSeconds, threads,
                                     static_cast<std::size_t>(stateBytes), inStep, followClock, target);
        if (!r.allJoined) {
            std::printf("%6d: only %d of the %d players joined within %d s\n", rooms, r.joined,
                        rooms * RoomSize, joinSeconds);
            unjoined += (unjoined.empty() ? "" : ", ") + std::to_string(rooms);
            continue;
        }
        std::printf("%6d %8d %12.0f %13.0f %9.2f %9.2f %9.2f %8.3f", rooms, rooms * RoomSize,
                    r.relayedPerSecond, r.datagramsPerSecond, r.p50, r.p99, r.max, r.loss * 100);
        if (r.serverCpu >= 0)
            std::printf(" %10.0f%%", r.serverCpu * 100);
        else
            std::printf(" %11s", "-");
        std::printf(" %11.0f%% %9.2f ms\n", r.playersCpu * 100, r.lagP99);
        std::fflush(stdout);
        if (r.p99 < DelayLimitMs && r.loss < 0.01 && rooms > served) {
            served = rooms;
            servedP99 = r.p99;
        }
    }
    const char* who = target.external           ? "the server"
                      : !target.program.empty() ? "the server program"
                                                : "one server thread";
    if (!unjoined.empty()) {
        std::printf("the run fails: not every player joined %s at %s rooms\n", who, unjoined.c_str());
        return 1;
    }
    if (served == 0) {
        std::printf("the run fails: %s served no step with the 99th-percentile relay delay under %g ms and "
                    "under 1%% of the states lost\n",
                    who, DelayLimitMs);
        return 1;
    }
    std::printf(
        "%s served %d rooms (%d players) with the 99th-percentile relay delay %.2f ms (under %g ms)\n", who,
        served, served * RoomSize, servedP99, DelayLimitMs);
    return 0;
}
