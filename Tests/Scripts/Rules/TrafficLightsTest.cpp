#include "Platform/Reflection.h"
#include "Scripts/Rules/TrafficLightManager.h"
#include "Tests/Scripts/Rules/RuleZoneSupport.h"

#include <map>
#include <string>

using namespace rw;
using namespace rw::test;

namespace {

struct TrafficLights : RuleZoneWorld {
    // A light with its lamps, its blocker (standing at a height of 1 beside the lane) and its failure
    // zone, which switches off the light's pass zone.
    TrafficLight MakeLight(const std::string& name) {
        TrafficLight light;
        light.AiCarBlocker = &GameObject::Create(name + "Blocker");
        light.AiCarBlocker->transform().SetLocalPosition({3, 1, 7});
        light.RedLight = &GameObject::Create(name + "Red");
        light.GreenLight = &GameObject::Create(name + "Green");
        light.FailedTraffic = &GameObject::Create(name + "FailZone");
        passZones.push_back(&MakeZone((name + "PassZone").c_str(), "TrafficLightPass"));
        failZones.push_back(&AddZone(*light.FailedTraffic, "TrafficLightFail"));
        failZones.back()->paired = &passZones.back()->gameObject();
        return light;
    }

    TrafficLightManager& MakeJunction(int lights) {
        manager = &GameObject::Create("Junction").AddComponent<TrafficLightManager>();
        for (int i = 0; i < lights; ++i)
            manager->TrafficLightz.push_back(MakeLight("Light" + std::to_string(i)));
        return *manager;
    }

    // Steps until game time `seconds` since the fixture began.
    void RunUntil(double seconds) {
        // The margin of half a frame absorbs the rounding in the sum of 0.02 steps. For 0.1 the
        // loop stops after five steps, even if their sum comes out slightly below 0.1. Time only
        // moves forward: a moment already reached runs no step.
        while (elapsed + 0.01 < seconds) {
            world.engine.Step(0.02f);
            elapsed += 0.02;
        }
    }

    // "G" for each green light, "R" for each red one, with its blocker and failure zone to match.
    std::string Lamps() const {
        std::string out;
        for (const TrafficLight& light : manager->TrafficLightz) {
            const bool green = light.GreenLight->activeSelf();
            EXPECT_NE(green, light.RedLight->activeSelf());
            out += green ? 'G' : 'R';
        }
        return out;
    }
    std::string Blockers() const {
        std::string out;
        for (const TrafficLight& light : manager->TrafficLightz) {
            const Vector3 at = light.AiCarBlocker->transform().localPosition();
            EXPECT_EQ(at.x, 3);
            EXPECT_EQ(at.z, 7);
            out += at.y == -10.0f ? 'G' : at.y == -2.45f ? 'R' : '?';
        }
        return out;
    }
    std::string FailZones() const {
        std::string out;
        for (const TrafficLight& light : manager->TrafficLightz)
            out += light.FailedTraffic->activeSelf() ? 'R' : 'G';
        return out;
    }

