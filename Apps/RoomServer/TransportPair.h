#pragma once

#include "Apps/RoomServer/Transport.h"

#include <memory>

namespace rw::rooms {

// Two transports as one, for a server that players reach both ways (ENet and WebSocket): a turn takes
// in from both, waiting on both at once; the connections of the first are numbered 0, 2, 4, ... and
// those of the second 1, 3, 5, ... The first keeps the clock and the connections made unwired. Make it
// with the events it hands to the server, then Join the transports made with its events.
class TransportPair final : public Transport {
public:
    explicit TransportPair(ConnectionEvents& events);
    ~TransportPair() override;

    // The events the transports are made with (first, second).
    ConnectionEvents& EventsOf(int side);
    void Join(std::unique_ptr<Transport> first, std::unique_ptr<Transport> second);

    bool Start(std::string& error) override;
    // The first's port (the second tells its own).
    std::uint16_t Port() const override;
    bool TakeIn(std::chrono::milliseconds wait) override;
    bool AddWaits(std::vector<pollfd>& waits) const override;
    void Flush() override;
    void EndTurn() override;
    std::uint32_t ServiceTime() const override;
    void Send(ConnectionId to, std::span<const std::uint8_t> message, Delivery delivery) override;
    void SendToEach(std::span<const ConnectionId> to, std::span<const std::uint8_t> message,
                    Delivery delivery) override;
    void Greeted(ConnectionId connection) override;
    void Disconnect(ConnectionId connection, std::chrono::milliseconds keepOut) override;
    std::optional<ConnectionId> ConnectUnwired() override;
    void ReceiveUnwired(ConnectionId connection, std::span<const std::uint8_t> message) override;
    void DisconnectUnwired(ConnectionId connection) override;

    const Transport& Second() const { return *sides_[1]; }

private:
    class Side;
    Transport& Of(ConnectionId connection) const { return *sides_[connection & 1]; }

    std::unique_ptr<Side> events_[2];
    std::unique_ptr<Transport> sides_[2];
    // The connections of one side, numbered as the server knows them.
    std::vector<ConnectionId> recipients_;
};

} // namespace rw::rooms
