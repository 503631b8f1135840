// The room server's WebSocket port, against the real roomserver program: a browser's client joins the
// rooms the ENet players are in, under the same limits.

#include "Platform/Networking/Protocol/RoomProtocol.h"
#include "Tests/Apps/RoomServer/RoomTestSupport.h"

#include <libwebsockets.h>

#include <gtest/gtest.h>

#include <deque>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rw::test {
namespace {

using Clock = std::chrono::steady_clock;
// A hang guard: what a loopback server answers within milliseconds.
constexpr auto Patience = std::chrono::seconds(10);

// A WebSocket client on libwebsockets' client side, as a browser speaks to the server: one binary
// message per room message.
class WebSocketClient {
public:
    explicit WebSocketClient(int port) {
        lws_set_log_level(0, nullptr);
        protocols_[0] = {"roadwise-rooms", &WebSocketClient::Callback, 0, 4096, 0, this, 0};
        lws_context_creation_info info{};
        info.port = CONTEXT_PORT_NO_LISTEN;
        info.protocols = protocols_;
        context_ = lws_create_context(&info);
        lws_client_connect_info connect{};
        connect.context = context_;
        connect.address = "127.0.0.1";
        connect.port = port;
        connect.path = "/";
        connect.host = "127.0.0.1";
        connect.origin = "127.0.0.1";
        connect.opaque_user_data = this;
        wsi_ = lws_client_connect_via_info(&connect);
    }
    ~WebSocketClient() { lws_context_destroy(context_); }

    template <class M> void Send(const M& message) { SendBytes(wire::Encode(message)); }
    void SendBytes(const std::vector<std::uint8_t>& bytes) {
        std::vector<std::uint8_t> framed(LWS_PRE);
        framed.insert(framed.end(), bytes.begin(), bytes.end());
        queue_.push_back(std::move(framed));
        if (wsi_) lws_callback_on_writable(wsi_);
    }

    // Services the connection until the condition holds; false when it does not within the patience.
    bool Until(const std::function<bool()>& condition) {
        for (const auto until = Clock::now() + Patience; Clock::now() < until;) {
            lws_service(context_, -1);
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The first message of the type received, taken from those received.
    template <class M> std::optional<M> Take() {
        std::optional<M> found;
        Until([&] {
            for (auto it = received_.begin(); it != received_.end(); ++it)
                if (wire::TypeOf(*it) == M::type) {
                    found = wire::Decode<M>(*it);
                    received_.erase(it);
                    return true;
                }
            return closed_;
        });
        return found;
    }
    bool Closed() {
        return Until([&] { return closed_; });
    }

private:
    static int Callback(lws* wsi, lws_callback_reasons reason, void*, void* in, std::size_t length) {
        auto* self = static_cast<WebSocketClient*>(lws_get_opaque_user_data(wsi));
        if (!self) return 0;
        switch (reason) {
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            if (!self->queue_.empty()) lws_callback_on_writable(wsi);
            break;
        case LWS_CALLBACK_CLIENT_RECEIVE: {
            const auto* bytes = static_cast<const std::uint8_t*>(in);
            self->incoming_.insert(self->incoming_.end(), bytes, bytes + length);
            if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0)
                self->received_.push_back(std::exchange(self->incoming_, {}));
            break;
        }
        case LWS_CALLBACK_CLIENT_WRITEABLE:
            while (!self->queue_.empty() && !lws_send_pipe_choked(wsi)) {
                std::vector<std::uint8_t>& framed = self->queue_.front();
                lws_write(wsi, framed.data() + LWS_PRE, framed.size() - LWS_PRE, LWS_WRITE_BINARY);
                self->queue_.pop_front();
            }
            if (!self->queue_.empty()) lws_callback_on_writable(wsi);
            break;
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        case LWS_CALLBACK_CLIENT_CLOSED:
            self->closed_ = true;
            self->wsi_ = nullptr;
            break;
        default:
            break;
        }
        return 0;
    }

    lws_protocols protocols_[2]{};
    lws_context* context_ = nullptr;
    lws* wsi_ = nullptr;
    std::deque<std::vector<std::uint8_t>> queue_;
    std::vector<std::uint8_t> incoming_;
    std::deque<std::vector<std::uint8_t>> received_;
    bool closed_ = false;
};

// A roomserver program that takes browsers on a WebSocket port too.
struct WebSocketServer {
    explicit WebSocketServer(const TempDir& logs, std::vector<std::string> arguments = {})
        : webSocketPort(FreeLoopbackPort(Transport::Tcp)), process(logs, "roomserver", [&] {
              arguments.insert(arguments.begin(), {"--ws-port", std::to_string(webSocketPort)});
              return arguments;
          }()) {}
    // A client greeted by the server, once it listens.
    std::unique_ptr<WebSocketClient> Greeted(const std::string& nickname) {
        for (const auto until = Clock::now() + Patience; Clock::now() < until;) {
            auto client = std::make_unique<WebSocketClient>(webSocketPort);
            client->Send(wire::Hello{wire::ProtocolVersion, nickname});
            if (client->Take<wire::Welcome>()) return client;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return nullptr;
    }

    int webSocketPort;
    RoomServerProcess process;
};

TEST(WebSocketTransport, ABrowserPlayerMeetsAnEnetPlayerInOneRoomAndTheirStatesTravel) {
    TempDir logs;
    WebSocketServer server(logs);
    auto browser = server.Greeted("Browser");
    ASSERT_TRUE(browser) << "no greeting on the WebSocket port";

    Player native;
    ASSERT_TRUE(EnterRoom(native, server.process.address(), "Native"));
    const std::string room = native.Last(NetworkEvent::Kind::JoinedRoom)->text;

    const wire::LobbyRef lobby{FreeRide.name, true};
    browser->Send(wire::JoinLobby{lobby});
    ASSERT_TRUE(browser->Take<wire::LobbyJoined>());
    browser->Send(wire::JoinRandomRoom{lobby});
    const auto joined = browser->Take<wire::RoomJoined>();
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->name, room);
    EXPECT_EQ(joined->members.size(), 2u);

