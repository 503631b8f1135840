#pragma once

#include "Platform/Math.h"
#include "Platform/Networking/Protocol/RoomProtocol.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rw {

class GameObject;

// Where a client of the room service stands.
enum class ClientState {
    Disconnected,
    Connecting,
    ConnectedToMaster, // connected, in no lobby
    JoinedLobby,
    Joining, // a join or create is on its way
    Joined,  // inside a room
    Leaving,
    Disconnecting,
};

// A lobby: the default lobby has the empty name.
enum class LobbyKind { Default, Sql };
struct Lobby {
    std::string name;
    LobbyKind kind = LobbyKind::Default;
};

struct RoomOptions {
    bool isVisible = true;
    bool isOpen = true;
    int maxPlayers = wire::MaxFreeRidePlayers;
};

// What a room list update says about one room.
struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    bool removedFromList = false;
};

// A member of the current room; actor numbers are given by the server, unique within a room.
struct RoomMember {
    int actorNumber = 0;
    std::string nickname;
};

// Where the room service is: $ROADWISE_SERVER ("host:port") when set, else the "server" line of the
// settings file in the user's config folder, else this machine on the default port.
struct ServerAddress {
    std::string host = "127.0.0.1";
    std::uint16_t port = 7780;
};

// What a client keeps of a room, whatever its server sends: copies of the objects of at most
// MaxCopiedMembers other members, MaxCopiesPerMember each. The game's rooms hold eight players, the
// local one among them, and each drives one car; a room that holds more shows the cars of the members
// that came first.
constexpr int MaxCopiedMembers = wire::MaxFreeRidePlayers - 1;
constexpr int MaxCopiesPerMember = static_cast<int>(wire::MaxObjectsPerMember);
// Copies made a second at most (of the game's clock): a whole room's cars at once, so that a server that
// makes and takes away objects without end costs no more than that.
constexpr double CopiesMadePerSecond = MaxCopiedMembers * MaxCopiesPerMember;
// The members a room holds at most (the protocol's largest room); later ones are not taken in.
constexpr int MaxRoomMembers = wire::MaxRoomPlayers;

// The callbacks of the room service, delivered on the frame loop to every registered target.
class NetworkCallbacks {
public:
    virtual ~NetworkCallbacks() = default;
    virtual void OnConnectedToMaster() {}
    virtual void OnJoinedLobby() {}
    virtual void OnJoinRandomFailed(int /*returnCode*/, const std::string& /*message*/) {}
    // A room asked for by name could not be joined (it is gone, full or closed), or made.
    virtual void OnJoinRoomFailed(int /*returnCode*/, const std::string& /*message*/) {}
    virtual void OnCreateRoomFailed(int /*returnCode*/, const std::string& /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnCreatedRoom() {}
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*rooms*/) {}
    virtual void OnLeftRoom() {}
    virtual void OnLeftLobby() {}
    virtual void OnDisconnected(const std::string& /*cause*/) {}
    virtual void OnPlayerEnteredRoom(const RoomMember& /*member*/) {}
    virtual void OnPlayerLeftRoom(const RoomMember& /*member*/) {}
};

// The wire under the service: one implementation speaks to a room server, a test may give another.
// Every call is made on the frame loop; Poll delivers what arrived since.
class NetworkBackend;

// A networked object's identity: the view every copy of a networked object carries, made by
// NetworkService::Instantiate (the component NetworkView, Platform/Networking/NetworkView.h).
using NetworkViewId = std::uint32_t;

// The room-based networking service: a static facade over the backend in use. Requests return false
// when they cannot be sent in the current state; their outcome comes as a callback.
class NetworkService {
public:
    // The backend in use; the caller keeps it alive. nullptr: no online play (every request fails).
    static void Use(NetworkBackend* backend);
    static NetworkBackend* Backend();

    static bool IsConnected();
    static bool IsConnectedAndReady();
    static ClientState State();
    static std::string CurrentRoomName();
    static std::vector<RoomMember> CurrentRoomMembers();
    static int LocalActorNumber();

    static void SetNickName(const std::string& nickname);
    static std::string NickName();

    static ServerAddress ConfiguredServer();
    static bool ConnectUsingSettings();
    static bool JoinLobby(const Lobby& lobby = {});
    static bool JoinRandomRoom();
    // An empty name lets the server choose one.
    static bool CreateRoom(const std::string& name, const RoomOptions& options, const Lobby* lobby = nullptr);
    static bool JoinRoom(const std::string& name);
    static bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options, const Lobby& lobby);
    static bool LeaveRoom(bool becomeInactive = true);
    static bool LeaveLobby();
    static void Disconnect();

    // Creates a networked object from the resource template for every member of the room, at a place;
    // the local copy is owned by the local player. `data` travels with it to every copy (a car's
    // saved look). nullptr outside a room or for an unknown template.
    static GameObject* Instantiate(const std::string& templateName, const Vector3& position,
                                   const Quaternion& rotation, std::uint8_t group = 0,
                                   const std::string& data = {});

    static void AddCallbackTarget(NetworkCallbacks* target);
    static void RemoveCallbackTarget(NetworkCallbacks* target);
};

} // namespace rw
