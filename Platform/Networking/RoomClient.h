#pragma once

#include "Platform/Networking/NetworkBackend.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

namespace rw {

// One connection to a room server at a time, as a host's wire carries it (ENet natively, WebSocket in
// a browser): the room client's messages, reliable and in order, or states, where the latest wins.
class RoomLink {
public:
    virtual ~RoomLink() = default;

    // A followed redirect may itself be redirected, but not without end: the servers left behind may
    // still be saying goodbye.
    static constexpr int MaximumRedirects = 3;

    // What the connection tells, as Poll hands it over.
    class Events {
    public:
        // The server took the connection.
        virtual void Answered() = 0;
        virtual void Received(std::span<const std::uint8_t> message) = 0;
        // The connection ended, or never came about.
        virtual void Lost() = 0;
        // Whether the frame has taken in what it may: the rest waits for the next Poll.
        virtual bool Full() const = 0;

    protected:
        ~Events() = default;
    };

    // Starts a connection, which the server answers within `timeout` or it is lost; a connection
    // before it is let go first (Leave or Close). False when the address cannot be used.
    virtual bool Open(const ServerAddress& server, std::chrono::milliseconds timeout) = 0;
    virtual void Send(std::span<const std::uint8_t> message, bool reliable) = 0;
    // Ends the connection now; Leave, once what was sent has gone.
    virtual void Close() = 0;
    virtual void Leave() = 0;
    // The server greeted: it is answering, and the connection waits on it no longer.
    virtual void Greeted() = 0;
    // Whether the server took the connection.
    virtual bool Answered() const = 0;
    // Hands over what the current connection told since the last Poll.
    virtual void Poll(Events& events) = 0;
};

// The room service's client over a link: requests go out at once, Poll hands over what the room server
// said. A join the server answers with a redirect is followed to the server that holds the room without
// the game seeing it. Everything runs on the frame loop.
class RoomClient : public NetworkBackend {
public:
    using Settings = NetworkBackendSettings;

    RoomClient(Settings settings, std::unique_ptr<RoomLink> link);
    ~RoomClient() override;
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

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
