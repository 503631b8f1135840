#pragma once

#include "Platform/Component.h"
#include "Platform/Networking/NetworkService.h"

namespace rw {

class Text;

// Takes the player into online free ride: connects to the room service, enters the lobby "FreeRide",
// joins a random room or makes one, and once inside has the spawner create the player's networked
// car. Leaving the scene leaves the room and disconnects. When the connection fails or ends, it says
// why on screen and takes the player back to the menu. It answers only for a session it started.
class FreeRideConnector : public Component, public NetworkCallbacks {
public:
    // Connect when the component starts if not yet connected.
    bool reconnectIfFails = true;
    // Where the player reads how the connection goes: while it is made, and why it failed.
    Ref<Text> status;
    // How long the reason for a failed connection shows before the menu opens.
    float secondsToShowFailure = 3.0f;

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
    void OnDisconnected(const std::string& cause) override;

    // Back to the menu, where free ride offline waits.
    void BackToMenu();

private:
    void ConnectToRelay();
    void Show(const std::string& text);

    bool connectedWithThis = false;
};

} // namespace rw
