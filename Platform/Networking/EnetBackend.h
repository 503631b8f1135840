#pragma once

#include "Platform/Networking/RoomClient.h"

namespace rw {

// The room service over ENet (UDP), the native game's.
class EnetBackend : public RoomClient {
public:
    EnetBackend();
    explicit EnetBackend(Settings settings);
};

} // namespace rw
