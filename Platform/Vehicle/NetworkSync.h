#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"
#include "Platform/Networking/NetworkView.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace rw {

class VehicleController;

// Keeps a car in step with its copies on other players' devices. Every car template carries one;
// while there is no online play it does nothing, and a scene without online play may remove it.
// The owner's car writes its place, velocity, inputs, lights and indicators each time its
// NetworkView sends (20 times a second); another player's copy is a kinematic body that follows those
// states `interpolationDelay` seconds behind the owner, between two states it already holds, so that
// late or uneven arrivals do not show.
class NetworkSync : public Component, public NetworkObserver {
public:
    // Seconds a copy stays behind its owner's clock: two send intervals, so a state may come up to one
    // interval late and still land between two others.
    float interpolationDelay = 0.1f;
    // Seconds a copy goes on along its last velocity when states stop coming, before it waits.
    float maxExtrapolation = 0.25f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void WriteState(std::vector<std::uint8_t>& state) override;
    void ReadState(const std::vector<std::uint8_t>& state, double sentAt) override;

    // Whether this is another player's car, following its owner's states.
    bool isCopy() const { return copy_; }
    // Whether a car is another player's: it carries the add-on and a networked view that is not the local
    // player's. Such a car counts for no zone of the local player's level.
    static bool OfAnotherPlayer(const GameObject& car);
    // The wire size of one state.
    static constexpr std::size_t StateSize = 14 * sizeof(float) + 2;
    // Past these a state is not a car's: its owner's clock in seconds, its place in metres from the
    // scene's origin on any axis, its velocity in metres a second on any axis.
    static constexpr double MaxClock = 1e9;
    static constexpr float MaxCoordinate = 1e6f;
    static constexpr float MaxSpeed = 1e4f;

private:
    struct Snapshot {
        double time = 0; // the owner's clock
        Vector3 position;
        Quaternion rotation;
        Vector3 velocity;
        float throttle = 0, brake = 0, steer = 0, handbrake = 0;
        bool nos = false, lowBeam = false, highBeam = false;
        std::uint8_t indicators = 0;
    };
    // A state as the owner wrote it, or nullopt when it is not one (the wrong size, numbers that are not).
    static std::optional<Snapshot> Decode(const std::vector<std::uint8_t>& state, double sentAt);
    // Finds the car's view and listens to it; another player's car becomes a copy.
    void Attach();
    void StopListening();
    void BecomeCopy();
    // Where the copy stands at a time of the owner's clock.
    void Follow(double ownerTime);
    // The state `s`, gone on along its velocity up to the owner's time (at most maxExtrapolation).
    void Hold(const Snapshot& s, double ownerTime);
    void ShowControls(const Snapshot& s);

    Ref<NetworkView> view_;
    VehicleController* car_ = nullptr;
    bool copy_ = false;
    std::deque<Snapshot> states_;
    // The local clock less the owner's, plus the least latency seen (slowly let go, for clock drift).
    double clockOffset_ = 0;
    bool haveOffset_ = false;
    // A state that was not one has been reported (once per car).
    bool refusedOne_ = false;
};

} // namespace rw
