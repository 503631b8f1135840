#pragma once

#include "Platform/Component.h"
#include "Platform/NamedEnum.h"
#include "Platform/Reflection.h"

#include <vector>

namespace rw {

class GameObject;

// What the scripted driver does on reaching a route point.
enum class RouteAction {
    None = 0,
    IndicatorLeft = 1,
    IndicatorRight = 2,
    IndicatorOff = 3,
    Stop = 4,  // brake to a standstill and stay for `seconds`
    Wait = 5,  // keep rolling at the point's speed for `seconds` before heading on
    Press = 6, // press the `button` (a dashboard or screen button: lights, seat belt, ...)
};

inline constexpr EnumName<RouteAction> RouteActionNames[] = {{RouteAction::None, "None"},
                                                             {RouteAction::IndicatorLeft, "IndicatorLeft"},
                                                             {RouteAction::IndicatorRight, "IndicatorRight"},
                                                             {RouteAction::IndicatorOff, "IndicatorOff"},
                                                             {RouteAction::Stop, "Stop"},
                                                             {RouteAction::Wait, "Wait"},
                                                             {RouteAction::Press, "Press"}};
template <> struct FieldCodec<RouteAction> : NamedEnumCodec<RouteAction, RouteActionNames> {};

// One point of a route: where to drive, how fast, and what to do there.
class RoutePoint : public Component {
public:
    float targetSpeed = 30; // km/h on the way to this point
    RouteAction action = RouteAction::None;
    float seconds = 0;
    GameObject* button = nullptr;
    float radius = 4; // how close counts as reached, metres
};

// A level's route for the scripted driver: its children with a RoutePoint, in order.
class DrivingRoute : public Component {
public:
    std::vector<RoutePoint*> Points() const;
};

} // namespace rw
