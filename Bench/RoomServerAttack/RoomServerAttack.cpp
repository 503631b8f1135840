// roomserver_attack: the room server under attack, on the loopback address.
//
// For each attack asked for, a fresh server runs on a thread of this process with a room of
// well-behaved players sending their cars' states 20 times a second. The players' relay delays are
// measured over a window without the attack and over one under it; the run reports both, the
// attack's packets and the connections the server took and ended, what it refused (by kind), how
// many lines its log took for it, and whether the players all stayed and a newcomer got in meanwhile. It
// exits non-zero when an attack pushed the 99th-percentile delay past its bound, dropped a player or reached
// one.

#include "Apps/RoomServer/Attack/RoomServerAttacks.h"
#include "Apps/RoomServer/LocalRoomDirectory.h"
#include "Apps/RoomServer/RoomServer.h"
#include "Platform/ProgramVersion.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace rw;

// Accepts text only when from_chars consumes all of it: "12x" stops at the x and fails, and empty
// text is an error. The range is checked after parsing, so an out-of-range number has already been
// stored in value when this returns false; the caller must then give up rather than go on with it.
bool ReadInt(std::string_view text, int low, int high, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

constexpr const char* Usage =
    "usage: roomserver_attack [--attacks NAME,NAME,...] [--rate N] [--clients N] [--players N]\n"
    "                         [--seconds S] [--max-clients N] [--cool-down MS] [--sources N] [--log]\n"
    "  attacks: connections, half-open, handshakes, datagrams, malformed, oversized, forbidden,\n"
    "           state-flood (default: all)\n"
    "  --rate N         packets (connection attempts) a second, instead of each attack's own\n"
    "  --clients N      connections or sockets the attack spreads over (default 16)\n"
    "  --players N      well-behaved players in the room (default 6)\n"
    "  --seconds S      each measured window (default 3)\n"
    "  --max-clients N  the server's connections at once (default 4095)\n"
    "  --cool-down MS   how long an offender's address waits to connect again (default the server's;\n"
    "                   0 lets the attack's clients come straight back, for a flood that never stops)\n"
    "  --sources N      loopback addresses the raw attacks (handshakes, datagrams) come from, 127.0.0.2\n"
    "                   and those after it (default 1)\n"
    "  --log            print the server's log lines written under each attack\n";

} // namespace

