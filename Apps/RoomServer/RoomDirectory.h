#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace rw::rooms {

// A room as the directory lists it: where it is held and how full it is.
struct ListedRoom {
    std::string name;
    std::string lobby;  // "" for the default lobby
    std::string server; // "host:port" of the room server that holds it
    int players = 0;
    int maxPlayers = 8;
    bool isOpen = true;
    bool isVisible = true;
};

// Whether a player looking for any room of the lobby may be sent into this one.
inline bool OpenToNewcomers(const ListedRoom& room, const std::string& lobby) {
    return room.lobby == lobby && room.isOpen && room.isVisible && room.players < room.maxPlayers;
}

// The rooms of every room server that shares the directory. One server alone keeps it in its own
// memory; several servers share one through Redis, each registering itself and its rooms, so that a
// join on any server finds a room held by another (the client is sent there) and room names stay
// unique across all of them. A server that stops refreshing its entry is dropped, with its rooms,
// after `ServerTimeout`: soon enough that newcomers are no longer sent to a server that died.
class RoomDirectory {
public:
    static constexpr std::chrono::seconds ServerTimeout{2};

    virtual ~RoomDirectory() = default;

    // Registers (or refreshes) a server and its load (members connected); call at least every
    // ServerTimeout / 2.
    virtual void RefreshServer(const std::string& server, int load) = 0;
    // Removes a server and every room it holds (its clean shutdown).
    virtual void RemoveServer(const std::string& server) = 0;
    // The servers that share the directory and are live ("host:port" each).
    virtual std::vector<std::string> LiveServers() = 0;

    // Takes a room name for a server: false when any server already holds a room of that name.
    virtual bool ClaimName(const std::string& name, const std::string& server) = 0;
    // Lists or updates a room whose name its server has claimed.
    virtual void PutRoom(const ListedRoom& room) = 0;
    // Gives the name up again.
    virtual void RemoveRoom(const std::string& name) = 0;

    virtual std::optional<ListedRoom> FindRoom(const std::string& name) = 0;
    // A room of the lobby that is open, visible and not full, on a live server; the fullest first,
    // so that players fill rooms before new ones are made.
    virtual std::optional<ListedRoom> FindRandomRoom(const std::string& lobby) = 0;
    // The visible rooms of a lobby, on live servers.
    virtual std::vector<ListedRoom> RoomsOf(const std::string& lobby) = 0;
};

} // namespace rw::rooms
