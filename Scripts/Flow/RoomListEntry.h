#pragma once

#include "Platform/Component.h"

#include <string>

namespace rw {

class Text;

// One row of the room browser's list: a room's name and its most players; the row's control joins it.
class RoomListEntry : public Component {
public:
    std::string roomNameString;
    Ref<Text> roomName;
    Ref<Text> maxPlayers;

    void Check(std::string room, std::string players);
    void JoinRoom();
};

} // namespace rw
