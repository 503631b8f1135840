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

enum class DrivingStyle {
    Good = 0,     // keeps every rule the route asks for: indicators, stops, waits, detours, speeds
    Reckless = 1, // drives the same route much faster and does nothing else: no indicators, no stops
};

inline constexpr EnumName<DrivingStyle> DrivingStyleNames[] = {{DrivingStyle::Good, "Good"},
                                                               {DrivingStyle::Reckless, "Reckless"}};
template <> struct FieldCodec<DrivingStyle> : NamedEnumCodec<DrivingStyle, DrivingStyleNames> {};

// Which drivers head for a route point: a careful driver's detour (into a checkup lane, round road
// works) is a point for the good style only, the straight line it leaves one for the reckless style.
enum class RouteDrivers { Every = 0, GoodOnly = 1, RecklessOnly = 2 };

inline constexpr EnumName<RouteDrivers> RouteDriversNames[] = {{RouteDrivers::Every, "Every"},
                                                               {RouteDrivers::GoodOnly, "GoodOnly"},
                                                               {RouteDrivers::RecklessOnly, "RecklessOnly"}};
template <> struct FieldCodec<RouteDrivers> : NamedEnumCodec<RouteDrivers, RouteDriversNames> {};

// One point of a route: where to drive, how fast, and what to do there.
class RoutePoint : public Component {
public:
    float targetSpeed = 30; // km/h on the way to this point
    RouteAction action = RouteAction::None;
    float seconds = 0;
    Ref<GameObject> button;
    float radius = 4; // how close counts as reached, metres
    RouteDrivers drivers = RouteDrivers::Every;

    bool IsFor(DrivingStyle style) const;
};

// A level's route for the scripted driver: its children with a RoutePoint, in order.
class DrivingRoute : public Component {
public:
    // The points a driver of the style heads for, in order, into `points` (its storage kept).
    void Points(DrivingStyle style, std::vector<RoutePoint*>& points) const;
};

} // namespace rw
