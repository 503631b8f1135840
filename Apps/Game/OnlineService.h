#pragma once

#include <memory>

namespace rw {

// The room service of one run, as this host reaches it, in use by NetworkService while it lives:
// natively the ENet client (OnlineSession); in a browser, where no ENet socket nor room server of the
// game's own can exist, none yet, and online play tells the player that no server answers.
class OnlineService {
public:
    virtual ~OnlineService() = default;
};

std::unique_ptr<OnlineService> OpenOnlineService();

} // namespace rw
