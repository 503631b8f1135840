#include "Apps/RoomServer/SocketBatch.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rw::test {
namespace {

using rooms::SocketBatch;

// A datagram socket on a loopback port of its own that never waits.
struct Socket {
    ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ENetAddress address{};

    Socket() {
        static const bool ready = enet_initialize() == 0;
        EXPECT_TRUE(ready);
        enet_address_set_host_ip(&address, "127.0.0.1");
        EXPECT_EQ(enet_socket_bind(socket, &address), 0);
        EXPECT_EQ(enet_socket_get_address(socket, &address), 0);
        enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
        enet_socket_set_option(socket, ENET_SOCKOPT_RCVBUF, 1 << 20);
    }
    ~Socket() { enet_socket_destroy(socket); }

    // Sends the text in two parts, as ENet sends a header and then its commands.
    int Send(const Socket& to, const std::string& text) const {
        const std::size_t half = text.size() / 2;
        ENetBuffer parts[2] = {{const_cast<char*>(text.data()), half},
                               {const_cast<char*>(text.data() + half), text.size() - half}};
        return enet_socket_send(socket, &to.address, parts, 2);
    }

    // The next datagram waiting, or "" when none is; `from` is its sender's port.
    std::string Receive(enet_uint16* from = nullptr) const {
        std::vector<char> data(ENET_PROTOCOL_MAXIMUM_MTU);
        ENetBuffer buffer{data.data(), data.size()};
        ENetAddress sender{};
        const int got = enet_socket_receive(socket, &sender, &buffer, 1);
        EXPECT_GE(got, 0);
        if (from) *from = sender.port;
        return got > 0 ? std::string(data.data(), static_cast<std::size_t>(got)) : std::string();
    }
};

TEST(SocketBatchTest, SendsOfAnOpenBatchLeaveTogetherInOrderWhenItCloses) {
    Socket server, player;
    SocketBatch batch(server.socket);
    {
        SocketBatch::Scope open(batch);
        for (int i = 0; i < 100; ++i) {
            const std::string text = "state " + std::to_string(i);
            EXPECT_EQ(server.Send(player, text), static_cast<int>(text.size()));
        }
        // The first 64 went when the batch was full; the rest wait for it to close.
        for (int i = 0; i < 64; ++i) EXPECT_EQ(player.Receive(), "state " + std::to_string(i));
        EXPECT_EQ(player.Receive(), "");
    }
    for (int i = 64; i < 100; ++i) EXPECT_EQ(player.Receive(), "state " + std::to_string(i));
    EXPECT_EQ(player.Receive(), "");
    EXPECT_EQ(batch.DatagramsSent(), 100u);
    EXPECT_EQ(batch.SendCalls(), 2u);
}

TEST(SocketBatchTest, OtherSocketsAndSendsOutsideABatchGoStraight) {
    Socket server, player, other;
    SocketBatch batch(server.socket);
    server.Send(player, "not batched");
    EXPECT_EQ(player.Receive(), "not batched");
    SocketBatch::Scope open(batch);
    other.Send(player, "another socket");
    EXPECT_EQ(player.Receive(), "another socket");
    EXPECT_EQ(batch.DatagramsSent(), 0u);
}

TEST(SocketBatchTest, ReadsTakeManyAtOnceWithTheirSendersAndPassOverOnesTooLong) {
    Socket server, first, second;
    first.Send(server, "one");
    second.Send(server, std::string(ENET_PROTOCOL_MAXIMUM_MTU + 1, 'x'));
    second.Send(server, "two");
    first.Send(server, "three");
    SocketBatch batch(server.socket);
    SocketBatch::Scope open(batch);
    enet_uint16 from = 0;
    EXPECT_EQ(server.Receive(&from), "one");
    EXPECT_EQ(from, first.address.port);
    EXPECT_TRUE(batch.HoldsReceived());
    EXPECT_EQ(server.Receive(&from), "two");
    EXPECT_EQ(from, second.address.port);
    EXPECT_EQ(server.Receive(&from), "three");
    EXPECT_FALSE(batch.HoldsReceived());
    EXPECT_EQ(server.Receive(), "");
    // What comes after the batch was read is read in turn.
    first.Send(server, "four");
    EXPECT_EQ(server.Receive(), "four");
}

} // namespace
} // namespace rw::test
