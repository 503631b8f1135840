#include "Apps/Game/OnlineService.h"

namespace rw {

std::unique_ptr<OnlineService> OpenOnlineService() {
    return std::make_unique<OnlineService>();
}

} // namespace rw
