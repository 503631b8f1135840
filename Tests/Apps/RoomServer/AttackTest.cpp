#include "Apps/RoomServer/Attack/RoomServerAttacks.h"
#include "Apps/RoomServer/LocalRoomDirectory.h"
#include "Apps/RoomServer/RefusalLog.h"
#include "Apps/RoomServer/RoomServer.h"
#include "Tests/Apps/RoomServer/RoomTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace rw::test {
namespace {

using attack::AttackKind;

// Six players leave the room two places for the attackers that join it.
constexpr int Players = 6;
constexpr std::chrono::milliseconds Window{1000};
// A delay measurement spoiled by the machine rather than the server (a test machine of two busy
// cores) is taken again, both windows anew; an attack the server does not withstand fails every one.
constexpr int Trials = 3;

// Under a sanitizer every delay is the instrumentation's: the attacks run once and all but the delay
// bound is checked.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Instrumented = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool Instrumented = true;
#else
constexpr bool Instrumented = false;
#endif
#else
constexpr bool Instrumented = false;
#endif

struct AttackCase {
    AttackKind kind;
    // What the server must have counted under it (none: nothing of it reaches the server's code).
    std::uint64_t rooms::ServerStats::*refused;
    // What its log's summary names.
    const char* logged;
};

void PrintTo(const AttackCase& c, std::ostream* out) {
    *out << attack::Name(c.kind);
}

std::string Shown(const ::testing::TestParamInfo<AttackCase>& info) {
    std::string name(attack::Name(info.param.kind));
    std::erase(name, '-');
    return name;
}

// Rates a quarter of what a few clients produce with ease: the two cores of a test machine run the
// server, the players and the attack at once.
int RateOf(AttackKind kind) {
    return attack::TypicalRate(kind) / 4;
}

class RoomServerUnderAttack : public ::testing::TestWithParam<AttackCase> {};

TEST_P(RoomServerUnderAttack, KeepsServingItsPlayersAndSaysWhatItRefused) {
    const AttackCase& c = GetParam();
    attack::KeptLog log;
    rooms::LocalRoomDirectory directory;
    rooms::ServerSettings settings;
    settings.bind = "127.0.0.1";
    settings.port = 0;
    // Small enough for the half-open flood to pass them within a window.
    settings.greetingTime = std::chrono::milliseconds(300);
    settings.halfOpenPerAddress = 32;
    // The attack's clients come straight back when they are let go, so that each flood lasts the whole
    // window (the cool-down that stops that has a test of its own).
    settings.offenderCoolDown = std::chrono::milliseconds(0);
    settings.log = [&log](const std::string& line) { log.Add(line); };
    rooms::RoomServerThread server(settings, directory);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    attack::PlayingRoom room(server.Port(), "Attacked", Players);
    ASSERT_TRUE(room.Start(std::chrono::seconds(10)));

    attack::AttackSettings a;
    a.kind = c.kind;
    a.port = server.Port();
    a.room = room.Room();
    a.cars = room.Cars();
    a.rate = RateOf(c.kind);
    a.clients = c.kind == AttackKind::HalfOpen ? 2 * settings.halfOpenPerAddress : 8;
    const rooms::ServerStats before = server.Stats();
    const std::size_t firstLine = log.Size();
    attack::Trial trial;
    bool held = false;
    for (int t = 0; t < (Instrumented ? 1 : Trials) && !held; ++t) {
        trial = attack::RunTrial(room, a, Window);
        held = trial.attacked.p99Ms <= attack::DelayBoundMs(trial.unloaded);
        std::printf("[ attack   ] %s at %d/s: p99 %.3f ms unloaded, %.3f ms under attack (bound %.3f ms), "
                    "p50 %.3f and %.3f ms\n",
                    std::string(attack::Name(c.kind)).c_str(), a.rate, trial.unloaded.p99Ms,
                    trial.attacked.p99Ms, attack::DelayBoundMs(trial.unloaded), trial.unloaded.p50Ms,
                    trial.attacked.p50Ms);
    }
    EXPECT_TRUE(held || Instrumented);
    EXPECT_GT(trial.counts.sent, 0u);
    EXPECT_GT(trial.attacked.received, trial.attacked.expected * 9 / 10);
    EXPECT_EQ(room.Connected(), Players);
    EXPECT_EQ(room.Forged(), 0u);
    EXPECT_TRUE(trial.newcomerWelcomed);

    const rooms::ServerStats after = server.Stats();
    if (c.refused) {
        EXPECT_GT(after.*c.refused, before.*c.refused);
    }
    // One summary a second (at the server's refresh) and a few lines of each kind: far fewer lines
    // than the attack made the server refuse or note.
    const auto lines = log.From(firstLine);
    const double seconds = Trials * (2 * Window.count() + 1000) / 1000.0 + 1;
    EXPECT_LE(lines.size(), seconds * (rooms::RefusalKinds * rooms::RefusalLog::RefusalLines +
                                       rooms::RefusalLog::EventLines + 1));
    if (c.logged) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line) {
                                    return line.starts_with("in the last ") &&
                                           line.find(c.logged) != std::string::npos;
                                }))
            << "no summary names " << c.logged;
    }
}

