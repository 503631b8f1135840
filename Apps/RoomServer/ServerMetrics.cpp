#include "Apps/RoomServer/ServerMetrics.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace rw::rooms {
namespace {

// The refusal counters by the kind /metrics names them.
struct RefusalCounter {
    const char* kind;
    std::uint64_t ServerStats::*count;
};
constexpr RefusalCounter RefusalCounters[] = {
    {"malformed", &ServerStats::malformed},
    {"oversized", &ServerStats::oversized},
    {"forbidden", &ServerStats::forbidden},
    {"flooding", &ServerStats::flooding},
    {"offender", &ServerStats::offendersDisconnected},
    {"silent", &ServerStats::silentLetGo},
    {"version", &ServerStats::versionsRefused},
    {"handshake", &ServerStats::handshakesRefused},
    {"cooling", &ServerStats::cooledRequests},
    {"crowded", &ServerStats::crowdedRequests},
    {"made_way", &ServerStats::madeWay},
};

std::string Number(double value) {
    if (std::isnan(value)) return "NaN";
    char text[32];
    // Counts whole, the rest to nine digits.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

struct Writer {
    std::string text;
    void Head(const char* name, const char* type, const char* help) {
        text += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
    }
    void Line(const std::string& name, double value) { text += name + " " + Number(value) + "\n"; }
    void Metric(const char* name, const char* type, const char* help, double value) {
        Head(name, type, help);
        Line(name, value);
    }
};

} // namespace

RecentSamples::RecentSamples(std::chrono::steady_clock::time_point start, std::chrono::seconds span)
    : span_(span), samples_{MetricsSample{start, {}}} {}

MetricsSample RecentSamples::Since(const MetricsSample& now) {
    // The oldest that is kept is the newest of those at least a span old.
    while (samples_.size() > 1 && now.at - samples_[1].at >= span_) samples_.pop_front();
    const MetricsSample since = samples_.front();
    samples_.push_back(now);
    return since;
}

double RelayDelayQuantile(const ServerStats& since, const ServerStats& now, double quantile) {
    std::uint64_t total = 0;
    for (std::size_t b = 0; b < now.relayDelays.size(); ++b)
        total += now.relayDelays[b] - since.relayDelays[b];
    if (total == 0) return std::numeric_limits<double>::quiet_NaN();
    const double wanted = quantile * static_cast<double>(total);
    double below = 0;
    for (std::size_t b = 0; b < now.relayDelays.size(); ++b) {
        const auto in = static_cast<double>(now.relayDelays[b] - since.relayDelays[b]);
        const double lower = b == 0 ? 0.0 : static_cast<double>(RelayDelayBounds[b - 1]);
        // The last bucket has no upper bound: its states are said to lie at its lower one.
        if (b == RelayDelayBounds.size()) return lower / 1e6;
        if (in > 0 && below + in >= wanted) {
            const double upper = static_cast<double>(RelayDelayBounds[b]);
            return (lower + (upper - lower) * (wanted - below) / in) / 1e6;
        }
        below += in;
    }
    return static_cast<double>(RelayDelayBounds.back()) / 1e6;
}

std::string MetricsText(const MetricsSample& since, const MetricsSample& now, double cpuSeconds,
                        bool serving) {
    const ServerStats& s = now.stats;
    Writer w;
    w.Metric("roadwise_serving", "gauge", "Whether the server takes players (0 while it starts or stops).",
             serving ? 1 : 0);
    w.Metric("roadwise_players", "gauge", "Players connected that greeted the server.", s.players);
    w.Metric("roadwise_connections", "gauge", "Connections, greeted or not.", s.clients);
    w.Metric("roadwise_rooms", "gauge", "Rooms this server holds.", s.rooms);
    w.Metric("roadwise_states_relayed_total", "counter",
             "States of cars relayed to the other members of their rooms.",
             static_cast<double>(s.statesRelayed));
    w.Metric("roadwise_relays_total", "counter", "Gathered states sent on together.",
             static_cast<double>(s.relays));
    const double seconds = std::chrono::duration<double>(now.at - since.at).count();
    w.Metric("roadwise_states_relayed_per_second", "gauge", "States relayed a second, recently (about 10 s).",
             seconds > 0 ? static_cast<double>(s.statesRelayed - since.stats.statesRelayed) / seconds : 0);

    w.Head("roadwise_relay_delay_seconds", "histogram",
           "How long a state waited in the server, from the turn that took it in to its relay.");
    std::uint64_t count = 0;
    for (std::size_t b = 0; b < s.relayDelays.size(); ++b) {
        count += s.relayDelays[b];
        const std::string bound =
            b < RelayDelayBounds.size() ? Number(static_cast<double>(RelayDelayBounds[b]) / 1e6) : "+Inf";
        w.Line("roadwise_relay_delay_seconds_bucket{le=\"" + bound + "\"}", static_cast<double>(count));
    }
    w.Line("roadwise_relay_delay_seconds_sum", static_cast<double>(s.relayDelayMicroseconds) / 1e6);
    w.Line("roadwise_relay_delay_seconds_count", static_cast<double>(count));
    w.Head("roadwise_relay_delay_recent_seconds", "gauge",
           "Percentiles of the relay delays of the recent states (about 10 s), read off the buckets.");
    for (const double quantile : {0.5, 0.9, 0.99})
        w.Line("roadwise_relay_delay_recent_seconds{quantile=\"" + Number(quantile) + "\"}",
               RelayDelayQuantile(since.stats, s, quantile));

    w.Head("roadwise_refusals_total", "counter", "What the server refused, by kind.");
    for (const RefusalCounter& r : RefusalCounters)
        w.Line(std::string("roadwise_refusals_total{kind=\"") + r.kind + "\"}",
               static_cast<double>(s.*r.count));
    w.Metric("process_cpu_seconds_total", "counter", "CPU time the server used, user and system, in seconds.",
             cpuSeconds);
    return w.text;
}

} // namespace rw::rooms
