#pragma once

#include "Platform/Component.h"
#include "Platform/Networking/NetworkService.h"

#include <map>
#include <string>

namespace rw {

class GameObject;
class InputField;
class RoomListEntry;
class Text;

// Manual online play for menu controls: connect, make a room, join one picked from the list, leave;
// keeps the rooms the service lists. One browser lives through every scene. It enters a lobby and asks
// for a car only in a session it connected itself, never in the free-ride connector's.
class RoomBrowser : public Component, public NetworkCallbacks {
public:
    static inline RoomBrowser* Instance = nullptr;

    std::string gameplaySceneName = "Gameplay Scene Name";
    Ref<InputField> nickPanel;
    Ref<GameObject> browseRoomsPanel;
    Ref<GameObject> roomsContent;
    Ref<GameObject> chatLinesPanel;
    Ref<GameObject> chatLinesContent;
    Ref<GameObject> noRoomsYet;
    Ref<GameObject> createRoomButton;
    Ref<GameObject> exitRoomButton;
    Ref<Text> status;
    Ref<Text> totalOnlinePlayers;
    Ref<Text> totalRooms;
    Ref<Text> region;
    Ref<Text> informer;
    // Templates of a room row (RoomListEntry) and of a chat line (ChatLine).
    std::string roomPrefab;
    std::string chatLinePrefab;
    std::map<std::string, RoomInfo> cachedRoomList;
    std::map<std::string, Ref<GameObject>> roomListEntries;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Connect();
    void CreateRoom();
    void JoinSelectedRoom(RoomListEntry* entry);
    void ExitRoom();
    void ExitLobby();
    void UpdateCachedRoomList(const std::vector<RoomInfo>& rooms);

    void OnConnectedToMaster() override;
    void OnJoinedLobby() override;
    void OnJoinedRoom() override;
    void OnCreatedRoom() override;
    void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override;
    void OnLeftRoom() override;
    void OnLeftLobby() override;
    void OnDisconnected(const std::string& cause) override;

private:
    void ConnectToServer();

    bool connectedWithThis_ = false;
};

} // namespace rw