using S = rooms::ServerStats;
INSTANTIATE_TEST_SUITE_P(
    EveryAttack, RoomServerUnderAttack,
    ::testing::Values(
        AttackCase{AttackKind::Connections, nullptr, "log lines held back"},
        AttackCase{AttackKind::HalfOpen, &S::handshakesRefused, "past the cap from one address"},
        AttackCase{AttackKind::Handshakes, &S::handshakesRefused, "past the cap from one address"},
        AttackCase{AttackKind::Datagrams, nullptr, nullptr},
        AttackCase{AttackKind::Malformed, &S::malformed, "malformed messages"},
        AttackCase{AttackKind::Oversized, &S::oversized, "oversized messages"},
        AttackCase{AttackKind::Forbidden, &S::forbidden, "forbidden messages"},
        AttackCase{AttackKind::StateFlood, &S::flooding, "messages past the rate"}),
    Shown);

// Thirty-two addresses asking for connections they never finish take every place of a roomserver
// program (each may hold 256 connections that have not greeted, and 32 of them pass its 4095 places);
// a newcomer who greets still gets in and plays while they go on, as the oldest connection that has not
// greeted, of the addresses that hold the most, makes way for it.
TEST(RoomServerFlood, ANewcomerWhoGreetsGetsInWhileThirtyTwoAddressesTakeEveryPlace) {
    TempDir logs;
    RoomServerProcess server(logs, "flooded");
    attack::AttackSettings flood;
    flood.kind = AttackKind::Handshakes;
    flood.port = static_cast<std::uint16_t>(server.port);
    flood.rate = 10000;
    flood.clients = 64;
    flood.source = "127.0.0.2";
    flood.sources = 32;
    attack::Attacker attacker(flood);
    attacker.Start();
    // A while for the program to start and for the flood to send many times the places it takes.
    std::this_thread::sleep_for(std::chrono::seconds(2));

    Player newcomer;
    EXPECT_TRUE(EnterRoom(newcomer, server.address(), "Newcomer"));
    const attack::AttackCounts counts = attacker.Stop();
    EXPECT_GT(counts.sent, 4u * 4095);
    // Its log says that places ran short: it counts the connections that made way in its summary.
    std::vector<std::string> summaries;
    const auto madeWay = [&] {
        summaries.clear();
        std::ifstream log(server.log);
        for (std::string line; std::getline(log, line);)
            if (line.find("in the last") != std::string::npos) summaries.push_back(line);
        return std::any_of(summaries.begin(), summaries.end(), [](const std::string& line) {
            return line.find("to make way") != std::string::npos;
        });
    };
    EXPECT_TRUE(WaitUntil({}, madeWay));
    std::printf("[ flood    ] %llu requests from 32 addresses; the server's summaries:\n",
                static_cast<unsigned long long>(counts.sent));
    for (const std::string& line : summaries) std::printf("[ flood    ]   %s\n", line.c_str());
}

} // namespace
} // namespace rw::test
