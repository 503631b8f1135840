#include "Scripts/Rules/RuleZone.h"

#include "Platform/ContentError.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Rules/MobileControls.h"
#include "Scripts/Rules/Warnings.h"

#include <utility>

namespace rw {

static const auto ruleZoneRegistration =
    Reflect<RuleZone>("RuleZone").Field("paired", &RuleZone::paired).Field("reading", &RuleZone::reading);

// Scenes know the zones by the names the rule book in use gives them.
static const bool ruleZoneNamesRegistration = [] {
    TypeRegistry::Instance().AddDataTypes(
        [](std::string_view name) { return RuleBook::Current().ZoneComponent(name); });
    return true;
}();

void RuleZone::Judge(std::string_view rule, std::string_view zone) {
    const RuleBook::Zone* judged = RuleBook::Current().FindZone(rule, zone);
    if (!judged)
        throw ContentError("the rule book has no zone \"" + std::string(zone) + "\" of a rule \"" +
                           std::string(rule) + "\"");
    Judge(std::vector{judged});
}

void RuleZone::Judge(std::vector<const RuleBook::Zone*> zones) {
    judged_ = std::move(zones);
}

void RuleZone::OnTriggerEnter(GameObject& other) {
    Meet(other, true);
}

void RuleZone::OnTriggerStay(GameObject& other) {
    Meet(other, false);
}

void RuleZone::Act() {
    for (const RuleBook::Zone* zone : judged_)
        if (zone->when == RuleBook::When::Called) Take(*zone, nullptr);
}

float RuleZone::CarSpeed(const VehicleController& car) const {
    return car.speed();
}

void RuleZone::Meet(GameObject& other, bool entering) {
    for (const RuleBook::Zone* zone : judged_) {
        if (zone->when == RuleBook::When::Called || (!entering && zone->when != RuleBook::When::Inside))
            continue;
        if (!other.CompareTag(zone->meets) || !Holds(zone->test)) continue;
        Take(*zone, &other);
    }
}

// Reads what the test reads into `reading`; a car or controls that are not there hold nothing.
bool RuleZone::Holds(const RuleBook::Test& test) {
    switch (test.reads) {
    case RuleBook::Reading::None:
        return true;
    case RuleBook::Reading::Speed:
    case RuleBook::Reading::Indicators: {
        const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
        if (!car) return false;
        reading =
            test.reads == RuleBook::Reading::Speed ? CarSpeed(*car) : static_cast<float>(car->indicatorsOn);
        break;
    }
    case RuleBook::Reading::LightsSwitchedOn: {
        const MobileControls* controls = MobileControls::instance;
        if (!controls) return false;
        return controls->LightsOn == (test.value != 0);
    }
    }
    return test.below ? reading < test.value : reading == test.value;
}

void RuleZone::Take(const RuleBook::Zone& zone, GameObject* other) {
    using Step = RuleBook::Step;
    for (const Step step : zone.steps) {
        switch (step) {
        case Step::PairedOff:
        case Step::PairedOn:
            if (!paired) return;
            paired->SetActive(step == Step::PairedOn);
            break;
        case Step::PairedOffIfSet:
            if (paired) paired->SetActive(false);
            break;
        case Step::SelfOff:
            gameObject().SetActive(false);
            break;
        case Step::DestroyOther:
            if (other) GameObject::Destroy(other);
            break;
        case Step::Count:
        case Step::CountOnce:
        case Step::Popup:
        case Step::FailOnce: {
            Warnings* hub = Warnings::instance;
            if (!hub) return;
            hub->Take(step, zone.rule, zone.verdict);
            break;
        }
        }
    }
}

} // namespace rw
