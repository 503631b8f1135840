#pragma once

#include "Platform/Networking/NetworkBackend.h"

#include <memory>

namespace rw {

namespace rooms {
class LocalRoomDirectory;
class RoomServerThread;
} // namespace rooms

// The game's room service for one run: the build's back end, in use by NetworkService while this lives.
// When the player configured no server and none answers on this machine, it starts a room server of
// its own on loopback for the session, so that online free ride works out of the box.
class OnlineSession {
public:
    OnlineSession();
    ~OnlineSession();
    OnlineSession(const OnlineSession&) = delete;
    OnlineSession& operator=(const OnlineSession&) = delete;

private:
    std::optional<ServerAddress> StartLocalServer(const ServerAddress& silent);

    std::unique_ptr<rooms::LocalRoomDirectory> directory_;
    std::unique_ptr<rooms::RoomServerThread> server_;
    std::unique_ptr<NetworkBackend> backend_;
};

} // namespace rw
