#include "Platform/Rendering/Sky.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto skyRegistration = Reflect<Sky>("Sky")
                                        .Field("zenith", &Sky::zenith)
                                        .Field("horizon", &Sky::horizon)
                                        .Field("ground", &Sky::ground)
                                        .Field("clouds", &Sky::clouds);

} // namespace rw
