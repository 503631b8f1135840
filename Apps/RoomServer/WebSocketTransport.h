#pragma once

#include "Apps/RoomServer/Transport.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace rw::rooms {

struct WebSocketTransportSettings {
    // The address and port to listen on (TCP); port 0 takes any free port.
    std::string bind;
    std::uint16_t port = 0;
    std::size_t maxClients = 4095;
    // A client that stops answering the transport's pings is dropped after this long.
    std::chrono::milliseconds peerTimeout{5000};
    // Connections one address may hold that have not greeted yet, those still in their HTTP handshake
    // included (see ServerSettings::halfOpenPerAddress).
    int halfOpenPerAddress = 256;
};

// The room server's transport for browsers: WebSocket (libwebsockets) on a TCP port of its own, one
// binary message per room message. A connection request is screened by the same gate as ENet's
// (ConnectionGate) when it is accepted, before any byte of it is read; a message longer than a packet
// ENet puts together is dropped as it comes. Both kinds of delivery travel on the one ordered stream
// of the connection: the reliable messages all, in order; a state is dropped when what waits for the
// socket already holds a backlog of them, so that a client that reads slowly gets fresher states
// rather than an ever longer queue of stale ones.
std::unique_ptr<Transport> MakeWebSocketTransport(WebSocketTransportSettings settings,
                                                  ConnectionEvents& events);

} // namespace rw::rooms