int main(int argc, char** argv) {
    if (rw::PrintedVersion(argc, argv, "roomserver_attack")) return 0;
    std::vector<attack::AttackKind> attacks(std::begin(attack::AllAttacks), std::end(attack::AllAttacks));
    int rate = 0, clients = 16, players = 6, seconds = 3, maxClients = 4095, coolDown = -1, sources = 1;
    bool printLog = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const std::string_view value = i + 1 < argc ? argv[i + 1] : "";
        bool ok = true;
        if (arg == "--log") {
            printLog = true;
            continue;
        }
        if (arg == "--attacks") {
            attacks.clear();
            for (std::size_t at = 0; ok && at <= value.size();) {
                const std::size_t comma = std::min(value.find(',', at), value.size());
                const auto kind = attack::ParseAttack(value.substr(at, comma - at));
                ok = kind.has_value();
                if (ok) attacks.push_back(*kind);
                at = comma + 1;
            }
        } else if (arg == "--rate") {
            ok = ReadInt(value, 1, 1000000, rate);
        } else if (arg == "--clients") {
            ok = ReadInt(value, 1, 4000, clients);
        } else if (arg == "--players") {
            ok = ReadInt(value, 2, 8, players);
        } else if (arg == "--seconds") {
            ok = ReadInt(value, 1, 60, seconds);
        } else if (arg == "--cool-down") {
            ok = ReadInt(value, 0, 600000, coolDown);
        } else if (arg == "--sources") {
            ok = ReadInt(value, 1, 250, sources);
        } else if (arg == "--max-clients") {
            ok = ReadInt(value, 16, 4095, maxClients);
        } else {
            std::cerr << "roomserver_attack: unknown option " << arg << "\n" << Usage;
            return 2;
        }
        if (!ok) {
            std::cerr << "roomserver_attack: " << arg << " '" << value << "' is not one it takes\n" << Usage;
            return 2;
        }
        ++i;
    }

    std::printf("%d players at 20 states a second, %d s windows; delays in ms, the bound is twice the "
                "unloaded p99, taken as at least %g ms\n",
                players, seconds, attack::DelayFloorMs);
    std::printf("%-12s %7s %9s %11s %8s %8s %9s %9s %7s %6s %8s %8s  %s\n", "attack", "rate", "sent",
                "conns/ended", "p50", "p99", "p50 att", "p99 att", "lost %", "lines", "players", "newcomer",
                "refused");
    bool allHeld = true;
    for (const attack::AttackKind kind : attacks) {
        attack::KeptLog log;
        rooms::LocalRoomDirectory directory;
        rooms::ServerSettings settings;
        settings.bind = "127.0.0.1";
        settings.port = 0;
        settings.maxClients = static_cast<std::size_t>(maxClients);
        if (coolDown >= 0) settings.offenderCoolDown = std::chrono::milliseconds(coolDown);
        settings.log = [&log](const std::string& line) { log.Add(line); };
        rooms::RoomServerThread server(settings, directory);
        std::string error;
        if (!server.Start(error)) {
            std::cerr << "roomserver_attack: " << error << "\n";
            return 1;
        }
        attack::PlayingRoom room(server.Port(), "Attacked", players);
        if (!room.Start(std::chrono::seconds(10))) {
            std::cerr << "roomserver_attack: the players did not all get into their room\n";
            return 1;
        }
        attack::AttackSettings a;
        a.kind = kind;
        a.port = server.Port();
        a.room = room.Room();
        a.cars = room.Cars();
        a.rate = rate > 0 ? rate : attack::TypicalRate(kind);
        a.clients = clients;
        a.sources = sources;
        const rooms::ServerStats before = server.Stats();
        const std::size_t firstLine = log.Size();
        const attack::Trial t = attack::RunTrial(room, a, std::chrono::seconds(seconds));
        const rooms::ServerStats after = server.Stats();
        const auto lines = log.From(firstLine);
        const double lost =
            t.attacked.expected ? 100.0 * (1 - double(t.attacked.received) / double(t.attacked.expected)) : 0;
        const bool held = t.attacked.p99Ms <= attack::DelayBoundMs(t.unloaded) &&
                          room.Connected() == players && room.Forged() == 0;
        allHeld = allHeld && held;
        const std::pair<const char*, std::uint64_t> refused[] = {
            {"malformed", after.malformed - before.malformed},
            {"oversized", after.oversized - before.oversized},
            {"forbidden", after.forbidden - before.forbidden},
            {"past the rate", after.flooding - before.flooding},
            {"offenders let go", after.offendersDisconnected - before.offendersDisconnected},
            {"silent let go", after.silentLetGo - before.silentLetGo},
            {"other versions", after.versionsRefused - before.versionsRefused},
            {"handshakes past the cap", after.handshakesRefused - before.handshakesRefused},
            {"handshakes cooling down", after.cooledRequests - before.cooledRequests},
            {"handshakes with every place taken", after.crowdedRequests - before.crowdedRequests},
            {"let go to make way", after.madeWay - before.madeWay},
        };
        std::string counts;
        for (const auto& [what, count] : refused)
            if (count > 0) counts += (counts.empty() ? "" : ", ") + std::to_string(count) + " " + what;
        const std::string conns =
            std::to_string(t.counts.connections) + "/" + std::to_string(t.counts.dropped);
        std::printf("%-12s %7d %9llu %11s %8.3f %8.3f %9.3f %9.3f %7.2f %6zu %5d/%-2d %8s  %s%s\n",
                    std::string(attack::Name(kind)).c_str(), a.rate,
                    static_cast<unsigned long long>(t.counts.sent), conns.c_str(), t.unloaded.p50Ms,
                    t.unloaded.p99Ms, t.attacked.p50Ms, t.attacked.p99Ms, lost, lines.size(),
                    room.Connected(), players, t.newcomerWelcomed ? "yes" : "no",
                    counts.empty() ? "nothing" : counts.c_str(), held ? "" : "  (NOT HELD)");
        std::fflush(stdout);
        if (printLog)
            for (const std::string& line : lines) std::printf("    %s\n", line.c_str());
    }
    return allHeld ? 0 : 1;
}
