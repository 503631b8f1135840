#include "Scripts/Flow/FreeRideConnector.h"

#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/SceneLoader.h"
#include "Platform/Time.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Flow/SpawnLevel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rw {

static const auto freeRideConnectorRegistration =
    Reflect<FreeRideConnector>("FreeRideConnector")
        .Field("reconnectIfFails", &FreeRideConnector::reconnectIfFails)
        .Field("status", &FreeRideConnector::status)
        .Field("statusCard", &FreeRideConnector::statusCard)
        .Field("offlineButton", &FreeRideConnector::offlineButton)
        .Field("firstRetrySeconds", &FreeRideConnector::firstRetrySeconds, FieldLimits::AtLeast(0))
        .Field("longestRetrySeconds", &FreeRideConnector::longestRetrySeconds, FieldLimits::AtLeast(0))
        .Operation("ExitLobby", &FreeRideConnector::ExitLobby)
        .Operation("ExitRoom", &FreeRideConnector::ExitRoom)
        .Operation("PlayOffline", &FreeRideConnector::PlayOffline);

namespace {
const Lobby FreeRideLobby{"FreeRide", LobbyKind::Sql};

std::string Seconds(double seconds) {
    const long whole = std::lround(std::ceil(seconds));
    return std::to_string(whole) + (whole == 1 ? " second" : " seconds");
}
} // namespace

void FreeRideConnector::OnEnable() {
    NetworkService::AddCallbackTarget(this);
}

void FreeRideConnector::OnDisable() {
    NetworkService::RemoveCallbackTarget(this);
}

void FreeRideConnector::Start() {
    retryDelay = firstRetrySeconds;
    if (SavedState::isMultiplayer.Get() != 1 || !reconnectIfFails) return;
    // Inside a room already (one joined elsewhere), the player leaves it for a free-ride room of this
    // scene, where the car is made.
    if (!NetworkService::IsConnectedAndReady() || NetworkService::State() == ClientState::Joined)
        ConnectToRelay();
}

void FreeRideConnector::Update() {
    if (retryAt && Time::unscaledTime() >= *retryAt) {
        retryAt.reset();
        Retry();
    }
}

void FreeRideConnector::Show(const std::string& text) {
    if (status) status->text = text;
    if (statusCard) statusCard->SetActive(!text.empty());
}

void FreeRideConnector::ConnectToRelay() {
    Debug::Log("Connecting To Relay Server");
    if (!outSince) Show("Connecting to other players...");
    if (NetworkService::State() == ClientState::Joined) NetworkService::LeaveRoom(true);
    connectedWithThis = true;
    NetworkService::SetNickName(SavedState::drivername.Get());
    // A game with no room service (a build without one) is told so, as a server that cannot be reached.
    if (!NetworkService::ConnectUsingSettings() && !NetworkService::Backend())
        Failed("Cannot reach the server: this game has no room service");
}

void FreeRideConnector::Retry() {
    // The wait is over: the word on screen says so.
    if (!failure.empty()) Show(std::exchange(failure, {}) + ". Connecting again...");
    switch (NetworkService::State()) {
    case ClientState::Disconnected:
        ConnectToRelay();
        break;
    case ClientState::ConnectedToMaster:
        NetworkService::JoinLobby(FreeRideLobby);
        break;
    case ClientState::JoinedLobby:
        NetworkService::JoinRandomRoom();
        break;
    default:
        break;
    }
}

void FreeRideConnector::Failed(const std::string& what) {
    const double wait = retryDelay;
    retryDelay = std::max<double>(firstRetrySeconds, std::min<double>(wait * 2, longestRetrySeconds));
    retryAt = Time::unscaledTime() + wait;
    if (!outSince) outSince = Time::unscaledTime();
    const std::string text = wait > 0 ? what + ". Trying again in " + Seconds(wait) + "." : what + ".";
    failure = wait > 0 ? what : std::string();
    Debug::LogWarning(text);
    Show(text);
    if (offlineButton) offlineButton->SetActive(true);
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
    // Back after a lost connection, the players of the room meet again in a room of its name.
    if (!roomToRejoin.empty())
        NetworkService::JoinOrCreateRoom(roomToRejoin, RoomOptions{}, FreeRideLobby);
    else
        NetworkService::JoinRandomRoom();
}

// Finding no room to join is an ordinary outcome: the player makes one, and the chain goes on in
// OnJoinedRoom as if a room had been found.
void FreeRideConnector::OnJoinRandomFailed(int, const std::string&) {
    if (!connectedWithThis) return;
    // A visible, open room of eight, as rooms are made by default.
    NetworkService::CreateRoom("", RoomOptions{});
}

void FreeRideConnector::OnJoinRoomFailed(int, const std::string&) {
    if (!connectedWithThis) return;
    // The room is full or closed now: any other will do.
    roomToRejoin.clear();
    NetworkService::JoinRandomRoom();
}

void FreeRideConnector::OnCreateRoomFailed(int, const std::string& message) {
    if (!connectedWithThis) return;
    Failed("Cannot make a room: " + message);
}

void FreeRideConnector::OnJoinedRoom() {
    if (!connectedWithThis) return;
    Show("");
    if (offlineButton) offlineButton->SetActive(false);
    retryAt.reset();
    // A connection lost from here on is tried again at once.
    retryDelay = 0;
    roomToRejoin = NetworkService::CurrentRoomName();
    if (outSince)
        Debug::Log("In room " + roomToRejoin + ", " + Seconds(Time::unscaledTime() - *outSince) +
                   " after the connection failed");
    outSince.reset();
    droveOnline = true;
    if (SpawnLevel::instance) SpawnLevel::instance->SpawnCar();
    Debug::Log(roomToRejoin);
}

void FreeRideConnector::OnDisconnected(const std::string& cause) {
    if (!connectedWithThis) return;
    Failed((droveOnline ? "Connection lost, reconnecting: " : "Cannot reach the server: ") + cause);
}

void FreeRideConnector::PlayOffline() {
    connectedWithThis = false;
    retryAt.reset();
    NetworkService::Disconnect();
    SavedState::isMultiplayer.Set(0);
    SceneLoader::Instance().LoadScene("GameScene", "LoadScreen");
}

void FreeRideConnector::OnDestroy() {
    // Unregistered first, so that leaving and disconnecting below send no callbacks to a component
    // being destroyed.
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
