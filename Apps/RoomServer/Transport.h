#pragma once

#include "Apps/RoomServer/RefusalLog.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <poll.h>

namespace rw::rooms {

// A client's connection, as the transport that carries it numbers it: a small number, its place
// among the connections the transport holds at once, unique while the connection lasts (given again
// once it has ended).
using ConnectionId = std::uint32_t;

// How a message travels: reliably and in order (the room's requests and answers), or unreliably with
// the latest winning (the objects' states).
enum class Delivery : std::uint8_t { Reliable, Latest };

// What a transport tells the room server, as it comes: during Transport::TakeIn, or an unwired call.
class ConnectionEvents {
public:
    // A connection made; `address` names its far end in the log.
    virtual void Connected(ConnectionId connection, const std::string& address) = 0;
    virtual void Received(ConnectionId connection, std::span<const std::uint8_t> message) = 0;
    // The connection ended: its client left, stopped answering or was let go.
    virtual void Disconnected(ConnectionId connection) = 0;
    // The transport let a connection go whose client had not greeted (to make way for a newcomer): it
    // ends without a word.
    virtual void Dropped(ConnectionId connection) = 0;
    // The connection's client began a packet longer than the transport puts together (told once a
    // packet); what it sent of it is dropped.
    virtual void Overlong(ConnectionId connection) = 0;
    // A connection request the transport refused, or a connection it let go, for the server's counts
    // and its log: the line is made only when the log writes it.
    virtual void Refused(Refusal kind, const std::function<std::string()>& line) = 0;

protected:
    ~ConnectionEvents() = default;
};

// The wire under the room server: it listens, takes in connections and their messages a turn at a
// time and carries the server's messages to them. It defends its own places: what a flood of
// connection requests may take, and who may connect. One thread uses it.
class Transport {
public:
    virtual ~Transport() = default;

    // Starts listening; false and the reason when it cannot.
    virtual bool Start(std::string& error) = 0;
    // The port listened on, once started.
    virtual std::uint16_t Port() const = 0;

    // Begins a turn: takes in what has come, or waits up to `wait` for something to come, and hands it
    // to the events as it comes; true when it handed anything over. What is sent from then on may be
    // held back until EndTurn, to leave together.
    virtual bool TakeIn(std::chrono::milliseconds wait) = 0;
    // For a turn that waits on several transports at once: adds what ends this one's wait to `waits`;
    // true instead when it holds what it read and has not handed over yet, which no wait would see.
    virtual bool AddWaits(std::vector<pollfd>& waits) const = 0;
    // What the connections have queued leaves now rather than at the next turn (in a turn, with the
    // turn's other datagrams when it ends).
    virtual void Flush() = 0;
    virtual void EndTurn() = 0;
    // The transport's clock when it took in what it hands over now, in milliseconds (it wraps): the
    // clock of the clients' message rates.
    virtual std::uint32_t ServiceTime() const = 0;

    virtual void Send(ConnectionId to, std::span<const std::uint8_t> message, Delivery delivery) = 0;
    // One message to each of the connections.
    virtual void SendToEach(std::span<const ConnectionId> to, std::span<const std::uint8_t> message,
                            Delivery delivery) = 0;
    // The connection's client has greeted the server: it holds its place.
    virtual void Greeted(ConnectionId connection) = 0;
    // Ends the connection once what is queued for it has gone; its address may not connect again for
    // `keepOut` (none when zero).
    virtual void Disconnect(ConnectionId connection, std::chrono::milliseconds keepOut) = 0;

    // The message handling without the network, for driving it from one thread at a great rate (the
    // fuzz target), on a started transport that takes nothing in meanwhile. A connection is made as
    // one that completed its handshake but never reaches the wire, what is sent to it waiting in its
    // queue (nullopt: no place is free); a message is handed over as if it had arrived on it; its end
    // is that of a client that disconnected.
    virtual std::optional<ConnectionId> ConnectUnwired() = 0;
    virtual void ReceiveUnwired(ConnectionId connection, std::span<const std::uint8_t> message) = 0;
    virtual void DisconnectUnwired(ConnectionId connection) = 0;
};

} // namespace rw::rooms
