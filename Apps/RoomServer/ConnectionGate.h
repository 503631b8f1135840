#pragma once

#include "Apps/RoomServer/Transport.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace rw::rooms {

// Who may take one of a transport's places, the same for every transport: a connection request past
// the cap of connections not yet greeted from its address is refused, and so is one from an address
// kept out; when every place is taken, the oldest connection that has not greeted, of the addresses
// that hold the most such, makes way for a request from an address that holds less than half as many.
class ConnectionGate {
public:
    using Clock = std::chrono::steady_clock;
    // An IPv4 address, as the socket gives it.
    using Address = std::uint32_t;

    // The transport's places, as the gate looks at them.
    class Places {
    public:
        // Calls `each` for every place that holds a connection not greeted yet (its handshake under way
        // too), with its address and since when it has waited.
        virtual void
        EachHalfOpen(const std::function<void(std::size_t place, Address, Clock::time_point)>& each) = 0;
        virtual std::size_t FreePlaces() const = 0;
        // The far end of the connection in a place, for the log.
        virtual std::string ShownAt(std::size_t place) const = 0;
        // Lets the connection in a place go, to make way for a newcomer.
        virtual void LetGo(std::size_t place) = 0;

    protected:
        ~Places() = default;
    };

    // The largest packet a transport puts together for the room server; one that announces more is
    // dropped (ConnectionEvents::Overlong).
    static constexpr std::size_t MaxAssembledPacket = 64 << 10;

    ConnectionGate(int halfOpenPerAddress, ConnectionEvents& events, Places& places)
        : halfOpenPerAddress_(halfOpenPerAddress), events_(events), places_(places) {}

    // The address may not connect again for `keepOut`.
    void KeepOut(Address address, std::chrono::milliseconds keepOut);
    // The places changed since the gate last counted them (a new turn): it counts them again at the
    // next request.
    void Recount() { counted_ = false; }
    // Whether a connection request from `from` (`shown` in the log) may take a place; it may have
    // another connection let go to make way.
    bool Admit(Address from, const std::function<std::string()>& shown);

private:
    void Count();
    void CountMost();
    bool MakeWay(int requesterHolds);

    int halfOpenPerAddress_;
    ConnectionEvents& events_;
    Places& places_;
    // The addresses that may not connect again until then (those of offenders let go).
    std::unordered_map<Address, Clock::time_point> keptOut_;
    // The connections not yet greeted, by address, and the free places: counted at the first connection
    // request of a turn, with those admitted and let go since taken into account, so that a flood of
    // requests costs one look at every place a turn.
    std::unordered_map<Address, int> halfOpenByAddress_;
    int mostHalfOpen_ = 0; // of one address
    std::size_t freePlaces_ = 0;
    bool counted_ = false;
};

} // namespace rw::rooms
