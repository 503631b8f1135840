#pragma once

#include "Platform/Component.h"
#include "Scripts/Rules/RuleBook.h"

#include <span>
#include <string_view>
#include <vector>

namespace rw {

class GameObject;
class VehicleController;

// A zone of a traffic rule, judging as its rule's row of the rule book says: which bodies it meets,
// what must hold of the player's car, and the steps it then takes on the rule hub, on its paired
// object and on itself. Scenes know each zone by the component name the book gives it (CheckStop,
// CrosswalkFailedDetector, ...); one zone may judge the zones of several rules, as the car's danger
// detector judges deer and rocks.
class RuleZone : public Component {
public:
    // What the zone's steps switch: the other zone of its rule, the set-up it belongs to, or its
    // popup.
    Ref<GameObject> paired;
    // What the zone's test last read from the car: km/h, or the indicator state. 0.1 before the first
    // reading (a speed zone takes the car for just rolling, an indicator zone reads it as off).
    float reading = 0.1f;

    // Judges the zone of the rule, or the zones (of several rules), of the book in use.
    void Judge(std::string_view rule, std::string_view zone);
    void Judge(std::vector<const RuleBook::Zone*> zones);
    std::span<const RuleBook::Zone* const> judged() const { return judged_; }

    // The physics reports a stay only from the step after the entry, so a zone that judges while the
    // car is inside tests on the entry too.
    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerStay(GameObject& other) override;
    // Acts for a call from the level's wiring (an event at the end of a cut-scene).
    void Act();

protected:
    // km/h, as the car reports it (never negative). Tests stand in for it at exact limits, which no
    // velocity of a body reaches.
    virtual float CarSpeed(const VehicleController& car) const;

private:
    void Meet(GameObject& other, bool entering);
    bool Holds(const RuleBook::Test& test);
    void Take(const RuleBook::Zone& zone, GameObject* other);

    std::vector<const RuleBook::Zone*> judged_;
};

} // namespace rw