    TrafficLightManager* manager = nullptr;
    std::vector<RuleZone*> passZones;
    std::vector<RuleZone*> failZones;
    double elapsed = 0;
};

// The samples lie 0.1 s on either side of the switches at 4, 8 and 12 s. The first switch moves on
// from light 0, so light 1 is the first to turn green, and the next one wraps round to light 0.
TEST_F(TrafficLights, TwoLightsTakeTurnsEveryFourSecondsAfterFourSecondsAllRed) {
    MakeJunction(2);
    struct Expected {
        double at;
        const char* lamps;
    };
    for (const Expected& e : {Expected{0.1, "RR"},
                              {3.9, "RR"},
                              {4.1, "RG"},
                              {7.9, "RG"},
                              {8.1, "GR"},
                              {11.9, "GR"},
                              {12.1, "RG"}}) {
        RunUntil(e.at);
        SCOPED_TRACE("at " + std::to_string(e.at) + " s");
        EXPECT_EQ(Lamps(), e.lamps);
        // Until the first switch the blockers still stand at their starting height and would read
        // as question marks.
        if (e.at > 4) {
            EXPECT_EQ(Blockers(), e.lamps);
            EXPECT_EQ(FailZones(), e.lamps);
        }
    }
    // The switches at 4, 8 and 12 s moved the index from 0 to 1, back to 0 and to 1 again.
    EXPECT_EQ(manager->currentLightsNbr, 1);
}

TEST_F(TrafficLights, BeforeTheFirstSwitchBlockersAndFailureZonesKeepTheirLevelState) {
    MakeJunction(2);
    manager->TrafficLightz[0].FailedTraffic->SetActive(false);
    manager->TrafficLightz[0].GreenLight->SetActive(true);
    manager->TrafficLightz[0].RedLight->SetActive(false);
    RunUntil(0.1);
    EXPECT_EQ(Lamps(), "RR");
    EXPECT_EQ(manager->TrafficLightz[0].AiCarBlocker->transform().localPosition().y, 1);
    EXPECT_EQ(FailZones(), "GR");
}

TEST_F(TrafficLights, ALoneLightIsRedUntilTheFirstSwitchThenGreenForGood) {
    MakeJunction(1);
    RunUntil(3.9);
    EXPECT_EQ(Lamps(), "R");
    // With a single light the index wraps onto itself at each switch, so the light stays green.
    for (double at : {4.1, 8.1, 12.1, 16.1}) {
        RunUntil(at);
        EXPECT_EQ(Lamps(), "G");
        EXPECT_EQ(Blockers(), "G");
        EXPECT_EQ(FailZones(), "G");
    }
}

TEST_F(TrafficLights, ShorterIntervalsSwitchSooner) {
    MakeJunction(3);
    // Set before the first step, in time for the manager to use them: the switches then fall at 1,
    // 3 and 5 s, and the green goes to lights 1, 2 and 0.
    manager->delayedStartTime = 1;
    manager->waitingTime = 2;
    RunUntil(1.1);
    EXPECT_EQ(Lamps(), "RGR");
    RunUntil(3.1);
    EXPECT_EQ(Lamps(), "RRG");
    RunUntil(5.1);
    EXPECT_EQ(Lamps(), "GRR");
}

TEST_F(TrafficLights, RunningTheRedCountsAndTheNextSwitchReArmsTheFailureZone) {
    MakeJunction(2);
    RunUntil(1);
    Enter(*failZones[0], *car); // red
    Enter(*passZones[0], *car); // switched off by the failure zone
    EXPECT_EQ(hub->warningsNbr, 1);
    EXPECT_TRUE(hub->Popup("trafficLights", Verdict::Failure)->activeSelf());
    EXPECT_FALSE(hub->Popup("trafficLights", Verdict::Pass)->activeSelf());
    EXPECT_FALSE(failZones[0]->gameObject().activeSelf());

    RunUntil(4.1); // light 1 turns green, light 0 stays red and its zone is on again
    EXPECT_TRUE(failZones[0]->gameObject().activeSelf());
    Enter(*failZones[0], *car);
    EXPECT_EQ(hub->warningsNbr, 2);
    EXPECT_FALSE(passZones[0]->gameObject().activeSelf()); // off for the rest of the level
    RunUntil(8.1);
    Enter(*passZones[0], *car);
    EXPECT_FALSE(hub->Popup("trafficLights", Verdict::Pass)->activeSelf());
}

TEST_F(TrafficLights, CrossingOnGreenShowsThePassPopupOnly) {
    MakeJunction(2);
    RunUntil(4.1);              // light 1 green
    Enter(*failZones[1], *car); // off while green
    Enter(*passZones[1], *car);
    EXPECT_EQ(hub->warningsNbr, 0);
    EXPECT_TRUE(hub->Popup("trafficLights", Verdict::Pass)->activeSelf());
    EXPECT_FALSE(hub->Popup("trafficLights", Verdict::Failure)->activeSelf());
    EXPECT_FALSE(passZones[1]->gameObject().activeSelf());
    RunUntil(12.1); // green again: the pass zone stays off
    EXPECT_FALSE(passZones[1]->gameObject().activeSelf());
}

TEST_F(TrafficLights, OtherBodiesAreIgnored) {
    MakeJunction(1);
    GameObject& traffic = GameObject::Create("Traffic");
    traffic.tag = "Car";
    RunUntil(1);
    Enter(*failZones[0], traffic);
    Enter(*passZones[0], traffic);
    EXPECT_EQ(hub->warningsNbr, 0);
    // Both zones still being on shows that they received the traffic and ignored it, without using
    // themselves up.
    EXPECT_TRUE(failZones[0]->gameObject().activeSelf());
    EXPECT_TRUE(passZones[0]->gameObject().activeSelf());
}

TEST_F(TrafficLights, AJunctionWithoutLightsOrFailureZonesStillRuns) {
    MakeJunction(0);
    RunUntil(4.1);
    // With no lights there is nothing to wrap round, and the index must stay at 0.
    manager->SwitchLights();
    EXPECT_EQ(manager->currentLightsNbr, 0);

    TrafficLightManager& plain = MakeJunction(2);
    for (TrafficLight& light : plain.TrafficLightz) light.FailedTraffic = nullptr;
    plain.currentLightsNbr = 7; // out of range in the level: starts over at the first light
    // Called directly, without a step, so the lamps read below come from this one switch. It also
    // has to cope with lights that have no failure zone.
    plain.SwitchLights();
    EXPECT_EQ(Lamps(), "GR");
}

// Resolves references by object name, as a scene file names them.
struct ByName final : ReferenceResolver {
    // An unknown name makes at() throw, so a misspelt reference fails the test instead of turning
    // into a null pointer.
    std::map<std::string, GameObject*> objects;
    void Resolve(const Json& reference, std::function<void(GameObject*)> assign) override {
        assign(objects.at(reference.at("ref").get<std::string>()));
    }
};

TEST_F(TrafficLights, LightsAreReadFromASceneFile) {
    TrafficLightManager& junction = MakeJunction(0);
    ByName names;
    for (const char* name : {"B", "R", "G", "F"}) names.objects[name] = &GameObject::Create(name);
    // Goes through the type registry to reach the field by its name in text, as the JSON reader
    // does, rather than through the C++ member.
    const FieldInfo* field = TypeRegistry::Instance().Find("TrafficLightManager")->FindField("TrafficLightz");
    ASSERT_NE(field, nullptr);
    field->read(
        junction,
        Json::parse(R"([{"AiCarBlocker": {"ref": "B"}, "RedLight": {"ref": "R"}, "GreenLight": {"ref": "G"},
                                 "FailedTraffic": {"ref": "F"}},
                                {"AiCarBlocker": {"ref": "B"}, "RedLight": {"ref": "R"}, "GreenLight": {"ref": "G"}}])"),
        names);
    ASSERT_EQ(junction.TrafficLightz.size(), 2u);
    EXPECT_EQ(junction.TrafficLightz[0].FailedTraffic, names.objects["F"]);
    EXPECT_EQ(junction.TrafficLightz[1].GreenLight, names.objects["G"]);
    // The second light leaves this reference out, which is allowed and gives null; an unknown key,
    // tried next, is rejected with a ContentError.
    EXPECT_EQ(junction.TrafficLightz[1].FailedTraffic, nullptr);
    EXPECT_THROW(field->read(junction, Json::parse(R"([{"YellowLight": null}])"), names), ContentError);
}

} // namespace
