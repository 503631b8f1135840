#pragma once

// Clients for trying a room server under attack on the loopback address: a room of well-behaved
// players whose relay delays are measured, and attackers that flood the server with connections, bad
// packets and messages that are not theirs to send. Each runs on a thread of its own with ENet hosts
// of its own. roomserver_attack and the server's tests use them.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw::attack {

// A server's log lines, kept as they come from its thread.
class KeptLog {
public:
    void Add(const std::string& line);
    std::size_t Size() const;
    std::vector<std::string> From(std::size_t first) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// The relay delays of the states sent in one window, over every member that should have had them.
struct Delays {
    double p50Ms = 0, p99Ms = 0, maxMs = 0;
    std::uint64_t expected = 0, received = 0;
};

// A room of well-behaved players: each greets, joins the room by name, makes one car and sends its
// state 20 times a second. They also count what must never reach them: a state or a destruction of
// one of their cars that its owner did not send.
class PlayingRoom {
public:
    PlayingRoom(std::uint16_t port, std::string room, int players);
    ~PlayingRoom();
    PlayingRoom(const PlayingRoom&) = delete;
    PlayingRoom& operator=(const PlayingRoom&) = delete;

    // Starts the players; true once every player is in the room and sees every car, false when that
    // does not happen within `bound`.
    bool Start(std::chrono::milliseconds bound);
    // The delays of the states sent during the next `window`; returns after it and a grace period for
    // late arrivals.
    Delays Measure(std::chrono::milliseconds window);
    int Connected() const;
    std::uint64_t Forged() const;
    const std::string& Room() const;
    // The view ids of the players' cars.
    std::vector<std::uint32_t> Cars() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

enum class AttackKind {
    Connections, // connections that greet, ask for the lobby's room list and go, one after another
    HalfOpen,    // connections that never greet, held open
    Handshakes,  // ENet connection requests from a bare socket that never finish the handshake
    Datagrams,   // random datagrams, some shaped like ENet's
    Malformed,   // random bytes, truncated messages, lengths past the end, wrong versions
    Oversized,   // packets longer than any message, up to a megabyte
    Forbidden,   // states, destructions and ids of others' cars, joins of full and closed rooms
    StateFlood,  // well-formed states of the attacker's own car, far faster than any game sends
};
inline constexpr AttackKind AllAttacks[] = {
    AttackKind::Connections, AttackKind::HalfOpen,  AttackKind::Handshakes, AttackKind::Datagrams,
    AttackKind::Malformed,   AttackKind::Oversized, AttackKind::Forbidden,  AttackKind::StateFlood};
// The attack's name on the command line and in reports ("half-open").
std::string_view Name(AttackKind kind);
std::optional<AttackKind> ParseAttack(std::string_view name);
// A rate (packets or connection attempts a second) a few clients on one machine produce with ease.
int TypicalRate(AttackKind kind);

struct AttackSettings {
    AttackKind kind = AttackKind::Malformed;
    std::uint16_t port = 0;
    // The room of the players it goes for, and their cars.
    std::string room;
    std::vector<std::uint32_t> cars;
    // Packets (for the connection floods: connection attempts) a second, over all its clients.
    int rate = 2000;
    // Connections (or sockets) it spreads them over.
    int clients = 16;
    // The loopback address they come from: one of their own, as an attacker's would be.
    std::string source = "127.0.0.2";
    // How many addresses the raw attacks' sockets are spread over: `source` and those after it.
    int sources = 1;
};

// What an attack did.
struct AttackCounts {
    std::uint64_t sent = 0;        // packets, datagrams or connection attempts
    std::uint64_t connections = 0; // that the server accepted
    std::uint64_t dropped = 0;     // that the server ended
};

// One attack, on a thread of its own from Start until Stop (or destruction).
class Attacker {
public:
    explicit Attacker(AttackSettings settings);
    ~Attacker();
    Attacker(const Attacker&) = delete;
    Attacker& operator=(const Attacker&) = delete;

    void Start();
    AttackCounts Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Whether a new client gets through: it connects, greets and is welcomed within `bound`.
bool Welcomed(std::uint16_t port, std::chrono::milliseconds bound);

// One attack on a playing room: the room's delays over a window without it and over one under it
// (which opens once the attack has run a moment), and whether a newcomer got in meanwhile.
struct Trial {
    Delays unloaded, attacked;
    AttackCounts counts;
    bool newcomerWelcomed = false;
};
Trial RunTrial(PlayingRoom& room, const AttackSettings& settings, std::chrono::milliseconds window);

// The bound the 99th-percentile delay under attack keeps: twice the unloaded figure, taken as a
// millisecond when it is less, so that the noise of a delay of some tens of microseconds (a thread
// of a busy machine woken late) does not count.
constexpr double DelayFloorMs = 1;
double DelayBoundMs(const Delays& unloaded);

} // namespace rw::attack
