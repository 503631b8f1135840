#include "Apps/RoomServer/TransportPair.h"

namespace rw::rooms {

namespace {
ConnectionId Inner(ConnectionId connection) {
    return connection >> 1;
}
} // namespace

// What one side tells, passed on with its connections numbered as the server knows them.
class TransportPair::Side final : public ConnectionEvents {
public:
    Side(ConnectionEvents& events, ConnectionId side) : events_(events), side_(side) {}

    void Connected(ConnectionId connection, const std::string& address) override {
        events_.Connected(Outer(connection), address);
    }
    void Received(ConnectionId connection, std::span<const std::uint8_t> message) override {
        events_.Received(Outer(connection), message);
    }
    void Disconnected(ConnectionId connection) override { events_.Disconnected(Outer(connection)); }
    void Dropped(ConnectionId connection) override { events_.Dropped(Outer(connection)); }
    void Overlong(ConnectionId connection) override { events_.Overlong(Outer(connection)); }
    void Refused(Refusal kind, const std::function<std::string()>& line) override {
        events_.Refused(kind, line);
    }

private:
    ConnectionId Outer(ConnectionId connection) const { return connection << 1 | side_; }

    ConnectionEvents& events_;
    ConnectionId side_;
};

TransportPair::TransportPair(ConnectionEvents& events)
    : events_{std::make_unique<Side>(events, 0), std::make_unique<Side>(events, 1)} {}

TransportPair::~TransportPair() = default;

ConnectionEvents& TransportPair::EventsOf(int side) {
    return *events_[side];
}

void TransportPair::Join(std::unique_ptr<Transport> first, std::unique_ptr<Transport> second) {
    sides_[0] = std::move(first);
    sides_[1] = std::move(second);
}

bool TransportPair::Start(std::string& error) {
    return sides_[0]->Start(error) && sides_[1]->Start(error);
}

std::uint16_t TransportPair::Port() const {
    return sides_[0]->Port();
}

bool TransportPair::TakeIn(std::chrono::milliseconds wait) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + wait;
    std::vector<pollfd> waits;
    for (;;) {
        // Both take in, whatever the first handed over.
        const bool first = sides_[0]->TakeIn({});
        const bool second = sides_[1]->TakeIn({});
        if (first || second) return true;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) return false;
        waits.clear();
        if (AddWaits(waits)) continue;
        if (poll(waits.data(), waits.size(), static_cast<int>(left.count())) <= 0) return false;
    }
}

bool TransportPair::AddWaits(std::vector<pollfd>& waits) const {
    const bool first = sides_[0]->AddWaits(waits);
    return sides_[1]->AddWaits(waits) || first;
}

void TransportPair::Flush() {
    sides_[0]->Flush();
    sides_[1]->Flush();
}

void TransportPair::EndTurn() {
    sides_[0]->EndTurn();
    sides_[1]->EndTurn();
}

std::uint32_t TransportPair::ServiceTime() const {
    return sides_[0]->ServiceTime();
}

void TransportPair::Send(ConnectionId to, std::span<const std::uint8_t> message, Delivery delivery) {
    Of(to).Send(Inner(to), message, delivery);
}

void TransportPair::SendToEach(std::span<const ConnectionId> to, std::span<const std::uint8_t> message,
                               Delivery delivery) {
    for (const ConnectionId side : {0u, 1u}) {
        recipients_.clear();
        for (const ConnectionId connection : to)
            if ((connection & 1) == side) recipients_.push_back(Inner(connection));
        if (!recipients_.empty()) sides_[side]->SendToEach(recipients_, message, delivery);
    }
}

void TransportPair::Greeted(ConnectionId connection) {
    Of(connection).Greeted(Inner(connection));
}

void TransportPair::Disconnect(ConnectionId connection, std::chrono::milliseconds keepOut) {
    Of(connection).Disconnect(Inner(connection), keepOut);
}

std::optional<ConnectionId> TransportPair::ConnectUnwired() {
    const auto connection = sides_[0]->ConnectUnwired();
    return connection ? std::optional<ConnectionId>(*connection << 1) : std::nullopt;
}

void TransportPair::ReceiveUnwired(ConnectionId connection, std::span<const std::uint8_t> message) {
    Of(connection).ReceiveUnwired(Inner(connection), message);
}

void TransportPair::DisconnectUnwired(ConnectionId connection) {
    Of(connection).DisconnectUnwired(Inner(connection));
}

} // namespace rw::rooms
