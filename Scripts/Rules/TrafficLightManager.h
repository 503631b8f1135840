#pragma once

#include "Platform/Component.h"
#include "Scripts/Rules/TrafficLight.h"

#include <vector>

namespace rw {

// Runs the lights of one junction: exactly one light shows green at a time, and every `waitingTime`
// seconds the next light in the list takes its turn (there is no amber phase). All lights are red
// from the start until the first switch, `delayedStartTime` seconds after the manager starts.
class TrafficLightManager : public Component {
public:
    // The light that is green.
    int currentLightsNbr = 0;
    // Seconds between two switches.
    float waitingTime = 4;
    // Seconds from the start to the first switch.
    float delayedStartTime = 4;
    // In switching order.
    std::vector<TrafficLight> TrafficLightz;

    void Start() override;
    // One switch: every light red, then the next one green, all within the same step.
    void SwitchLights();
};

} // namespace rw
