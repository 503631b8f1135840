#pragma once

#include "Platform/Reflection.h"

namespace rw {

class GameObject;

// One light of a junction, run by its TrafficLightManager: its lamps, the invisible blocker that
// holds the traffic cars back in its lane while it is red, and its red-light failure zone.
struct TrafficLight {
    // Raised into the lane while red, sunk below the road while green.
    Ref<GameObject> AiCarBlocker;
    Ref<GameObject> RedLight;
    Ref<GameObject> GreenLight;
    // Optional: on while red, off while green.
    Ref<GameObject> FailedTraffic;
};

// In a scene file: {"AiCarBlocker": {"ref": ...}, "RedLight": ..., "GreenLight": ..., "FailedTraffic": ...};
// a field left out stays empty.
template <> struct FieldCodec<TrafficLight> {
    static void Read(const Json& j, TrafficLight& out, ReferenceResolver& r);
    static Json Write(const TrafficLight& light);
};

} // namespace rw
