// Every message a client may send the room server: a session of three clients that connect, send and
// leave as the input says, handled by the server's own message handling (no socket in between).
//
// Input: records (Fuzz/FuzzSupport.h); the operation's low two bits pick the client (3: the first),
// its top bit ends that client's connection, else the bytes are one message from it (connecting first
// when it is not connected).
//
// Besides crashes it finds what stays behind: once every client has gone, the server holds no client
// and no room.

#include "Apps/RoomServer/RoomServer.h"
#include "Apps/RoomServer/LocalRoomDirectory.h"
#include "Fuzz/FuzzSupport.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace rw::rooms;

ServerSettings Quiet() {
    ServerSettings settings;
    settings.bind = "127.0.0.1";
    settings.port = 0;
    if (!std::getenv("ROADWISE_FUZZ_LOG")) settings.log = [](const std::string&) {};
    return settings;
}

struct Server {
    Server() {
        std::string error;
        if (!server.Start(error)) {
            std::fprintf(stderr, "the room server does not start: %s\n", error.c_str());
            std::abort();
        }
    }
    LocalRoomDirectory directory;
    RoomServer server{Quiet(), directory};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Server s;
    std::array<int, 3> connections{-1, -1, -1};
    rw::fuzz::Records records({data, size});
    std::uint8_t op = 0;
    std::span<const std::uint8_t> bytes;
    while (records.Next(op, bytes)) {
        int& connection = connections[(op & 3) % connections.size()];
        if (op & 0x80) {
            if (connection >= 0) s.server.DisconnectUnwired(connection);
            connection = -1;
            continue;
        }
        if (connection < 0) connection = s.server.ConnectUnwired();
        if (connection >= 0) s.server.ReceiveUnwired(connection, bytes);
    }
    for (const int connection : connections)
        if (connection >= 0) s.server.DisconnectUnwired(connection);
    if (const ServerStats stats = s.server.Stats(); stats.clients != 0 || stats.rooms != 0) {
        std::fprintf(stderr, "%d clients and %d rooms stay when everyone has gone\n", stats.clients,
                     stats.rooms);
        std::abort();
    }
    return 0;
}
