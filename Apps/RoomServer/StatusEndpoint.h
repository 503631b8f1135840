#pragma once

// The room server's status over HTTP, for the host's monitoring: /health and /metrics.

#include "Apps/RoomServer/RoomServer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rw::rooms {

// An HTTP server on a thread of its own. GET /health answers 200 "ok" while `serving` says so, else
// 503 "not serving"; GET /metrics answers the server's figures in the Prometheus text format
// (ServerMetrics.h). It reads the server only through `stats`, which may be called from any thread.
class StatusEndpoint {
public:
    struct Sources {
        std::function<ServerStats()> stats;
        std::function<bool()> serving;
    };
    StatusEndpoint(std::string bind, std::uint16_t port, Sources sources);
    // Stops answering and waits for its thread.
    ~StatusEndpoint();
    StatusEndpoint(const StatusEndpoint&) = delete;
    StatusEndpoint& operator=(const StatusEndpoint&) = delete;

    // Listens (port 0: on any free port); false and the reason when it cannot.
    bool Start(std::string& error);
    std::uint16_t Port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace rw::rooms
