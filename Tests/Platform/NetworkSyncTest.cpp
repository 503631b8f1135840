#include "Platform/Vehicle/NetworkSync.h"

#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Networking/NetworkView.h"
#include "Platform/Networking/Protocol/RoomProtocol.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Time.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>

using namespace rw;
using namespace rw::test;

namespace {

constexpr float Speed = 10; // m/s
constexpr float Frame = 1.0f / 60;

// Another player's copy of a networked object, its NetworkSync ready for states after one frame.
NetworkSync& CopyOfAnotherPlayers(GameObject& copy, Engine& engine) {
    auto& view = copy.AddComponent<NetworkView>();
    view.viewId = 1;
    view.ownerActor = 2;
    auto& sync = copy.AddComponent<NetworkSync>();
    engine.Step(Frame);
    return sync;
}

struct Link {
    const char* name;
    std::vector<double> latencies; // seconds, taken in turn for the states sent
    int dropEvery = 0;             // every n-th state is lost; 0 none
};

class NetworkSyncTest : public ::testing::TestWithParam<Link> {
protected:
    static GameObject& Car(const char* name) {
        GameObject& car = GameObject::Create(name);
        car.AddComponent<Rigidbody>().useGravity = false;
        car.AddComponent<VehicleController>().runEngineAtAwake = false;
        return car;
    }
    World world;
};

// The owner drives at a steady speed, takes a bend and drives on; its states reach the copy through a
// link with latency (and jitter, and losses), the owner's clock 500 s ahead of the copy's. The copy's
// path has no jumps and no stops: every frame it moves about as far as the owner does, along the
// owner's path.
TEST_P(NetworkSyncTest, CopyFollowsAMovingOwnerSmoothly) {
    GameObject& owner = Car("Owner");
    auto& ownerSync = owner.AddComponent<NetworkSync>();
    owner.GetComponent<VehicleController>()->lowBeamHeadLightsOn = true;
    owner.GetComponent<VehicleController>()->indicatorsOn = IndicatorsOn::Left;
    GameObject& copy = Car("Copy");
    auto& copySync = CopyOfAnotherPlayers(copy, world.engine);
    ASSERT_TRUE(copySync.isCopy());
    EXPECT_TRUE(copy.GetComponent<Rigidbody>()->isKinematic);

    struct InFlight {
        double arrives;
        double sentAt;
        std::vector<std::uint8_t> state;
    };
    std::deque<InFlight> flying;
    std::vector<Vector3> ownerPath;
    std::vector<Vector3> copyPath;
    int sent = 0;
    double nextSend = 0;
    const Link& link = GetParam();
    while (Time::unscaledTime() < 4.0) {
        const double now = Time::unscaledTime();
        // A bend of radius 20 m between 1.5 s and 3 s.
        const double bend = std::clamp(now - 1.5, 0.0, 1.5) * Speed / 20;
        owner.GetComponent<Rigidbody>()->SetVelocity(
            {Speed * static_cast<float>(std::cos(bend)), 0, Speed * static_cast<float>(std::sin(bend))});
        if (now + 1e-9 >= nextSend) {
            nextSend += 0.05;
            InFlight s{now + link.latencies[sent % link.latencies.size()], now + 500, {}};
            ownerSync.WriteState(s.state);
            ASSERT_EQ(s.state.size(), NetworkSync::StateSize);
            if (link.dropEvery == 0 || sent % link.dropEvery != link.dropEvery - 1) flying.push_back(s);
            ++sent;
        }
        std::stable_sort(flying.begin(), flying.end(),
                         [](const InFlight& a, const InFlight& b) { return a.arrives < b.arrives; });
        while (!flying.empty() && flying.front().arrives <= now) {
            copySync.ReadState(flying.front().state, flying.front().sentAt);
            flying.pop_front();
        }
        world.engine.Step(Frame);
        ownerPath.push_back(owner.transform().position());
        copyPath.push_back(copy.transform().position());
    }

    const float step = Speed * Frame;
    for (std::size_t i = 60; i < copyPath.size(); ++i) {
        const float moved = Vector3::Distance(copyPath[i], copyPath[i - 1]);
        EXPECT_LT(moved, step * 1.3f) << "frame " << i;
        EXPECT_GT(moved, step * 0.5f) << "frame " << i;
        float off = 1e9f;
        for (const Vector3& p : ownerPath) off = std::min(off, Vector3::Distance(p, copyPath[i]));
        EXPECT_LT(off, 0.3f) << "frame " << i;
    }
    // About the buffer's delay plus the least latency behind the owner, no more.
    EXPECT_LT(Vector3::Distance(copyPath.back(), ownerPath.back()), Speed * 0.35f);
    const auto* shown = copy.GetComponent<VehicleController>();
    EXPECT_TRUE(shown->lowBeamHeadLightsOn);
    EXPECT_EQ(shown->indicatorsOn, IndicatorsOn::Left);
}

INSTANTIATE_TEST_SUITE_P(Links, NetworkSyncTest,
                         ::testing::Values(Link{"Steady100ms", {0.1}},
                                           Link{"Jitter20ms", {0.12, 0.08, 0.1, 0.11, 0.09, 0.1}},
                                           Link{"EveryFourthLost", {0.1}, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NetworkSyncStateTest, AStateThatIsNotOneMovesNothing) {
    World world;
    LogCapture log;
    GameObject& copy = GameObject::Create("Copy");
    auto& sync = CopyOfAnotherPlayers(copy, world.engine);
    std::vector<std::uint8_t> state(NetworkSync::StateSize, 0xFF); // NaN everywhere
    sync.ReadState(state, 1.0);
    sync.ReadState(std::vector<std::uint8_t>(5, 0), 1.0);
    sync.ReadState(std::vector<std::uint8_t>(NetworkSync::StateSize, 0), 1.0); // rotation of length 0
    StepFor(world.engine, 0.5);
    EXPECT_EQ(copy.transform().position(), Vector3::zero());
    EXPECT_EQ(log.entries().size(), 1u); // reported once
}

// Numbers past a car's, each case to a copy of its own: the copy went between the first two to a place
// of NaN, on along the third to one at infinity, to the fourth's place and on along the fifth, all
// within a few frames.
TEST(NetworkSyncStateTest, AStateOfNumbersPastACarsMovesNothing) {
    World world;
    struct State {
        double sentAt;
        float place = 0, speed = 0;
    };
    const std::vector<std::vector<State>> cases = {
        {{-1e300}, {1e10}}, {{2.0, 3e38f, 3e38f}}, {{2.0, 2e6f}}, {{2.0, 0, -2e4f}}};
    for (const auto& states : cases) {
        GameObject& copy = GameObject::Create("Copy");
        auto& sync = CopyOfAnotherPlayers(copy, world.engine);
        for (const State& s : states) {
            std::vector<std::uint8_t> state;
            wire::Writer out(state);
            for (const float f : {s.place, s.place, s.place, 0.0f, 0.0f, 0.0f, 1.0f, s.speed, 0.0f, 0.0f,
                                  0.0f, 0.0f, 0.0f, 0.0f})
                out.F32(f);
            out.U8(0);
            out.U8(0);
            sync.ReadState(state, s.sentAt);
        }
        for (int frame = 0; frame < 20 && copy.transform().position() == Vector3::zero(); ++frame)
            world.engine.Step(Frame);
        EXPECT_EQ(copy.transform().position(), Vector3::zero()) << "a state sent at " << states[0].sentAt;
        GameObject::Destroy(&copy);
    }
}

} // namespace
