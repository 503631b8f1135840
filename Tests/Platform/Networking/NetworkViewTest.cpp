#include "Platform/Networking/NetworkView.h"

#include "Platform/GameObject.h"
#include "Platform/Time.h"
#include "Tests/Platform/Networking/FakeRooms.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rw::test {
namespace {

constexpr float Frame = 1.0f / 60;

// Writes an empty part and notes when its view sent.
class SendTimes : public Component, public NetworkObserver {
public:
    std::vector<double> at;
    void Start() override { gameObject().GetComponent<NetworkView>()->AddObserver(this); }
    void WriteState(std::vector<std::uint8_t>&) override { at.push_back(Time::unscaledTime()); }
    void ReadState(const std::vector<std::uint8_t>&, double) override {}
};

// An owner's view on a room clock sends once for each of the clock's moments, at the first frame
// that runs fixed steps at or after it; on a clock of its own it keeps its rate all the same.
TEST(NetworkViewTest, AnOwnersViewSendsOnTheRoomsPhase) {
    World world;
    FakeRooms rooms;
    FakeClient me(rooms);
    NetworkService::Use(&me);
    me.JoinFreeRide("Ann");
    for (const std::optional<double> phase :
         {std::optional<double>{}, std::optional{0.013}, std::optional{0.049}}) {
        me.sendPhase = phase;
        GameObject& car = GameObject::Create("Car");
        auto& view = car.AddComponent<NetworkView>();
        view.viewId = 1;
        view.ownerActor = me.LocalActorNumber();
        auto& sends = car.AddComponent<SendTimes>();
        StepFor(world.engine, 2);
        const double interval = 1 / view.sendRate;
        EXPECT_NEAR(static_cast<double>(sends.at.size()), 2 / interval, 1.5);
        if (phase)
            for (const double t : sends.at) {
                const double sinceMoment = std::fmod(std::fmod(t - *phase, interval) + interval, interval);
                // Fixed steps run in every frame or every other one.
                EXPECT_LT(sinceMoment, 2 * Frame + 1e-6) << "sent at " << t << " on phase " << *phase;
            }
        GameObject::Destroy(&car);
        world.engine.Step(Frame);
    }
    NetworkService::Use(nullptr);
}

} // namespace
} // namespace rw::test
