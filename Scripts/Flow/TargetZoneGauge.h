#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;
class Text;

// How far the player's car is from the zone it must stop in (the braking and parking modes): a bar
// whose marker climbs to the zone's band at its top as the car closes in, and the metres left, or
// "IN THE ZONE" once the car's middle is inside it.
class TargetZoneGauge : public Component {
public:
    // The marker (a UiRect placed along the bar) and the words beside the bar.
    Ref<GameObject> Marker;
    Ref<Text> Distance;
    // The band of the zone at the bar's top (a UiRect as high as the zone's length is on the bar).
    Ref<GameObject> Zone;
    // Metres the bar spans below the zone.
    float metresShown = 60;

    void Update() override;
};

} // namespace rw
