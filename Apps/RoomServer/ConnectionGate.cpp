#include "Apps/RoomServer/ConnectionGate.h"

#include <algorithm>
#include <optional>

namespace rw::rooms {

void ConnectionGate::KeepOut(Address address, std::chrono::milliseconds keepOut) {
    const auto now = Clock::now();
    std::erase_if(keptOut_, [&](const auto& entry) { return entry.second <= now; });
    keptOut_[address] = now + keepOut;
}

void ConnectionGate::Count() {
    halfOpenByAddress_.clear();
    freePlaces_ = places_.FreePlaces();
    places_.EachHalfOpen(
        [&](std::size_t, Address address, Clock::time_point) { ++halfOpenByAddress_[address]; });
    CountMost();
    counted_ = true;
}

void ConnectionGate::CountMost() {
    mostHalfOpen_ = 0;
    for (const auto& [address, count] : halfOpenByAddress_) mostHalfOpen_ = std::max(mostHalfOpen_, count);
}

// A flood from however many addresses thus leaves a place to a newcomer, whose address holds none, and
// the newcomer greets long before its connection could be the oldest of the most; while addresses that
// hold about as many as each other keep what they hold rather than take each other's places.
bool ConnectionGate::MakeWay(int requesterHolds) {
    if (2 * requesterHolds >= mostHalfOpen_) return false;
    std::optional<std::size_t> oldest;
    Address oldestAddress = 0;
    Clock::time_point oldestSince = Clock::time_point::max();
    places_.EachHalfOpen([&](std::size_t place, Address address, Clock::time_point since) {
        const auto holds = halfOpenByAddress_.find(address);
        if (holds == halfOpenByAddress_.end() || holds->second < mostHalfOpen_ || since >= oldestSince)
            return;
        oldest = place;
        oldestAddress = address;
        oldestSince = since;
    });
    if (!oldest) return false;
    --halfOpenByAddress_[oldestAddress];
    events_.Refused(Refusal::MadeWay, [&, name = places_.ShownAt(*oldest)] {
        return "letting " + name +
               " go to make way for a newcomer: every place is taken and it has not greeted";
    });
    places_.LetGo(*oldest);
    ++freePlaces_;
    CountMost();
    return true;
}

bool ConnectionGate::Admit(Address from, const std::function<std::string()>& shown) {
    if (const auto kept = keptOut_.find(from); kept != keptOut_.end()) {
        if (Clock::now() < kept->second) {
            events_.Refused(Refusal::Cooling, [&] {
                return "refusing a connection request from " + shown() + ": a client from there was let go";
            });
            return false;
        }
        keptOut_.erase(kept);
    }
    if (!counted_) Count();
    int& halfOpen = halfOpenByAddress_[from];
    if (halfOpen >= halfOpenPerAddress_) {
        events_.Refused(Refusal::Handshake, [&] {
            return "refusing a connection request from " + shown() + ": " + std::to_string(halfOpen) +
                   " connections from there have not greeted yet";
        });
        return false;
    }
    if (freePlaces_ == 0 && !MakeWay(halfOpen)) {
        events_.Refused(Refusal::Crowded, [&] {
            return "refusing a connection request from " + shown() + ": every place is taken, and " +
                   std::to_string(halfOpen) + " connections from there have not greeted yet";
        });
        return false;
    }
    ++halfOpen;
    mostHalfOpen_ = std::max(mostHalfOpen_, halfOpen);
    --freePlaces_;
    return true;
}

} // namespace rw::rooms
