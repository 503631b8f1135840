#include "Scripts/Rules/MobileControls.h"
#include "Scripts/Rules/TriggerShowDetector.h"
#include "Scripts/Rules/TriggerSignPopup.h"
#include "Tests/Scripts/Rules/RuleZoneSupport.h"

#include <cmath>
#include <functional>
#include <string>

using namespace rw;
using namespace rw::test;

namespace {

// A check zone and the failure zone behind it, wired to each other.
struct ZonePair {
    RuleZone* check = nullptr;
    RuleZone* failure = nullptr;
};

enum class Rule { SignalLeft, SignalRight, Stop, SlowDown };

ZonePair MakePair(const char* check, const char* failure, const Json& fields = Json::object()) {
    RuleZone& checkZone = MakeZone("CheckZone", check, fields);
    RuleZone& failureZone = MakeZone("FailureZone", failure, fields);
    checkZone.paired = &failureZone.gameObject();
    failureZone.paired = &checkZone.gameObject();
    return {&checkZone, &failureZone};
}

ZonePair MakeRule(Rule rule) {
    switch (rule) {
    case Rule::SignalLeft:
    case Rule::SignalRight:
        return MakePair("CheckSignal", "FailedSignal", {{"signalLeft", rule == Rule::SignalLeft}});
    case Rule::Stop:
        return MakePair("CheckStop", "StopSignFail");
    case Rule::SlowDown:
        return MakePair("CheckSlowDown", "SlowDownFailed");
    }
    return {};
}

struct RuleCase {
    const char* name;
    Rule rule;
    // Puts the car in a state that keeps the rule, or one that breaks it.
    std::function<void(RuleZoneWorld&)> keep;
    std::function<void(RuleZoneWorld&)> dontKeep;
    // The rule whose popups the hub shows.
    const char* popups;
};

const RuleCase RuleCases[] = {
    {"SignalLeft", Rule::SignalLeft,
     [](RuleZoneWorld& w) { w.controller->indicatorsOn = IndicatorsOn::Left; },
     [](RuleZoneWorld& w) { w.controller->indicatorsOn = IndicatorsOn::Right; }, "signalLeft"},
    {"SignalRight", Rule::SignalRight,
     [](RuleZoneWorld& w) { w.controller->indicatorsOn = IndicatorsOn::Right; },
     [](RuleZoneWorld& w) { w.controller->indicatorsOn = IndicatorsOn::All; }, "signalRight"},
    {"Stop", Rule::Stop, [](RuleZoneWorld& w) { w.SetSpeed(0); }, [](RuleZoneWorld& w) { w.SetSpeed(20); },
     "stop"},
    {"SlowDown", Rule::SlowDown, [](RuleZoneWorld& w) { w.SetSpeed(25); },
     [](RuleZoneWorld& w) { w.SetSpeed(60); }, "slowdown"},
};

// The base fixture takes no parameter, so the parameter interface is mixed in here.
struct RuleZonesPair : RuleZoneWorld, ::testing::WithParamInterface<RuleCase> {};

TEST_P(RuleZonesPair, KeptInTheCheckZoneSwitchesTheFailureZoneOffAndShowsThePassPopup) {
    const RuleCase& c = GetParam();
    const ZonePair zones = MakeRule(c.rule);
    c.keep(*this);
    Enter(*zones.check, *car); // the entry step already tests
    EXPECT_FALSE(zones.failure->gameObject().activeSelf());
    EXPECT_TRUE(hub->Popup(c.popups, Verdict::Pass)->activeSelf());
    StepInside(*zones.check);
    c.dontKeep(*this);
    Enter(*zones.failure, *car); // switched off: driving on counts nothing
    EXPECT_EQ(hub->warningsNbr, 0);
    EXPECT_FALSE(hub->Popup(c.popups, Verdict::Failure)->activeSelf());
    EXPECT_TRUE(zones.check->gameObject().activeSelf());
}

TEST_P(RuleZonesPair, BrokenUntilTheFailureZoneCountsOnceAndSwitchesBothZonesOff) {
    const RuleCase& c = GetParam();
    const ZonePair zones = MakeRule(c.rule);
    c.dontKeep(*this);
    Enter(*zones.check, *car);
    for (int step = 0; step < 50; ++step) StepInside(*zones.check);
    EXPECT_FALSE(hub->Popup(c.popups, Verdict::Pass)->activeSelf());
    Enter(*zones.failure, *car);
    EXPECT_EQ(hub->warningsNbr, 1);
    EXPECT_TRUE(hub->Popup(c.popups, Verdict::Failure)->activeSelf());
    EXPECT_FALSE(zones.failure->gameObject().activeSelf());
    EXPECT_FALSE(zones.check->gameObject().activeSelf());
    // Keeping the rule now is too late: the check zone is off.
    c.keep(*this);
    Stay(*zones.check, *car);
    EXPECT_FALSE(hub->Popup(c.popups, Verdict::Pass)->activeSelf());
    StepFor(world.engine, 3.05);
    EXPECT_FALSE(hub->Popup(c.popups, Verdict::Failure)->activeSelf());
}

TEST_P(RuleZonesPair, OnlyThePlayersCarIsJudged) {
    const RuleCase& c = GetParam();
    const ZonePair zones = MakeRule(c.rule);
    c.keep(*this);
    GameObject& traffic = GameObject::Create("Traffic");
    traffic.tag = "Car";
    Enter(*zones.check, traffic);
    Stay(*zones.check, traffic);
    Enter(*zones.failure, traffic);
    EXPECT_TRUE(zones.failure->gameObject().activeSelf());
    EXPECT_TRUE(zones.check->gameObject().activeSelf());
    EXPECT_FALSE(hub->Popup(c.popups, Verdict::Pass)->activeSelf());
    EXPECT_EQ(hub->warningsNbr, 0);
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(RuleZones, RuleZonesPair, ::testing::ValuesIn(RuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One step in the check zone in a given state: passes or not.
struct ThresholdCase {
    const char* name;
    Rule rule;
    std::function<void(RuleZoneWorld&)> state;
    bool passes;
};

// Brackets the two speed limits, 0.5 and 30, from either side, and tries the indicator states
// against the side asked for. Hazard lights fail for left and right alike.
const ThresholdCase ThresholdCases[] = {
    {"StopAtZero", Rule::Stop, [](RuleZoneWorld& w) { w.SetSpeed(0); }, true},
    {"StopCreeping", Rule::Stop, [](RuleZoneWorld& w) { w.SetSpeed(0.49f); }, true},
    {"StopRolling", Rule::Stop, [](RuleZoneWorld& w) { w.SetSpeed(0.51f); }, false},
    {"SlowDownAt29_9", Rule::SlowDown, [](RuleZoneWorld& w) { w.SetSpeed(29.9f); }, true},
    {"SlowDownAt30_1", Rule::SlowDown, [](RuleZoneWorld& w) { w.SetSpeed(30.1f); }, false},
    {"LeftAskedLeftOn", Rule::SignalLeft,
     [](RuleZoneWorld& w) { w.controller->indicatorsOn = IndicatorsOn::Left; }, true},
    {"LeftAskedRightOn", Rule::SignalLeft,
     [](RuleZoneWorld& w) { w.controller->indicatorsOn = IndicatorsOn::Right; }, false},
    {"LeftAskedHazards", Rule::SignalLeft,
     [](RuleZoneWorld& w) { w.controller->indicatorsOn = IndicatorsOn::All; }, false},
    {"LeftAskedOff", Rule::SignalLeft,
     [](RuleZoneWorld& w) { w.controller->indicatorsOn = IndicatorsOn::Off; }, false},
    {"RightAskedRightOn", Rule::SignalRight,
     [](RuleZoneWorld& w) { w.controller->indicatorsOn = IndicatorsOn::Right; }, true},
    {"RightAskedLeftOn", Rule::SignalRight,
     [](RuleZoneWorld& w) { w.controller->indicatorsOn = IndicatorsOn::Left; }, false},
    {"RightAskedHazards", Rule::SignalRight,
     [](RuleZoneWorld& w) { w.controller->indicatorsOn = IndicatorsOn::All; }, false},
};

struct RuleZonesThreshold : RuleZoneWorld, ::testing::WithParamInterface<ThresholdCase> {};

// Sends a single stay event with no entry before it. The failure zone still being on afterwards
// means that the step did not pass.
TEST_P(RuleZonesThreshold, PassesOnlyStrictlyWithinTheRule) {
    const ThresholdCase& c = GetParam();
    const ZonePair zones = MakeRule(c.rule);
    c.state(*this);
    Stay(*zones.check, *car);
    EXPECT_EQ(zones.failure->gameObject().activeSelf(), !c.passes);
}

INSTANTIATE_TEST_SUITE_P(RuleZones, RuleZonesThreshold, ::testing::ValuesIn(ThresholdCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The speed zones with the car's speed stood in for: no body velocity gives exactly 0.5 or 30 km/h.
template <class Zone> struct AtSpeed : Zone {
    // Returned as it is by the override below, so the zone compares exactly this number with its
    // limit.
    float kmh = 0;
    float CarSpeed(const VehicleController&) const override { return kmh; }
};

struct LimitCase {
    const char* name;
    bool stop;
    float kmh;
    bool passes;
};

// nextafter gives the closest float below the limit, so a pass there and a failure at the limit
// itself fix the comparison as strictly less than.
const LimitCase LimitCases[] = {
    {"StopAtExactlyHalfKmh", true, 0.5f, false},
    {"StopJustBelowHalfKmh", true, std::nextafter(0.5f, 0.0f), true},
    {"SlowDownAtExactly30", false, 30.0f, false},
    {"SlowDownJustBelow30", false, std::nextafter(30.0f, 0.0f), true},
};

struct RuleZonesLimit : RuleZoneWorld, ::testing::WithParamInterface<LimitCase> {};

TEST_P(RuleZonesLimit, TheLimitItselfDoesNotPass) {
    const LimitCase& c = GetParam();
    GameObject* failure = &GameObject::Create("FailureZone");
    auto& zone = GameObject::Create("CheckZone").AddComponent<AtSpeed<RuleZone>>();
    zone.Judge(c.stop ? "stop" : "slowdown", "check");
    zone.paired = failure;
    zone.kmh = c.kmh;
    Stay(zone, *car);
    if (c.stop) {
        EXPECT_EQ(zone.reading, c.kmh);
    }
    EXPECT_EQ(failure->activeSelf(), !c.passes);
}

INSTANTIATE_TEST_SUITE_P(RuleZones, RuleZonesLimit, ::testing::ValuesIn(LimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

using RuleZones = RuleZoneWorld;

TEST_F(RuleZones, StopPopupStaysUpWhileTheCarWaitsAndGoesOnceItDrivesOff) {
    const ZonePair zones = MakeRule(Rule::Stop);
    SetSpeed(0);
    Enter(*zones.check, *car);
    for (int step = 0; step < 250; ++step) { // 5 s standing at the sign
        StepInside(*zones.check);
        ASSERT_TRUE(hub->Popup("stop", Verdict::Pass)->activeSelf()) << "after step " << step;
    }
    // Every earlier show's hide stays scheduled, so once the stop no longer holds the next one hides it.
    SetSpeed(15);
    for (int step = 0; step < 2; ++step) StepInside(*zones.check);
    EXPECT_FALSE(hub->Popup("stop", Verdict::Pass)->activeSelf());
    EXPECT_EQ(hub->warningsNbr, 0);
}

TEST_F(RuleZones, SignallingOnlyAfterTheFailureZoneIsTooLate) {
    const ZonePair zones = MakeRule(Rule::SignalLeft);
    Enter(*zones.check, *car);
    StepInside(*zones.check);
    Enter(*zones.failure, *car);
    controller->indicatorsOn = IndicatorsOn::Left;
    Stay(*zones.check, *car);
    EXPECT_EQ(hub->warningsNbr, 1);
    EXPECT_TRUE(hub->Popup("signalLeft", Verdict::Failure)->activeSelf());
    EXPECT_FALSE(hub->Popup("signalLeft", Verdict::Pass)->activeSelf());
    EXPECT_FALSE(hub->Popup("signalRight", Verdict::Failure)->activeSelf());
}

TEST_F(RuleZones, WithoutAPlayerCarTheCheckZoneWaits) {
    const ZonePair zones = MakeRule(Rule::Stop);
    VehicleSceneManager::Instance().activePlayerVehicle = nullptr;
    Stay(*zones.check, *car);
    EXPECT_TRUE(zones.failure->gameObject().activeSelf());
    EXPECT_FALSE(hub->Popup("stop", Verdict::Pass)->activeSelf());
}

struct RuleZonesLights : RuleZoneWorld {
    RuleZonesLights() {
        controls = &GameObject::Create("Controls").AddComponent<MobileControls>();
        zone = &MakeZone("LightsZone", "CheckLightsOn");
        zone->paired = MakeHidden("LightsFailed");
    }
    MobileControls* controls = nullptr;
    RuleZone* zone = nullptr;
};

TEST_F(RuleZonesLights, CountsEveryEntryWhileTheLightsWereNeverSwitchedOn) {
    controller->lowBeamHeadLightsOn = true; // lit from the start, never switched from the dashboard
    Enter(*zone, *car);
    Enter(*zone, *car);
    EXPECT_EQ(hub->warningsNbr, 2);
    EXPECT_TRUE(zone->paired->activeSelf());
    StepFor(world.engine, 5.0);
    EXPECT_TRUE(zone->paired->activeSelf()); // the zone never hides it
    EXPECT_TRUE(zone->gameObject().activeSelf());
}

TEST_F(RuleZonesLights, LightsOnceSwitchedOnPassForGood) {
    controls->LightsOn = true; // stays set even when the lights are switched off again
    Enter(*zone, *car);
    EXPECT_EQ(hub->warningsNbr, 0);
    EXPECT_FALSE(zone->paired->activeSelf());
}

TEST_F(RuleZonesLights, OtherBodiesAreIgnored) {
    GameObject& traffic = GameObject::Create("Traffic");
    traffic.tag = "Car";
    Enter(*zone, traffic);
    EXPECT_EQ(hub->warningsNbr, 0);
    EXPECT_FALSE(zone->paired->activeSelf());
}

// The parent and the popup both start out of sight, so an entry has to activate the two of them.
TEST_F(RuleZones, SignPopupIsHiddenAtTheStartAndShownOnEveryEntry) {
    GameObject* parent = &GameObject::Create("SignPopups");
    GameObject* popup = MakeHidden("StopSign");
    popup->transform().SetParent(&parent->transform());
    TriggerSignPopup& zone = GameObject::Create("SignZone").AddComponent<TriggerSignPopup>();
    zone.SignPopupParent = parent;
    zone.SignPopup = popup;
    // Gives the zone its first step, in which it hides the parent.
    world.engine.Step(0.02f);
    EXPECT_FALSE(parent->activeSelf());
    Enter(zone, *car);
    EXPECT_TRUE(parent->activeSelf());
    EXPECT_TRUE(popup->activeInHierarchy());
    // This hides the popup through its parent while the popup's own flag stays set, so the second
    // entry must bring the parent back.
    parent->SetActive(false); // hidden by the level
    Enter(zone, *car);
    EXPECT_TRUE(popup->activeInHierarchy());
}

// Objects are shown in list order until the empty slot at index 2 ends the loop, so A and B appear
// and D stays hidden. The first body has no player tag and must show nothing.
TEST_F(RuleZones, ShowDetectorShowsItsObjectsAndStopsAtAMissingOne) {
    TriggerShowDetector& zone = GameObject::Create("ShowZone").AddComponent<TriggerShowDetector>();
    zone.ObjectsToShow = {MakeHidden("A"), MakeHidden("B"), nullptr, MakeHidden("D")};
    GameObject& traffic = GameObject::Create("Traffic");
    Enter(zone, traffic);
    EXPECT_FALSE(zone.ObjectsToShow[0]->activeSelf());
    Enter(zone, *car);
    EXPECT_TRUE(zone.ObjectsToShow[0]->activeSelf());
    EXPECT_TRUE(zone.ObjectsToShow[1]->activeSelf());
    EXPECT_FALSE(zone.ObjectsToShow[3]->activeSelf());
}

} // namespace
