#include "Scripts/Flow/FreeRideConnector.h"

#include "Platform/Debug.h"
#include "Platform/Reflection.h"
#include "Platform/SceneLoader.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Flow/SpawnLevel.h"

namespace rw {

static const auto freeRideConnectorRegistration =
    Reflect<FreeRideConnector>("FreeRideConnector")
        .Field("reconnectIfFails", &FreeRideConnector::reconnectIfFails)
        .Field("status", &FreeRideConnector::status)
        .Field("secondsToShowFailure", &FreeRideConnector::secondsToShowFailure, FieldLimits::AtLeast(0))
        .Operation("ExitLobby", &FreeRideConnector::ExitLobby)
        .Operation("ExitRoom", &FreeRideConnector::ExitRoom)
        .Operation("BackToMenu", &FreeRideConnector::BackToMenu);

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

void FreeRideConnector::Show(const std::string& text) {
    if (status) status->text = text;
}

void FreeRideConnector::ConnectToRelay() {
    Debug::Log("Connecting To Relay Server");
    Show("Connecting to other players...");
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
    Show("");
    if (SpawnLevel::instance) SpawnLevel::instance->SpawnCar();
    Debug::Log(NetworkService::CurrentRoomName());
}

void FreeRideConnector::OnDisconnected(const std::string& cause) {
    if (!std::exchange(connectedWithThis, false)) return;
    const std::string failure = "Online play is not available: " + cause;
    Debug::Log(failure);
    Show(failure);
    Invoke("BackToMenu", secondsToShowFailure);
}

void FreeRideConnector::BackToMenu() {
    SceneLoader::Instance().LoadScene("Menu", "LoadScreen");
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
