#pragma once

#include "Platform/Networking/NetworkService.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rw {

// A networked object as the room knows it: made by its owner from a resource template, with the
// data its owner gave it (a car's saved look).
struct NetworkedObject {
    NetworkViewId id = 0;
    int ownerActor = 0;
    std::string templateName;
    Vector3 position;
    Quaternion rotation;
    std::uint8_t group = 0;
    std::string data;
};

// What arrived from the room service since the last poll, in order.
struct NetworkEvent {
    enum class Kind {
        ConnectedToMaster,
        JoinedLobby,
        JoinRandomFailed, // code, text
        JoinRoomFailed,   // code, text: a join by name (or by name, else made)
        CreateRoomFailed, // code, text
        JoinedRoom,       // text: the room's name; members: who is in it (the local player too)
        CreatedRoom,
        RoomListUpdate, // rooms
        LeftRoom,
        LeftLobby,
        Disconnected,   // text: the cause
        PlayerEntered,  // member
        PlayerLeft,     // member (their objects are destroyed: ObjectDestroyed events follow)
        ObjectCreated,  // object (also the local player's own, confirmed by the room)
        ObjectState,    // object.id, state
        ObjectDestroyed // object.id
    };
    Kind kind;
    int code = 0;
    std::string text;
    std::vector<RoomInfo> rooms;
    std::vector<RoomMember> members;
    RoomMember member;
    NetworkedObject object;
    std::vector<std::uint8_t> state;
    double sentAt = 0; // ObjectState: the owner's clock when it sent the state, in seconds
};

// The wire under NetworkService. Requests are sent at once and answered by events; each returns
// false when it cannot be sent in the current state. Everything runs on the frame loop.
class NetworkBackend {
public:
    virtual ~NetworkBackend() = default;

    virtual ClientState State() const = 0;
    virtual int LocalActorNumber() const = 0;

    virtual bool Connect(const ServerAddress& server, const std::string& nickname) = 0;
    virtual void Disconnect() = 0;
    virtual bool JoinLobby(const Lobby& lobby) = 0;
    virtual bool LeaveLobby() = 0;
    virtual bool JoinRandomRoom() = 0;
    virtual bool CreateRoom(const std::string& name, const RoomOptions& options) = 0;
    virtual bool JoinRoom(const std::string& name) = 0;
    virtual bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options) = 0;
    virtual bool LeaveRoom(bool becomeInactive) = 0;
    virtual void SetNickName(const std::string& nickname) = 0;

    // A new object owned by the local player; the id is the backend's, unique in the room.
    virtual NetworkViewId CreateObject(const NetworkedObject& object) = 0;
    // The owner's state of one of its objects, for the other members (unreliable, latest wins).
    virtual void SendState(NetworkViewId id, const std::vector<std::uint8_t>& state) = 0;
    virtual void DestroyObject(NetworkViewId id) = 0;
    // A moment (on SendClock's clock) at which the room's members send their states, when the room
    // keeps a send clock: the owners send at it and whole send intervals from it, so that the room's
    // states travel together. nullopt: each owner keeps a clock of its own.
    virtual std::optional<double> SendPhase() const { return std::nullopt; }
    // Now on the clock of SendPhase, in seconds. A backend on a real network keeps the wall clock, so
    // that a game that runs faster than real time (headless) still sends at the room's rate.
    virtual double SendClock() const;

    // Hands over what arrived, in order.
    virtual std::vector<NetworkEvent> Poll() = 0;
};

// How the game's back end connects.
struct NetworkBackendSettings {
    // How long a connection waits for the server to answer.
    std::chrono::milliseconds connectTimeout{5000};
    // Asked once when the server does not answer at all: where to connect instead (a room server
    // started for the session), or nullopt to give up.
    std::function<std::optional<ServerAddress>(const ServerAddress& silent)> whenNoAnswer;
};

// The game's back end: the one the build chose (ROADWISE_NETWORK_BACKEND in Platform/CMakeLists.txt),
// whose source alone defines this.
std::unique_ptr<NetworkBackend> MakeNetworkBackend(NetworkBackendSettings settings);

} // namespace rw
