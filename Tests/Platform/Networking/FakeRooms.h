#pragma once

#include "Platform/Networking/NetworkBackend.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rw::test {

class FakeClient;

// A room service in memory that several fake clients in one process share: lobbies by name, rooms of
// at most their maximum of members, networked objects with owners, states relayed to the other
// members, and everything of a member that leaves or drops taken away. Answers come at the
// client's next Poll, as they would over a wire.
class FakeRooms {
public:
    struct Room {
        std::string name;
        std::string lobby;
        RoomOptions options;
        std::vector<FakeClient*> members;
        std::vector<NetworkedObject> objects;
        int nextActor = 1;
    };

    const std::vector<std::unique_ptr<Room>>& rooms() const { return rooms_; }
    const Room* Find(const std::string& name) const;

private:
    friend class FakeClient;
    Room* FindRoom(const std::string& name);
    Room& Make(std::string name, const std::string& lobby, const RoomOptions& options);
    void Enter(Room& room, FakeClient& client);
    void Leave(FakeClient& client);
    void ListChanged(const Room& room, bool removed);

    std::vector<std::unique_ptr<Room>> rooms_;
    std::vector<FakeClient*> clients_;
    int madeRooms_ = 0;
    NetworkViewId nextView_ = 0;
};

// One player's connection to the fake rooms: the backend the game's NetworkService uses, or a player
// the test drives by hand (requests, then Poll).
class FakeClient : public NetworkBackend {
public:
    explicit FakeClient(FakeRooms& rooms);
    ~FakeClient() override;

    ClientState State() const override { return state_; }
    int LocalActorNumber() const override { return actor_; }
    bool Connect(const ServerAddress& server, const std::string& nickname) override;
    void Disconnect() override;
    bool JoinLobby(const Lobby& lobby) override;
    bool LeaveLobby() override;
    bool JoinRandomRoom() override;
    bool CreateRoom(const std::string& name, const RoomOptions& options) override;
    bool JoinRoom(const std::string& name) override;
    bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options) override;
    bool LeaveRoom(bool becomeInactive) override;
    void SetNickName(const std::string& nickname) override { nickname_ = nickname; }
    NetworkViewId CreateObject(const NetworkedObject& object) override;
    void SendState(NetworkViewId id, const std::vector<std::uint8_t>& state) override;
    void DestroyObject(NetworkViewId id) override;
    std::vector<NetworkEvent> Poll() override;
    std::optional<double> SendPhase() const override { return sendPhase; }
    double SendClock() const override { return sendClock ? *sendClock : NetworkBackend::SendClock(); }

    // The room's send clock, as a test sets it, and the clock it runs on when not the game's.
    std::optional<double> sendPhase;
    std::optional<double> sendClock;

    // The connection is lost without a word: the room sees the player go.
    void Drop();
    // The connection ends from the server's side: the room sees the player go, and the player hears
    // why at the next Poll.
    void Lose(const std::string& cause);
    const std::string& nickname() const { return nickname_; }
    FakeRooms::Room* room() const { return room_; }
    // What this client has been told of the room's objects, by id (kept up by Poll).
    const std::map<NetworkViewId, NetworkedObject>& objects() const { return objects_; }
    // Every request this client made, in order ("Connect", "LeaveRoom", ...).
    const std::vector<std::string>& requests() const { return requests_; }

    // For a player the test drives: connects, enters the lobby "FreeRide", joins a random room or
    // makes one, as the game's connector does.
    void JoinFreeRide(const std::string& nickname);

private:
    friend class FakeRooms;
    void Tell(NetworkEvent event) { events_.push_back(std::move(event)); }
    bool Request(const char* name, bool allowed, std::function<void()> answer);
    bool OnMaster() const {
        return state_ == ClientState::ConnectedToMaster || state_ == ClientState::JoinedLobby;
    }
    ClientState Settled() const { return lobby_ ? ClientState::JoinedLobby : ClientState::ConnectedToMaster; }

    FakeRooms& rooms_;
    ClientState state_ = ClientState::Disconnected;
    int actor_ = 0;
    std::string nickname_;
    std::optional<std::string> lobby_;
    FakeRooms::Room* room_ = nullptr;
    std::vector<std::function<void()>> answers_;
    std::vector<NetworkEvent> events_;
    std::map<NetworkViewId, NetworkedObject> objects_;
    std::vector<std::string> requests_;
};

} // namespace rw::test
