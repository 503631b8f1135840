#pragma once

#include "Apps/RoomServer/RoomDirectory.h"

#include <map>
#include <mutex>

namespace rw::rooms {

// The room directory in this process's memory: one server alone, or several servers in one process
// (each on its own thread) sharing it.
class LocalRoomDirectory : public RoomDirectory {
public:
    explicit LocalRoomDirectory(std::chrono::milliseconds serverTimeout = ServerTimeout)
        : serverTimeout_(serverTimeout) {}

    void RefreshServer(const std::string& server, int load) override;
    void RemoveServer(const std::string& server) override;
    std::vector<std::string> LiveServers() override;
    bool ClaimName(const std::string& name, const std::string& server) override;
    void PutRoom(const ListedRoom& room) override;
    void RemoveRoom(const std::string& name) override;
    std::optional<ListedRoom> FindRoom(const std::string& name) override;
    std::optional<ListedRoom> FindRandomRoom(const std::string& lobby) override;
    std::vector<ListedRoom> RoomsOf(const std::string& lobby) override;

private:
    using Clock = std::chrono::steady_clock;
    struct Server {
        Clock::time_point refreshed;
        int load = 0;
    };
    struct Entry {
        ListedRoom room;
        // Claimed but not listed yet.
        bool listed = false;
    };
    // Drops the servers that stopped refreshing, with their rooms.
    void DropSilentServers();
    bool Live(const std::string& server) const { return servers_.contains(server); }

    std::chrono::milliseconds serverTimeout_;
    std::mutex mutex_;
    std::map<std::string, Server> servers_;
    std::map<std::string, Entry> rooms_;
};

} // namespace rw::rooms
