/*
 * Fills one row of the room list and, when its control is used, hands the row itself to the live
 * RoomBrowser instance, which does the joining.
 */
#include "Scripts/Flow/RoomListEntry.h"

#include "Platform/Reflection.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/RoomBrowser.h"

namespace rw {

static const auto roomListEntryRegistration = Reflect<RoomListEntry>("RoomListEntry")
                                                  .Field("roomNameString", &RoomListEntry::roomNameString)
                                                  .Field("roomName", &RoomListEntry::roomName)
                                                  .Field("maxPlayers", &RoomListEntry::maxPlayers)
                                                  .Operation("Check", &RoomListEntry::Check)
                                                  .Operation("JoinRoom", &RoomListEntry::JoinRoom);

void RoomListEntry::Check(std::string room, std::string players) {
    // A copy, since the next line may move the string away; the name is kept even when the row has
    // no label.
    roomNameString = room;
    if (roomName) roomName->text = std::move(room);
    if (maxPlayers) maxPlayers->text = std::move(players);
}

void RoomListEntry::JoinRoom() {
    // With no browser alive the request is dropped.
    if (RoomBrowser::Instance) RoomBrowser::Instance->JoinSelectedRoom(this);
}

} // namespace rw
