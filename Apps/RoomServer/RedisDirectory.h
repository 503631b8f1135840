#pragma once

#include "Apps/RoomServer/RoomDirectory.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace rw::rooms {

// Where a Redis server listens.
struct RedisAddress {
    std::string host;
    int port = 6379;

    std::string Url() const;
};

// Reads "redis://HOST:PORT" (the port may be left out for Redis's own 6379; an IPv6 host goes in
// brackets). Anything else throws std::invalid_argument with a message that names the text and the
// form expected.
RedisAddress ParseRedisUrl(std::string_view url);

// The room directory in a Redis shared by every room server that points at it. Each server's entry
// is a key that Redis expires `serverTimeout` after its last refresh; rooms live in hashes listed per
// lobby, and every change is one script, so two servers never both take a name. A server whose entry
// has expired is left out of every answer at once, and the next refresh of any server removes its
// rooms for good.
//
// A Redis that cannot be reached when the directory is made throws std::runtime_error. Later
// outages are logged once; meanwhile the directory answers from what this server holds (its own rooms
// are found, joined and listed, names are claimed against them, the servers are those Redis last
// named), and the connection is made again on a later call. A server's rooms that Redis has lost (a restart
// without its data, or a server silent for too long and dropped) are listed again by its next refresh
// once it answers. One directory is one connection, for one thread; each server makes its own.
class RedisDirectory final : public RoomDirectory {
public:
    // Takes the directory's log lines; without one they go to standard error.
    using LogLine = std::function<void(const std::string&)>;

    explicit RedisDirectory(RedisAddress address,
                            std::chrono::milliseconds serverTimeout = RoomDirectory::ServerTimeout,
                            LogLine log = {});
    ~RedisDirectory() override;
    RedisDirectory(const RedisDirectory&) = delete;
    RedisDirectory& operator=(const RedisDirectory&) = delete;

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
    struct Connection;
    // Whether Redis is out of reach now (not merely refusing a request).
    bool OutOfReach() const;
    std::unique_ptr<Connection> connection_;
    std::chrono::milliseconds serverTimeout_;
    // The rooms listed through this directory, to list again when Redis has lost them.
    std::map<std::string, ListedRoom> listed_;
    std::vector<std::string> liveServers_;
};

} // namespace rw::rooms
