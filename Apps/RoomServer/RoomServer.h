#pragma once

#include "Apps/RoomServer/RoomDirectory.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>

namespace rw::rooms {

struct ServerSettings {
    // The address to listen on; port 0 takes any free port (see RoomServer::Port).
    std::string bind = "0.0.0.0";
    std::uint16_t port = 7780;
    // The TCP port browsers connect to over WebSocket, on the same address; none when unset (0 takes
    // any free port).
    std::optional<std::uint16_t> webSocketPort;
    // "host:port" other servers send clients to; empty: this machine's loopback when bound to every
    // address, else the bound address.
    std::string publicAddress;
    // ENet gives one host at most 4095 connections.
    std::size_t maxClients = 4095;
    // A client that stops answering is dropped after this long.
    std::chrono::milliseconds peerTimeout{5000};
    // A connection that has not greeted the server by then is let go, so that silent ones hold no place
    // (checked about once a second).
    std::chrono::milliseconds greetingTime{10000};
    // How long Run's turns wait for something to arrive. Zero keeps the thread polling: for a server
    // with a core of its own, which then never waits to be woken when a message comes.
    std::chrono::milliseconds idleWait{5};
    // Run starts a turn at most this often. Each turn walks every connection (ENet does), so under
    // load a turn had better take in all that came meanwhile than a datagram or two; zero starts the
    // next turn at once.
    std::chrono::microseconds turn{1000};
    // The room clock: members send their states every statePeriod, each room at a phase of its own
    // (the rooms spread over the period). The server gathers the states of one send of a room until
    // every object that sends has sent, or for gatherWindow at most, and relays them together: one
    // datagram to each member rather than one per state.
    std::chrono::microseconds statePeriod{50000};
    std::chrono::microseconds gatherWindow{1500};
    // Refused messages a client may send before it is disconnected.
    int offenceLimit = 16;
    // Messages a second a client may send, states included (a quarter of a second's worth may come at
    // once); past that they are dropped unread and count as refused. A game sends some twenty a second
    // per car.
    int messageRate = 400;
    // After a client is let go for the refused messages it sent, its address may not connect anew for
    // this long: it cannot come straight back for another round.
    std::chrono::milliseconds offenderCoolDown{3000};
    // Connections one address may hold that have not greeted yet, handshakes under way included; its
    // requests past that go unanswered, so that no one address can take the server's places. When many
    // addresses together take every place, the oldest connection that has not greeted, of the
    // addresses that hold the most such, makes way for a request from an address that holds less
    // than half as many.
    int halfOpenPerAddress = 256;
    // Where the log lines go; standard error when empty.
    std::function<void(const std::string&)> log;
};

// The upper bounds of the buckets the relay delays are counted in, in microseconds: how long a state
// waited in the server, from the turn that took it in to its relay. A last bucket holds the longer.
inline constexpr std::array<std::int64_t, 12> RelayDelayBounds{50,   100,  250,  500,   1000,  1500,
                                                               2000, 3000, 5000, 10000, 25000, 50000};

// What the server refused and relayed since it started.
struct ServerStats {
    std::uint64_t malformed = 0; // not a well-formed message
    std::uint64_t oversized = 0; // longer than a client may send
    std::uint64_t forbidden = 0; // well formed, but not the sender's to send
    std::uint64_t offendersDisconnected = 0;
    std::uint64_t flooding = 0;          // dropped for coming past the rate
    std::uint64_t silentLetGo = 0;       // connections that never greeted
    std::uint64_t versionsRefused = 0;   // clients of another protocol version
    std::uint64_t handshakesRefused = 0; // connection requests past the cap from one address
    std::uint64_t cooledRequests = 0;    // connection requests from an offender's address, cooling down
    std::uint64_t crowdedRequests = 0;   // connection requests while every place is taken
    std::uint64_t madeWay = 0;           // connections that had not greeted, let go for a newcomer
    std::uint64_t statesRelayed = 0;
    std::uint64_t relays = 0; // gathered states sent on together
    // The states relayed by the bucket of their delay (RelayDelayBounds), and their delays added up.
    std::array<std::uint64_t, RelayDelayBounds.size() + 1> relayDelays{};
    std::uint64_t relayDelayMicroseconds = 0;
    int clients = 0; // connections, greeted or not
    int players = 0; // clients that greeted
    int rooms = 0;
};

// The room server: clients connect through its transport (ENet, Transport.h), meet in lobbies and
// rooms, and the objects they make and the states of those objects go to the other members of their
// room. Rooms are listed in a
// directory that other servers may share; a join for a room another server holds is answered with
// that server's address. One thread runs it (Service or Run); Stats may be read from any thread.
class RoomServer {
public:
    RoomServer(ServerSettings settings, RoomDirectory& directory);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Opens the socket; false and the reason when it cannot.
    bool Start(std::string& error);
    // The port listened on, once started.
    std::uint16_t Port() const;
    // The WebSocket port listened on, once started; 0 when there is none.
    std::uint16_t WebSocketPort() const;
    // "host:port" under which the directory lists this server's rooms.
    std::string Address() const;

    // One turn: sends what the last turn left, handles what arrived (waiting up to `wait` for
    // something to arrive) and sends what that queued.
    void Service(std::chrono::milliseconds wait);
    // Services until `stop` is set.
    void Run(const std::atomic<bool>& stop);

    // Closes: the server leaves the directory and takes no more joins; each player is told to go on at
    // another server of the directory (the members of a room all at the same one), or that the server
    // closes. Servicing goes on meanwhile, until Drained.
    void Drain();
    // Whether no client is connected any more.
    bool Drained() const;

    ServerStats Stats() const;

    // The message handling without the network, for driving it from one thread at a great rate (the
    // fuzz target), on a started server that is not serviced meanwhile. A connection is made as one
    // that completed its handshake but never reaches the wire, what is sent to it waiting in its queue
    // (Transport::ConnectUnwired); a message is handed over as if it had arrived on it, followed by the
    // turn's periodic work; its end is that of a client that disconnected. -1: no free place.
    int ConnectUnwired();
    void ReceiveUnwired(int connection, std::span<const std::uint8_t> message);
    void DisconnectUnwired(int connection);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A room server on a thread of its own, until it is destroyed: the server a game starts for its
// session when no other answers, and the tests' server.
class RoomServerThread {
public:
    RoomServerThread(ServerSettings settings, RoomDirectory& directory);
    ~RoomServerThread();
    RoomServerThread(const RoomServerThread&) = delete;
    RoomServerThread& operator=(const RoomServerThread&) = delete;

    // False (and the reason) when the server could not start; the thread then does not run.
    bool Start(std::string& error);
    std::uint16_t Port() const { return server_.Port(); }
    std::string Address() const { return server_.Address(); }
    ServerStats Stats() const { return server_.Stats(); }

private:
    RoomServer server_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace rw::rooms
