#include "Apps/Game/OnlineService.h"

#include "Platform/Networking/NetworkBackend.h"

namespace rw {
namespace {

// The browser's WebSocket to the room server the page names (its own host, by default): a browser can
// start no room server of its own, so when none answers, online play says so.
class WebSocketService final : public OnlineService {
public:
    WebSocketService() : backend_(MakeNetworkBackend({})) { NetworkService::Use(backend_.get()); }
    ~WebSocketService() override {
        if (NetworkService::Backend() == backend_.get()) NetworkService::Use(nullptr);
    }

private:
    std::unique_ptr<NetworkBackend> backend_;
};

} // namespace

std::unique_ptr<OnlineService> OpenOnlineService() {
    return std::make_unique<WebSocketService>();
}

} // namespace rw
