#include "Platform/UI/ModalLayer.h"

#include "Platform/Engine.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto modalLayerRegistration = Reflect<ModalLayer>("ModalLayer").Field("dim", &ModalLayer::dim);

bool ModalLayer::AnyShown() {
    return !Engine::Current().EnabledComponents<ModalLayer>().empty();
}

} // namespace rw
