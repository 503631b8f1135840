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
// that runs fixed steps at or after it, also after the room told its clock again from a later moment
// and a little off; on a clock of its own it keeps its rate all the same.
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
        const double interval = 1 / view.sendRate;
        StepFor(world.engine, 2);
        // Told again: two hundred moments on, and 3 ms later than before.
        const std::size_t beforeRetold = sends.at.size();
        if (phase) me.sendPhase = *phase + 200 * interval + 0.003;
        StepFor(world.engine, 1);
        EXPECT_NEAR(static_cast<double>(sends.at.size()), 3 / interval, 1.5);
        if (phase)
            for (std::size_t i = 0; i < sends.at.size(); ++i) {
                const double on = i < beforeRetold ? *phase : *me.sendPhase;
                const double sinceMoment =
                    std::fmod(std::fmod(sends.at[i] - on, interval) + interval, interval);
                // Fixed steps run in every frame or every other one.
                EXPECT_LT(sinceMoment, 2 * Frame + 1e-6) << "sent at " << sends.at[i] << " on phase " << on;
            }
        GameObject::Destroy(&car);
        world.engine.Step(Frame);
    }
    NetworkService::Use(nullptr);
}

// The room's clock keeps real time: a game that runs faster (headless) sends once for each of its
// moments, not once for each of its own.
TEST(NetworkViewTest, OnTheRoomsClockAGameFasterThanRealTimeSendsAtTheRoomsRate) {
    World world;
    FakeRooms rooms;
    FakeClient me(rooms);
    NetworkService::Use(&me);
    me.JoinFreeRide("Ann");
    me.sendPhase = 0.0;
    me.sendClock = 10.0;
    GameObject& car = GameObject::Create("Car");
    auto& view = car.AddComponent<NetworkView>();
    view.viewId = 1;
    view.ownerActor = me.LocalActorNumber();
    auto& sends = car.AddComponent<SendTimes>();
    StepFor(world.engine, 5);
    EXPECT_EQ(sends.at.size(), 1u);
    *me.sendClock += 1.0;
    StepFor(world.engine, 5);
    EXPECT_EQ(sends.at.size(), 2u);
    NetworkService::Use(nullptr);
}

} // namespace
} // namespace rw::test
