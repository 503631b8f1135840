#pragma once

#include "Platform/Networking/NetworkBackend.h"

#include <memory>
#include <span>

namespace rw {

// The room service over ENet (UDP): requests go out at once, Poll services the connection and hands
// over what the room server said. A join the server answers with a redirect is followed to the server
// that holds the room without the game seeing it. Everything runs on the frame loop.
class EnetBackend : public NetworkBackend {
public:
    using Settings = NetworkBackendSettings;

    EnetBackend();
    explicit EnetBackend(Settings settings);
    ~EnetBackend() override;
    EnetBackend(const EnetBackend&) = delete;
    EnetBackend& operator=(const EnetBackend&) = delete;

    ClientState State() const override;
    int LocalActorNumber() const override;

    bool Connect(const ServerAddress& server, const std::string& nickname) override;
    void Disconnect() override;
    bool JoinLobby(const Lobby& lobby) override;
    bool LeaveLobby() override;
    bool JoinRandomRoom() override;
    bool CreateRoom(const std::string& name, const RoomOptions& options) override;
    bool JoinRoom(const std::string& name) override;
    bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options) override;
    bool LeaveRoom(bool becomeInactive) override;
    void SetNickName(const std::string& nickname) override;

    NetworkViewId CreateObject(const NetworkedObject& object) override;
    void SendState(NetworkViewId id, const std::vector<std::uint8_t>& state) override;
    void DestroyObject(NetworkViewId id) override;
    std::optional<double> SendPhase() const override;
    double SendClock() const override;

    std::vector<NetworkEvent> Poll() override;

    // The server this client is connected (or connecting) to.
    ServerAddress Server() const;

    // Takes `message` as if the server had sent it on the current connection, for playing the server
    // without one (the fuzz target): what it says comes with the next Poll.
    void ReceiveUnwired(std::span<const std::uint8_t> message);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace rw
