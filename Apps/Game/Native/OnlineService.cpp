#include "Apps/Game/OnlineService.h"

#include "Apps/Game/OnlineSession.h"

namespace rw {
namespace {

class EnetService final : public OnlineService {
    OnlineSession session_;
};

} // namespace

std::unique_ptr<OnlineService> OpenOnlineService() {
    return std::make_unique<EnetService>();
}

} // namespace rw
