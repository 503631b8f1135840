#pragma once

#include "Platform/Component.h"
#include "Platform/Networking/NetworkService.h"

#include <optional>
#include <string>

namespace rw {

class GameObject;
class Text;

// Takes the player into online free ride: connects to the room service, enters the lobby "FreeRide",
// joins a random room or makes one, and once inside has the spawner create the player's networked
// car. When the server cannot be reached, or the connection is lost, it says so on screen, offers the
// offline free ride and tries again on its own, waiting longer after each failure; the player's car
// stays under the player meanwhile and the room is joined again (made again on the server reached)
// once a server answers. Leaving the scene leaves the room and disconnects. It answers only for a
// session it started.
class FreeRideConnector : public Component, public NetworkCallbacks {
public:
    // Connect when the component starts if not yet connected.
    bool reconnectIfFails = true;
    // Where the player reads how the connection goes: while it is made, and why it failed.
    Ref<Text> status;
    // The card the status stands on: shown while the status has something to say.
    Ref<GameObject> statusCard;
    // Shown while the player is kept out of a room by a failure: free ride offline, one tap away.
    Ref<GameObject> offlineButton;
    // The waits before another try, in seconds of frame time (they go on while the game is paused): the
    // first after a failure to connect or to make a room, doubled after each further failure up to the
    // longest. A connection lost in a room is tried again at once.
    float firstRetrySeconds = 1.0f;
    float longestRetrySeconds = 8.0f;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ExitLobby();
    void ExitRoom();
    // Free ride offline: no more tries, the city again with a car of the player's own.
    void PlayOffline();

    void OnConnectedToMaster() override;
    void OnJoinedLobby() override;
    void OnJoinRandomFailed(int returnCode, const std::string& message) override;
    void OnJoinRoomFailed(int returnCode, const std::string& message) override;
    void OnCreateRoomFailed(int returnCode, const std::string& message) override;
    // Also right after making a room.
    void OnJoinedRoom() override;
    void OnDisconnected(const std::string& cause) override;

private:
    void ConnectToRelay();
    void Show(const std::string& text);
    // Says what failed (on screen and in the log) and tries again after the current wait.
    void Failed(const std::string& what);
    void Retry();

    bool connectedWithThis = false;
    // Whether the player has driven in a room of this session, and the room's name to join again.
    bool droveOnline = false;
    std::string roomToRejoin;
    // What failed, while the game waits to try again.
    std::string failure;
    // When the next try is due (frame time), the wait after that one, and when the player was last
    // kept out of a room.
    std::optional<double> retryAt;
    double retryDelay = 0;
    std::optional<double> outSince;
};

} // namespace rw
