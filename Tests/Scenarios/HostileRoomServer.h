#pragma once

// A room server of its own rules on the loopback address, for trying the game against what a server
// may send: it greets or does not, answers with garbage, puts the player in a room crowded past any
// limit of the game's, and streams the others' cars or their states without end. It speaks the room
// protocol over ENet on a thread of its own, serves one player, and stops by itself after `lifetime`.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace rw::test {

class HostileRoomServer {
public:
    enum class Greeting {
        Welcome, // as a room server greets
        None,    // takes the connection and never says a word
        Garbage, // answers every message with bytes that are no message
    };
    enum class Traffic {
        CarStates,   // each car of the room sends its state 20 times a second, as a game does
        StateFlood,  // the cars' states as fast as the server sends them
        EndlessCars, // new cars of the others, one after another, without end
    };
    struct Settings {
        Greeting greeting = Greeting::Welcome;
        // The room the player is put in, whatever it asks for: this many members (the player among
        // them), each other member with this many cars of the template.
        int members = 63;
        int carsPerMember = 16;
        std::string carTemplate = "car15";
        Traffic traffic = Traffic::CarStates;
        std::chrono::seconds lifetime{180};
    };

    explicit HostileRoomServer(Settings settings);
    ~HostileRoomServer();
    HostileRoomServer(const HostileRoomServer&) = delete;
    HostileRoomServer& operator=(const HostileRoomServer&) = delete;

    // Zero when no port could be had.
    std::uint16_t Port() const;
    // Whether the player is in the room and has acknowledged everything sent to it reliably: the room's
    // members and cars as they were when it joined.
    bool PlayerHasTheRoom() const;
    // The player's game clock, in seconds, as its latest state said; nullopt before its first.
    std::optional<double> PlayerClock() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace rw::test
