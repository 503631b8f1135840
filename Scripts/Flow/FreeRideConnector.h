#pragma once

#include "Platform/Component.h"
#include "Platform/Networking/NetworkService.h"

namespace rw {

// Takes the player into online free ride: connects to the room service, enters the lobby "FreeRide",
// joins a random room or makes one, and once inside has the spawner create the player's networked
// car. Leaving the scene leaves the room and disconnects. It answers only for a session it started.
class FreeRideConnector : public Component, public NetworkCallbacks {
public:
    // Connect when the component starts if not yet connected.
    bool reconnectIfFails = true;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ExitLobby();
    void ExitRoom();

    void OnConnectedToMaster() override;
    void OnJoinedLobby() override;
    void OnJoinRandomFailed(int returnCode, const std::string& message) override;
    // Also right after making a room.
    void OnJoinedRoom() override;

private:
    void ConnectToRelay();

    bool connectedWithThis = false;
};

} // namespace rw
