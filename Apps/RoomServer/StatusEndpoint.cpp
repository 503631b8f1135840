#include "Apps/RoomServer/StatusEndpoint.h"

#include "Apps/RoomServer/ServerMetrics.h"

#include <httplib.h>
#include <sys/resource.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace rw::rooms {
namespace {

// The figures are asked for by a scraper now and then: two threads answer, and a client that does not
// finish its request in a few seconds is let go.
constexpr std::size_t AnsweringThreads = 2;
constexpr int RequestSeconds = 5;
constexpr std::chrono::seconds RecentSpan{10};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

struct StatusEndpoint::Impl {
    std::string bind;
    std::uint16_t port;
    Sources sources;
    httplib::Server http;
    std::thread thread;
    std::atomic<bool> listenEnded{false};
    std::mutex recentMutex;
    RecentSamples recent{std::chrono::steady_clock::now(), RecentSpan};

    std::string Metrics() {
        const MetricsSample now{std::chrono::steady_clock::now(), sources.stats()};
        MetricsSample since;
        {
            std::lock_guard lock(recentMutex);
            since = recent.Since(now);
        }
        return MetricsText(since, now, CpuSeconds(), sources.serving());
    }
};

StatusEndpoint::StatusEndpoint(std::string bind, std::uint16_t port, Sources sources)
    : impl_(std::make_unique<Impl>()) {
    impl_->bind = std::move(bind);
    impl_->port = port;
    impl_->sources = std::move(sources);
}

StatusEndpoint::~StatusEndpoint() {
    Impl& i = *impl_;
    if (!i.thread.joinable()) return;
    // A stop before its thread listens would be missed.
    while (!i.http.is_running() && !i.listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    i.http.stop();
    i.thread.join();
}

bool StatusEndpoint::Start(std::string& error) {
    Impl& i = *impl_;
    i.http.new_task_queue = [] { return new httplib::ThreadPool(AnsweringThreads); };
    i.http.set_read_timeout(RequestSeconds, 0);
    i.http.set_write_timeout(RequestSeconds, 0);
    i.http.Get("/health", [&i](const httplib::Request&, httplib::Response& response) {
        const bool serving = i.sources.serving();
        response.status = serving ? 200 : 503;
        response.set_content(serving ? "ok\n" : "not serving\n", "text/plain");
    });
    i.http.Get("/metrics", [&i](const httplib::Request&, httplib::Response& response) {
        response.set_content(i.Metrics(), "text/plain; version=0.0.4");
    });
    const int bound = i.port == 0                           ? i.http.bind_to_any_port(i.bind)
                      : i.http.bind_to_port(i.bind, i.port) ? i.port
                                                            : -1;
    if (bound <= 0) {
        error = "the status endpoint cannot listen on " + i.bind + ":" + std::to_string(i.port);
        return false;
    }
    i.port = static_cast<std::uint16_t>(bound);
    i.thread = std::thread([&i] {
        i.http.listen_after_bind();
        i.listenEnded = true;
    });
    return true;
}

std::uint16_t StatusEndpoint::Port() const {
    return impl_->port;
}

} // namespace rw::rooms
