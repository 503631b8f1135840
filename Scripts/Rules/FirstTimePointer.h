#pragma once

#include "Platform/Component.h"
#include "Platform/NamedEnum.h"
#include "Platform/Reflection.h"

namespace rw {

class GameObject;
class RoutePoint;

// What a first-time pointer of a lesson points at.
enum class PointerFor { SeatBelt = 0, Indicator = 1, Gas = 2 };
inline constexpr EnumName<PointerFor> PointerForNames[] = {
    {PointerFor::SeatBelt, "SeatBelt"}, {PointerFor::Indicator, "Indicator"}, {PointerFor::Gas, "Gas"}};
template <> struct FieldCodec<PointerFor> : NamedEnumCodec<PointerFor, PointerForNames> {};

// Points the new driver at a control the first time it is needed, on the driving controls, and goes for
// good once it has been used: the seat belt until it is fastened, the gas pedal until the car drives
// off, an indicator from 35 m before the route's first turn to signal until one blinks (or the turn is
// passed). `Pointer` is the arrow and its words, shown and hidden here.
class FirstTimePointer : public Component {
public:
    PointerFor pointsAt = PointerFor::SeatBelt;
    Ref<GameObject> Pointer;

    void Start() override;
    void Update() override;

private:
    // Whether it is needed now; sets done_ once it never will be again.
    bool Needed();
    bool done_ = false;
    // The route's first point where the careful driver signals a turn, if the level has one.
    const RoutePoint* turn_ = nullptr;
};

} // namespace rw
