#include "Scripts/Rules/ArrowsDetectEnable.h"
#include "Scripts/Rules/FrontArrowsCollider.h"
#include "Scripts/Rules/RockFallTrigger.h"
#include "Tests/Scripts/Rules/RuleZoneSupport.h"

#include <string>

using namespace rw;
using namespace rw::test;

namespace {

struct RoadHazards : RuleZoneWorld {
    GameObject& Make(const char* name, const char* tag) {
        GameObject& object = GameObject::Create(name);
        object.tag = tag;
        return object;
    }
    // Whether the object is still in the level, a frame after whatever happened to it.
    bool StillThere(const char* name) {
        // The lookup goes by name, so no pointer to an object that may be gone is touched. Names
        // within one test must differ, or a namesake would answer for the removed object.
        world.engine.Step(0.02f);
        return GameObject::Find(name) != nullptr;
    }
};

struct ConstructionSite {
    RuleZone* failure;
    RuleZone* pass;
};

ConstructionSite MakeConstructionSite() {
    auto& failure = MakeZone("ClosedLane", "ConstructionFailDetector");
    auto& pass = MakeZone("OpenLane", "ConstructionPassedDetector");
    failure.paired = &pass.gameObject();
    pass.paired = &failure.gameObject();
    return {&failure, &pass};
}

TEST_F(RoadHazards, ConstructionSitePassedFirstCannotFailAfterwards) {
    const ConstructionSite site = MakeConstructionSite();
    Enter(*site.pass, *car);
    Enter(*site.failure, *car);
    EXPECT_EQ(hub->warningsNbr, 0);
    EXPECT_TRUE(hub->Popup("construction", Verdict::Pass)->activeSelf());
    EXPECT_FALSE(hub->Popup("construction", Verdict::Failure)->activeSelf());
    EXPECT_FALSE(site.pass->gameObject().activeSelf());
    EXPECT_FALSE(site.failure->gameObject().activeSelf());
}

TEST_F(RoadHazards, ConstructionSiteFailedFirstCountsOnceWithoutPass) {
    const ConstructionSite site = MakeConstructionSite();
    Enter(*site.failure, *car);
    Enter(*site.failure, *car);
    Enter(*site.pass, *car);
    EXPECT_EQ(hub->warningsNbr, 1);
    EXPECT_TRUE(hub->Popup("construction", Verdict::Failure)->activeSelf());
    EXPECT_FALSE(hub->Popup("construction", Verdict::Pass)->activeSelf());
    EXPECT_FALSE(site.pass->gameObject().activeSelf());
    EXPECT_FALSE(site.failure->gameObject().activeSelf());
}

struct Crosswalk {
    RuleZone* failure;
    RuleZone* pass;
};

Crosswalk MakeCrosswalk() {
    auto& failure = MakeZone("CrosswalkFail", "CrosswalkFailedDetector");
    auto& pass = MakeZone("CrosswalkPass", "CrosswalkPassedDetector");
    failure.paired = &pass.gameObject();
    return {&failure, &pass};
}

TEST_F(RoadHazards, CrosswalkFailedFirstSwitchesThePassZoneOff) {
    const Crosswalk crosswalk = MakeCrosswalk();
    Enter(*crosswalk.failure, *car);
    Enter(*crosswalk.pass, *car);
    EXPECT_EQ(hub->warningsNbr, 1);
    EXPECT_TRUE(hub->Counted("crosswalk"));
    EXPECT_TRUE(hub->Popup("crosswalk", Verdict::Failure)->activeSelf());
    EXPECT_FALSE(hub->Popup("crosswalk", Verdict::Pass)->activeSelf());
}

TEST_F(RoadHazards, CrosswalkPassedFirstCanStillFail) {
    const Crosswalk crosswalk = MakeCrosswalk();
    Enter(*crosswalk.pass, *car);
    EXPECT_TRUE(hub->Popup("crosswalk", Verdict::Pass)->activeSelf());
    EXPECT_FALSE(crosswalk.pass->gameObject().activeSelf());
    EXPECT_TRUE(crosswalk.failure->gameObject().activeSelf());
    Enter(*crosswalk.failure, *car);
    EXPECT_EQ(hub->warningsNbr, 1);
    EXPECT_TRUE(hub->Popup("crosswalk", Verdict::Failure)->activeSelf());
}

TEST_F(RoadHazards, TwoCrosswalksFailedCountOnceAndShowTwoPopups) {
    const Crosswalk first = MakeCrosswalk();
    const Crosswalk second = MakeCrosswalk();
    Enter(*first.failure, *car);
    StepFor(world.engine, 3.05);
    EXPECT_FALSE(hub->Popup("crosswalk", Verdict::Failure)->activeSelf());
    Enter(*second.failure, *car);
    EXPECT_EQ(hub->warningsNbr, 1);
    EXPECT_TRUE(hub->Popup("crosswalk", Verdict::Failure)->activeSelf());
    EXPECT_FALSE(second.failure->gameObject().activeSelf());
    EXPECT_FALSE(second.pass->gameObject().activeSelf());
}

TEST_F(RoadHazards, HazardZonesIgnoreOtherBodies) {
    const ConstructionSite site = MakeConstructionSite();
    const Crosswalk crosswalk = MakeCrosswalk();
    GameObject& traffic = Make("Traffic", "Car");
    for (Component* zone :
         std::initializer_list<Component*>{site.failure, site.pass, crosswalk.failure, crosswalk.pass})
        Enter(*zone, traffic);
    EXPECT_EQ(hub->warningsNbr, 0);
    EXPECT_FALSE(hub->Counted("crosswalk"));
    for (Component* zone :
         std::initializer_list<Component*>{site.failure, site.pass, crosswalk.failure, crosswalk.pass})
        EXPECT_TRUE(zone->gameObject().activeSelf());
}

TEST_F(RoadHazards, TwoDeerCountOnceAndBothAreRemoved) {
    auto& detector = AddZone(*car, "DangersDetector");
    Enter(detector, Make("Deer1", "Deer"));
    EXPECT_TRUE(hub->Popup("deer", Verdict::Failure)->activeSelf());
    StepFor(world.engine, 3.05);
    Enter(detector, Make("Deer2", "Deer"));
    EXPECT_EQ(hub->warningsNbr, 1);
    EXPECT_FALSE(hub->Popup("deer", Verdict::Failure)->activeSelf()); // one popup only
    EXPECT_FALSE(StillThere("Deer1"));
    EXPECT_FALSE(StillThere("Deer2"));
}

TEST_F(RoadHazards, DeerAndRocksCountOncePerKind) {
    auto& detector = AddZone(*car, "DangersDetector");
    Enter(detector, Make("Deer", "Deer"));
    Enter(detector, Make("Rock1", "Rocks"));
    Enter(detector, Make("Rock2", "Rocks"));
    EXPECT_EQ(hub->warningsNbr, 2);
    EXPECT_TRUE(hub->Counted("deer"));
    EXPECT_TRUE(hub->Counted("rocks"));
    EXPECT_TRUE(hub->Popup("rocks", Verdict::Failure)->activeSelf());
    EXPECT_FALSE(StillThere("Rock2"));
    // The hub's own trigger follows the same once-only rule.
    CallByName(*hub, "rocksFailTrigger");
    EXPECT_EQ(hub->warningsNbr, 2);
}

TEST_F(RoadHazards, DangersDetectorLeavesOtherBodiesAlone) {
    auto& detector = AddZone(*car, "DangersDetector");
    Enter(detector, Make("Traffic", "Car"));
    Enter(detector, Make("Arrow", "Arrows"));
    EXPECT_EQ(hub->warningsNbr, 0);
    EXPECT_TRUE(StillThere("Traffic"));
}

TEST_F(RoadHazards, RockFallLetsTheRocksFallOnceAndSurvivesRocksGone) {
    RockFallTrigger& zone = GameObject::Create("Cliff").AddComponent<RockFallTrigger>();
    for (const char* name : {"RockA", "RockB"}) {
        GameObject& rock = *MakeHidden(name); // set up before it joins the physics
        rock.transform().SetLocalPosition({50, 20, name[4] == 'A' ? 0.0f : 5.0f});
        auto& rockBody = rock.AddComponent<Rigidbody>();
        rockBody.isKinematic = true;
        rockBody.useGravity = false;
        rock.AddComponent<SphereCollider>();
        rock.SetActive(true);
        zone.Rocks.push_back(&rock);
    }
    Enter(zone, Make("Traffic", "Car"));
    StepFor(world.engine, 0.5);
    EXPECT_EQ(zone.Rocks[0]->transform().position().y, 20);

    Enter(zone, *car);
    for (GameObject* rock : zone.Rocks) {
        EXPECT_FALSE(rock->GetComponent<Rigidbody>()->isKinematic);
        EXPECT_TRUE(rock->GetComponent<Rigidbody>()->useGravity);
    }
    StepFor(world.engine, 0.5);
    EXPECT_LT(zone.Rocks[1]->transform().position().y, 19);

    GameObject::Destroy(zone.Rocks[0]); // it hit the car
    world.engine.Step(0.02f);
    const float falling = zone.Rocks[1]->GetComponent<Rigidbody>()->velocity().y;
    Enter(zone, *car); // again: the gone rock is skipped and the other keeps falling
    EXPECT_EQ(zone.Rocks[1]->GetComponent<Rigidbody>()->velocity().y, falling);
    EXPECT_LT(falling, -3);
}

TEST_F(RoadHazards, ArrowsShowWhenTheCarArrivesAndVanishUnderItsFront) {
    GameObject* arrows = MakeHidden("Arrows");
    auto& show = GameObject::Create("ArrowsZone").AddComponent<ArrowsDetectEnable>();
    show.ArrowsParent = arrows;
    Enter(show, Make("Traffic", "Car"));
    EXPECT_FALSE(arrows->activeSelf());
    Enter(show, *car);
    EXPECT_TRUE(arrows->activeSelf());
    auto& empty = GameObject::Create("EmptyArrowsZone").AddComponent<ArrowsDetectEnable>();
    Enter(empty, *car); // no arrows set: nothing to show

    GameObject& arrow = Make("Arrow1", "Arrows");
    // The arrow hangs under the group that the zone shows, so the last checks can tell removing
    // one arrow from removing the whole group.
    arrow.transform().SetParent(&arrows->transform());
    auto& front = car->AddComponent<FrontArrowsCollider>();
    // A body with another tag comes first: it must survive the car's front, which removes only
    // what is tagged as an arrow.
    Enter(front, Make("Deer", "Deer"));
    Enter(front, arrow);
    EXPECT_FALSE(StillThere("Arrow1"));
    EXPECT_TRUE(StillThere("Deer"));
    EXPECT_TRUE(StillThere("Arrows"));
}

} // namespace
