#pragma once

#include <memory>

namespace rw {

// The room service of one run, as this host reaches it, in use by NetworkService while it lives:
// natively the ENet client (OnlineSession); in a browser, where no ENet socket nor room server of the
// game's own can exist, the browser's WebSocket to the room server the page names.
class OnlineService {
public:
    virtual ~OnlineService() = default;
};

std::unique_ptr<OnlineService> OpenOnlineService();

} // namespace rw
