#include "Scripts/Flow/RoomBrowser.h"

#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Random.h"
#include "Platform/Reflection.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/RoomListEntry.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Flow/SpawnLevel.h"

namespace rw {

static const auto roomBrowserRegistration = Reflect<RoomBrowser>("RoomBrowser")
                                                .Field("gameplaySceneName", &RoomBrowser::gameplaySceneName)
                                                .Field("nickPanel", &RoomBrowser::nickPanel)
                                                .Field("browseRoomsPanel", &RoomBrowser::browseRoomsPanel)
                                                .Field("roomsContent", &RoomBrowser::roomsContent)
                                                .Field("chatLinesPanel", &RoomBrowser::chatLinesPanel)
                                                .Field("chatLinesContent", &RoomBrowser::chatLinesContent)
                                                .Field("noRoomsYet", &RoomBrowser::noRoomsYet)
                                                .Field("createRoomButton", &RoomBrowser::createRoomButton)
                                                .Field("exitRoomButton", &RoomBrowser::exitRoomButton)
                                                .Field("status", &RoomBrowser::status)
                                                .Field("totalOnlinePlayers", &RoomBrowser::totalOnlinePlayers)
                                                .Field("totalRooms", &RoomBrowser::totalRooms)
                                                .Field("region", &RoomBrowser::region)
                                                .Field("informer", &RoomBrowser::informer)
                                                .Field("roomPrefab", &RoomBrowser::roomPrefab)
                                                .Field("chatLinePrefab", &RoomBrowser::chatLinePrefab)
                                                .Operation("Connect", &RoomBrowser::Connect)
                                                .Operation("CreateRoom", &RoomBrowser::CreateRoom)
                                                .Operation("JoinSelectedRoom", &RoomBrowser::JoinSelectedRoom)
                                                .Operation("ExitRoom", &RoomBrowser::ExitRoom)
                                                .Operation("ExitLobby", &RoomBrowser::ExitLobby);

void RoomBrowser::Awake() {
    // The first browser stays. A later one, such as the copy in a menu scene that is loaded again,
    // destroys its own object and returns before it can replace Instance.
    if (Instance && Instance != this) {
        GameObject::Destroy(&gameObject());
        return;
    }
    Instance = this;
    // The root is kept rather than this object, because an object survives a scene change only
    // together with its parents.
    GameObject::DontDestroyOnLoad(&transform().root().gameObject());
}

void RoomBrowser::OnEnable() {
    NetworkService::AddCallbackTarget(this);
}

void RoomBrowser::OnDisable() {
    NetworkService::RemoveCallbackTarget(this);
}

void RoomBrowser::OnDestroy() {
    // Instance is compared before it is cleared, so a duplicate being destroyed doesn't unregister
    // the browser that stays.
    NetworkService::RemoveCallbackTarget(this);
    if (Instance == this) Instance = nullptr;
}

void RoomBrowser::Start() {
    cachedRoomList.clear();
    roomListEntries.clear();
    if (status) status->text = "Ready to connect";
    if (nickPanel) nickPanel->SetText("New Player " + std::to_string(Random::Range(0, 99999)));
}

// With a connection already open nothing happens, and connectedWithThis_ keeps its value: a
// connection made elsewhere is not taken over.
void RoomBrowser::Connect() {
    if (NetworkService::IsConnected()) return;
    ConnectToServer();
}

void RoomBrowser::ConnectToServer() {
    Debug::Log("Connecting To Relay Server");
    connectedWithThis_ = true;
    NetworkService::SetNickName(SavedState::drivername.Get());
    NetworkService::ConnectUsingSettings();
}

void RoomBrowser::OnConnectedToMaster() {
    if (!connectedWithThis_) return;
    Debug::Log("Connected to server");
    Debug::Log("Entering to lobby");
    NetworkService::JoinLobby();
}

void RoomBrowser::OnJoinedLobby() {
    Debug::Log("Entered to lobby");
}

// The name carries a random number, such as "New Room 412". If a room of that name already exists,
// the player joins it instead of getting an error.
void RoomBrowser::CreateRoom() {
    // A visible, open room of eight, as rooms are made by default.
    NetworkService::JoinOrCreateRoom("New Room " + std::to_string(Random::Range(0, 999)), RoomOptions{},
                                     Lobby{});
}

void RoomBrowser::JoinSelectedRoom(RoomListEntry* entry) {
    if (!entry || !entry->roomName) return;
    // The label's text serves as the room's identifier, so it must hold the exact room name
    // without any decoration.
    NetworkService::JoinRoom(entry->roomName->text);
}

void RoomBrowser::OnJoinedRoom() {
    if (!connectedWithThis_) return;
    Debug::Log("Joined room");
    // Joining a room on a connection this browser didn't open never gets this far, and without a
    // SpawnLevel in the scene no car is spawned.
    if (SpawnLevel::instance) SpawnLevel::instance->SpawnCar();
}

// Only logs, since the car is spawned from OnJoinedRoom.
void RoomBrowser::OnCreatedRoom() {
    Debug::Log("Created room");
}

void RoomBrowser::OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {
    UpdateCachedRoomList(rooms);
}

// Treats the list as a set of changes: rooms it doesn't mention stay cached. With A and B cached,
// an update holding only a closed B leaves A. A room that is closed, hidden or removed is dropped,
// and dropping one that was never cached does nothing.
void RoomBrowser::UpdateCachedRoomList(const std::vector<RoomInfo>& rooms) {
    for (const RoomInfo& room : rooms) {
        if (room.isOpen && room.isVisible && !room.removedFromList)
            cachedRoomList[room.name] = room;
        else
            cachedRoomList.erase(room.name);
    }
}

void RoomBrowser::ExitRoom() {
    NetworkService::LeaveRoom(true);
}

void RoomBrowser::OnLeftRoom() {
    Debug::Log("Exited room");
}

void RoomBrowser::ExitLobby() {
    NetworkService::LeaveLobby();
}

void RoomBrowser::OnLeftLobby() {
    Debug::Log("Exited to lobby");
}

void RoomBrowser::OnDisconnected(const std::string&) {
    // Reset so that a later connection opened elsewhere isn't mistaken for this browser's. The
    // next ConnectToServer sets it again.
    connectedWithThis_ = false;
    Debug::Log("Disconnected");
}

} // namespace rw
