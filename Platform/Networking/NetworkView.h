#pragma once

#include "Platform/Component.h"
#include "Platform/Networking/NetworkService.h"
#include "Platform/Networking/RateAllowance.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rw {

// What a component of a networked object does with its object's state: the owner's copy writes it
// at the view's send rate, the other copies read what the owner wrote.
class NetworkObserver {
public:
    virtual ~NetworkObserver() = default;
    virtual void WriteState(std::vector<std::uint8_t>& state) = 0;
    virtual void ReadState(const std::vector<std::uint8_t>& state, double sentAt) = 0;
};

// The identity of one copy of a networked object: made by NetworkService::Instantiate on every
// member's device. The owner's view sends its observers' state `sendRate` times a second; the
// others hand each state that arrives to their observers, at most StatesTakenPerSecond of them a
// second. Destroying the owner's object destroys every copy.
class NetworkView : public Component {
public:
    // Three times the usual send rate, so that the states of a burst after a stall still pass; a flood
    // beyond it is dropped.
    static constexpr double StatesTakenPerSecond = 60;

    NetworkView();
    ~NetworkView() override;
    NetworkView(const NetworkView&) = delete;
    NetworkView& operator=(const NetworkView&) = delete;
    // Every view that exists, oldest first: a room's objects are found among these few rather than
    // among every object of the scene.
    static const std::vector<NetworkView*>& All();

    NetworkViewId viewId = 0;
    int ownerActor = 0;
    std::string templateName;
    // What the owner sent with the object (a car's saved look).
    std::string instantiationData;
    float sendRate = 20;
    // The interest group it was made in.
    std::uint8_t group = 0;

    // Whether this copy belongs to the local player: made by the player in the room, or kept from a
    // room whose connection was lost until the next room takes it in.
    bool IsMine() const;
    // The connection to the room was lost: the player's own object stays, in no room, until the next
    // room the player joins (NetworkService sends it there and gives it its new identity).
    void KeepForNextRoom();
    bool keptForNextRoom() const { return keptForNextRoom_; }
    void JoinedNextRoom(NetworkViewId id, int owner);
    void AddObserver(NetworkObserver* observer);
    void RemoveObserver(NetworkObserver* observer);

    void FixedUpdate() override;
    void OnDestroy() override;

    // From the service: a state of the owner's copy arrived.
    void Receive(const std::vector<std::uint8_t>& state, double sentAt);

private:
    std::vector<NetworkObserver*> observers_;
    bool keptForNextRoom_ = false;
    RateAllowance statesTaken_{StatesTakenPerSecond};
    double sinceSent_ = 0;
    // On a room's send clock: the last of its send moments this view sent at.
    std::optional<double> lastSend_;
};

} // namespace rw
