#include "Apps/RoomServer/LocalRoomDirectory.h"

#include <algorithm>

namespace rw::rooms {

// Expects the caller to hold mutex_. A dropped server's unlisted claims go too, which frees those
// names.
void LocalRoomDirectory::DropSilentServers() {
    const auto now = Clock::now();
    for (auto it = servers_.begin(); it != servers_.end();) {
        if (now - it->second.refreshed > serverTimeout_) {
            // Copied because erasing the node destroys the key that the room sweep still compares
            // against.
            const std::string gone = it->first;
            it = servers_.erase(it);
            std::erase_if(rooms_, [&](const auto& entry) { return entry.second.room.server == gone; });
        } else {
            ++it;
        }
    }
}

void LocalRoomDirectory::RefreshServer(const std::string& server, int load) {
    std::lock_guard lock(mutex_);
    // Stamped before the sweep, so a late server that is still registered keeps its rooms.
    servers_[server] = {Clock::now(), load};
    DropSilentServers();
}

void LocalRoomDirectory::RemoveServer(const std::string& server) {
    std::lock_guard lock(mutex_);
    servers_.erase(server);
    std::erase_if(rooms_, [&](const auto& entry) { return entry.second.room.server == server; });
}

std::vector<std::string> LocalRoomDirectory::LiveServers() {
    std::lock_guard lock(mutex_);
    DropSilentServers();
    std::vector<std::string> live;
    for (const auto& [server, state] : servers_) live.push_back(server);
    return live;
}

bool LocalRoomDirectory::ClaimName(const std::string& name, const std::string& server) {
    std::lock_guard lock(mutex_);
    DropSilentServers();
    // A repeated claim fails even for the server that already holds the name.
    if (rooms_.contains(name)) return false;
    ListedRoom claimed;
    claimed.name = name;
    claimed.server = server;
    rooms_[name] = {claimed, false};
    return true;
}

void LocalRoomDirectory::PutRoom(const ListedRoom& room) {
    std::lock_guard lock(mutex_);
    const auto it = rooms_.find(room.name);
    // Only the server that claimed the name lists the room.
    if (it == rooms_.end() || it->second.room.server != room.server) return;
    it->second = {room, true};
}

void LocalRoomDirectory::RemoveRoom(const std::string& name) {
    std::lock_guard lock(mutex_);
    rooms_.erase(name);
}

std::optional<ListedRoom> LocalRoomDirectory::FindRoom(const std::string& name) {
    std::lock_guard lock(mutex_);
    DropSilentServers();
    const auto it = rooms_.find(name);
    // The sweep only sees registered servers, so a room whose server has no entry is hidden here.
    if (it == rooms_.end() || !it->second.listed || !Live(it->second.room.server)) return std::nullopt;
    return it->second.room;
}

std::optional<ListedRoom> LocalRoomDirectory::FindRandomRoom(const std::string& lobby) {
    std::lock_guard lock(mutex_);
    DropSilentServers();
    const ListedRoom* best = nullptr;
    for (const auto& [name, entry] : rooms_) {
        const ListedRoom& r = entry.room;
        if (!entry.listed || !OpenToNewcomers(r, lobby) || !Live(r.server)) continue;
        if (!best || r.players > best->players) best = &r;
    }
    return best ? std::optional<ListedRoom>(*best) : std::nullopt;
}

std::vector<ListedRoom> LocalRoomDirectory::RoomsOf(const std::string& lobby) {
    std::lock_guard lock(mutex_);
    DropSilentServers();
    std::vector<ListedRoom> out;
    // Full and closed rooms are included, in name order.
    for (const auto& [name, entry] : rooms_)
        if (entry.listed && entry.room.lobby == lobby && entry.room.isVisible && Live(entry.room.server))
            out.push_back(entry.room);
    return out;
}

} // namespace rw::rooms
