#pragma once

#include "Apps/RoomServer/Transport.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace rw::rooms {

struct EnetTransportSettings {
    // The address and port to listen on; port 0 takes any free port.
    std::string bind;
    std::uint16_t port = 0;
    // ENet gives one host at most 4095 connections.
    std::size_t maxClients = 4095;
    // A client that stops answering is dropped after this long.
    std::chrono::milliseconds peerTimeout{5000};
    // Connections one address may hold that have not greeted yet, handshakes under way included (see
    // ServerSettings::halfOpenPerAddress).
    int halfOpenPerAddress = 256;
};

// The room server's transport over ENet (UDP). A turn's datagrams leave together in one sendmmsg and
// are read with recvmmsg (SocketBatch). Every datagram is screened before ENet reads it: a connection
// request past the cap of those not greeted from its address goes unanswered, and so does one from
// an address kept out; when every place is taken, the oldest connection that has not greeted, of the
// addresses that hold the most such, makes way for a request from an address that holds less than
// half as many; a fragment of a packet longer than ENet puts together is dropped.
std::unique_ptr<Transport> MakeEnetTransport(EnetTransportSettings settings, ConnectionEvents& events);

} // namespace rw::rooms