    // The browser's car reaches the native player, and its states follow it.
    wire::Object car;
    car.id = static_cast<std::uint32_t>(joined->actor) << 16 | 1;
    car.owner = joined->actor;
    car.templateName = "car15";
    browser->Send(wire::CreateObject{car});
    ASSERT_TRUE(WaitUntil({&native}, [&] {
        browser->Until([] { return true; });
        return native.Count(NetworkEvent::Kind::ObjectCreated) > 0;
    }));
    EXPECT_EQ(native.Last(NetworkEvent::Kind::ObjectCreated)->object.templateName, "car15");
    const auto confirmed = browser->Take<wire::ObjectCreated>();
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->object.id, car.id);
    const std::vector<std::uint8_t> state{1, 2, 3};
    ASSERT_TRUE(WaitUntil({&native}, [&] {
        browser->Send(wire::SendState{car.id, 0.0, state});
        browser->Until([] { return true; });
        const NetworkEvent* got = native.Last(NetworkEvent::Kind::ObjectState);
        return got && got->state == state;
    }));

    // And the native player's car reaches the browser.
    const NetworkViewId nativeCar = native.backend.CreateObject({0, 0, "car3", {}, {}, 0, {}});
    const auto created = browser->Take<wire::ObjectCreated>();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->object.id, nativeCar);
    std::optional<wire::ObjectStates> states;
    ASSERT_TRUE(browser->Until([&] {
        native.backend.SendState(nativeCar, {9, 8});
        native.Poll();
        return bool(states = browser->Take<wire::ObjectStates>());
    }));
    ASSERT_FALSE(states->states.empty());
    EXPECT_EQ(states->states.front().id, nativeCar);
}

// What a client sends past the limits ends its connection, as over ENet.
struct PastTheLimits {
    const char* name;
    std::function<void(WebSocketClient&)> send;
};

class WebSocketLimits : public testing::TestWithParam<PastTheLimits> {};

TEST_P(WebSocketLimits, EndTheConnection) {
    TempDir logs;
    WebSocketServer server(logs);
    auto client = server.Greeted("Flooder");
    ASSERT_TRUE(client);
    GetParam().send(*client);
    EXPECT_TRUE(client->Closed());
}

INSTANTIATE_TEST_SUITE_P(
    WebSocketTransport, WebSocketLimits,
    testing::Values(PastTheLimits{"AMessagePast64KiB",
                                  [](WebSocketClient& c) {
                                      c.SendBytes(std::vector<std::uint8_t>(70 << 10, 7));
                                  }},
                    PastTheLimits{"MessagesPastTheRate",
                                  [](WebSocketClient& c) {
                                      for (int i = 0; i < 1000; ++i) c.Send(wire::SetNickname{"again"});
                                  }},
                    PastTheLimits{"StatesOfAnothersObject",
                                  [](WebSocketClient& c) {
                                      for (int i = 0; i < 20; ++i)
                                          c.Send(wire::SendState{7u << 16 | 1, 0.0, {1}});
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// Connections that never greet, past the cap of one address, are refused as they are accepted.
TEST(WebSocketTransport, ConnectionsPastTheHalfOpenCapAreRefused) {
    TempDir logs;
    WebSocketServer server(logs, {"--half-open", "2"});
    ASSERT_TRUE(server.Greeted("Ready")); // it listens
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(server.webSocketPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<int> sockets;
    for (int i = 0; i < 3; ++i) {
        sockets.push_back(socket(AF_INET, SOCK_STREAM, 0));
        ASSERT_EQ(connect(sockets.back(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    // The third is closed without a word; the first two wait for their handshakes.
    timeval patience{10, 0};
    setsockopt(sockets[2], SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    char byte = 0;
    EXPECT_EQ(recv(sockets[2], &byte, 1, 0), 0);
    timeval moment{0, 200000};
    setsockopt(sockets[0], SOL_SOCKET, SO_RCVTIMEO, &moment, sizeof moment);
    EXPECT_EQ(recv(sockets[0], &byte, 1, 0), -1);
    for (const int s : sockets) close(s);
}

} // namespace
} // namespace rw::test
