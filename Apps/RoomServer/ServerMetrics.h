#pragma once

// The room server's figures in the Prometheus text format, for the status endpoint's /metrics.

#include "Apps/RoomServer/RoomServer.h"

#include <chrono>
#include <deque>
#include <string>

namespace rw::rooms {

// The server's counts at a moment.
struct MetricsSample {
    std::chrono::steady_clock::time_point at;
    ServerStats stats;
};

// The samples the recent figures (states a second, the delays' percentiles) are measured against: of
// those taken, the newest that is at least `span` old, else the oldest, else the server's start.
class RecentSamples {
public:
    RecentSamples(std::chrono::steady_clock::time_point start, std::chrono::seconds span);
    // Keeps `now` and returns the sample the recent figures start from.
    MetricsSample Since(const MetricsSample& now);

private:
    std::chrono::seconds span_;
    std::deque<MetricsSample> samples_;
};

// The delay under which the fraction `quantile` of the states relayed between the two samples lie,
// in seconds, read off the buckets (linearly within one); NaN when none were relayed.
double RelayDelayQuantile(const ServerStats& since, const ServerStats& now, double quantile);

// The text of /metrics: the players and rooms, states relayed (in all and a second), the relay delays
// (their buckets, and the median, 90th and 99th percentiles of the recent ones), the refusals by
// kind, the CPU seconds used and whether the server is serving.
std::string MetricsText(const MetricsSample& since, const MetricsSample& now, double cpuSeconds,
                        bool serving);

} // namespace rw::rooms
