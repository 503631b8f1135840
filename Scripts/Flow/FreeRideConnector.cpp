#include "Scripts/Flow/FreeRideConnector.h"

#include "Platform/Debug.h"
#include "Platform/Reflection.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Flow/SpawnLevel.h"

namespace rw {

static const auto freeRideConnectorRegistration =
    Reflect<FreeRideConnector>("FreeRideConnector")
        .Field("reconnectIfFails", &FreeRideConnector::reconnectIfFails)
        .Operation("ExitLobby", &FreeRideConnector::ExitLobby)
        .Operation("ExitRoom", &FreeRideConnector::ExitRoom);

namespace {
const Lobby FreeRideLobby{"FreeRide", LobbyKind::Sql};
} // namespace

void FreeRideConnector::OnEnable() {
    NetworkService::AddCallbackTarget(this);
}

void FreeRideConnector::OnDisable() {
    NetworkService::RemoveCallbackTarget(this);
}

void FreeRideConnector::Start() {
    if (SavedState::isMultiplayer.Get() != 1 || !reconnectIfFails) return;
    // Inside a room already (one joined elsewhere), the player leaves it for a free-ride room of this
    // scene, where the car is made.
    if (!NetworkService::IsConnectedAndReady() || NetworkService::State() == ClientState::Joined)
        ConnectToRelay();
}

void FreeRideConnector::ConnectToRelay() {
    Debug::Log("Connecting To Relay Server");
    if (NetworkService::State() == ClientState::Joined) NetworkService::LeaveRoom(true);
    connectedWithThis = true;
    NetworkService::SetNickName(SavedState::drivername.Get());
    NetworkService::ConnectUsingSettings();
}

void FreeRideConnector::OnConnectedToMaster() {
    if (!connectedWithThis) return;
    Debug::Log("Connected to server");
    Debug::Log("Entering to lobby");
    NetworkService::JoinLobby(FreeRideLobby);
}

void FreeRideConnector::OnJoinedLobby() {
    if (!connectedWithThis) return;
    Debug::Log("Entered to lobby");
    NetworkService::JoinRandomRoom();
}

void FreeRideConnector::OnJoinRandomFailed(int, const std::string&) {
    if (!connectedWithThis) return;
    // A visible, open room of eight, as rooms are made by default.
    NetworkService::CreateRoom("", RoomOptions{});
}

void FreeRideConnector::OnJoinedRoom() {
    if (!connectedWithThis) return;
    if (SpawnLevel::instance) SpawnLevel::instance->SpawnCar();
    Debug::Log(NetworkService::CurrentRoomName());
}

void FreeRideConnector::OnDestroy() {
    NetworkService::RemoveCallbackTarget(this);
    NetworkService::LeaveRoom(true);
    NetworkService::Disconnect();
    Debug::Log("disconnecting & leaving room...");
}

void FreeRideConnector::ExitLobby() {
    NetworkService::LeaveLobby();
}

void FreeRideConnector::ExitRoom() {
    NetworkService::LeaveRoom(true);
}

} // namespace rw
