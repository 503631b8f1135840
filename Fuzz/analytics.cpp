// The analytics service's handling of the upload address's answer: every input is the whole answer
// (status line, headers, body) to one upload of one event, from a local responder.

#include "Fuzz/FuzzSupport.h"
#include "Platform/Analytics/AnalyticsService.h"
#include "Platform/PrefsStore.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Answers every connection with the current answer once it has read the request, then closes it.
class Responder {
public:
    // The address is zeroed, so the port is 0 and the system picks a free one; getsockname then
    // reads back which. Listening starts before the thread does, so an early connection waits in
    // the queue instead of being refused.
    Responder() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 16) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::perror("the responder cannot listen");
            std::abort();
        }
        port_ = ntohs(address.sin_port);
        // Serve never returns, so nothing could join this thread; it uses this object for as long
        // as it runs.
        std::thread([this] { Serve(); }).detach();
    }

    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }

    void Answer(std::string answer) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }

private:
    void Serve() {
        for (;;) {
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            ReadRequest(connection);
            std::string answer;
            {
                std::lock_guard lock(mutex_);
                // Copied under the lock so that a slow send never holds up Answer.
                answer = answer_;
            }
            for (std::size_t sent = 0; sent < answer.size();) {
                // One send may take only part of the answer, so the loop goes on from what was
                // sent. MSG_NOSIGNAL turns a connection the client has closed into an error here,
                // where SIGPIPE would end the process.
                const ssize_t n = send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            shutdown(connection, SHUT_RDWR);
            close(connection);
        }
    }

    // The head and a body of its Content-Length.
    static void ReadRequest(int connection) {
        std::string request;
        char buffer[4096];
        for (;;) {
            const std::size_t head = request.find("\r\n\r\n");
            if (head != std::string::npos) {
                const std::size_t field = request.find("Content-Length: ");
                // A match beyond the head belongs to the body and does not count; 16 is the length
                // of the field's name, colon and space. With the head ending at 100 and a length
                // of 50, the request is complete at 154 bytes.
                const std::size_t body = field == std::string::npos || field > head
                                             ? 0
                                             : std::strtoul(request.c_str() + field + 16, nullptr, 10);
                if (request.size() >= head + 4 + body) return;
            }
            const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
    }

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::mutex mutex_;
    std::string answer_;
};

struct Setup {
    Setup() { rw::fuzz::QuietLog(); }
    rw::ScopedPrefs prefs;
    Responder responder;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    setup.responder.Answer(std::string(reinterpret_cast<const char*>(data), size));
    rw::AnalyticsService::Settings settings;
    settings.uploadAddress = setup.responder.Address();
    // One upload per input: a failed one is not tried again while the input lasts.
    settings.retryDelay = 1h;
    rw::AnalyticsService service(settings);
    service.SetAnalyticsCollectionEnabled(true);
    // LogEvent drops events until the log is open, so the check has to finish first.
    service.WaitForCheck(5s);
    service.LogEvent("level_start");
    const auto until = std::chrono::steady_clock::now() + 3s;
    // Both waits have a bound of zero and only poll, so the loop ends on whichever comes first:
    // the event sent, the upload failed, or three seconds gone.
    while (!service.WaitUntilSent(0ms) && !service.WaitForFailedUploads(1, 0ms) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    return 0;
}
