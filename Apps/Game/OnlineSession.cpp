#include "Apps/Game/OnlineSession.h"

#include "Apps/RoomServer/LocalRoomDirectory.h"
#include "Apps/RoomServer/RoomServer.h"
#include "Platform/Debug.h"
#include "Platform/Networking/NetworkSettings.h"

namespace rw {
namespace {
// This machine answers at once when a room server runs on it.
constexpr std::chrono::milliseconds LocalAnswerTime{1000};
} // namespace

OnlineSession::OnlineSession() {
    NetworkBackendSettings settings;
    if (!ConfiguredServerSetting()) {
        settings.connectTimeout = LocalAnswerTime;
        settings.whenNoAnswer = [this](const ServerAddress& silent) { return StartLocalServer(silent); };
    }
    backend_ = MakeNetworkBackend(std::move(settings));
    NetworkService::Use(backend_.get());
}

OnlineSession::~OnlineSession() {
    // Withdraws the backend only if it is still the current one, and before it is destroyed, so
    // NetworkService does not keep a dangling pointer.
    if (NetworkService::Backend() == backend_.get()) NetworkService::Use(nullptr);
    backend_.reset();
    server_.reset();
}

std::optional<ServerAddress> OnlineSession::StartLocalServer(const ServerAddress& silent) {
    // A repeated call returns the running server's address; going on would replace the directory
    // that server was built on.
    if (server_) return ServerAddress{"127.0.0.1", server_->Port()};
    directory_ = std::make_unique<rooms::LocalRoomDirectory>();
    rooms::ServerSettings settings;
    settings.bind = "127.0.0.1";
    settings.log = [](const std::string& line) { Debug::Log("Room server: " + line); };
    // The usual port, else any free one (something silent may hold it).
    for (const std::uint16_t port : {silent.port, std::uint16_t{0}}) {
        settings.port = port;
        // A server that fails to start is destroyed at the end of its pass; only a started one
        // moves into `server_`.
        auto server = std::make_unique<rooms::RoomServerThread>(settings, *directory_);
        std::string error;
        if (server->Start(error)) {
            server_ = std::move(server);
            Debug::Log("No room server answered at " + ToString(silent) +
                       "; started one for this session on 127.0.0.1:" + std::to_string(server_->Port()));
            return ServerAddress{"127.0.0.1", server_->Port()};
        }
    }
    Debug::LogError("No room server answered at " + ToString(silent) + " and none could be started");
    return std::nullopt;
}

} // namespace rw
