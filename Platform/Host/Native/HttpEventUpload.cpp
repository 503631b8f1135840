#include "Platform/Analytics/EventUpload.h"

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace rw {
namespace {

// How a post goes over the network: a connection gets 2 s to open, and each read or write of it 5 s; of an
// answer no more is read than this (an acknowledgment needs only its status).
constexpr int kConnectSeconds = 2;
constexpr int kReadOrWriteSeconds = 5;
constexpr std::size_t kAnswerBytes = 64 * 1024;

// "http://host:port/path" as the client's address and the path.
bool SplitAddress(const std::string& address, std::string& origin, std::string& path) {
    const std::size_t scheme = address.find("://");
    if (scheme == std::string::npos ||
        (address.substr(0, scheme) != "http" && address.substr(0, scheme) != "https"))
        return false;
    const std::size_t slash = address.find('/', scheme + 3);
    origin = address.substr(0, slash);
    path = slash == std::string::npos ? "/" : address.substr(slash);
    return origin.size() > scheme + 3;
}

// The posts and pauses run one after another on a thread of the upload's own; each exchange on a thread of
// its own besides, so that that one can cut it off at its deadline or at the upload's end.
class HttpEventUpload final : public EventUpload {
public:
    HttpEventUpload(std::string address, std::chrono::milliseconds deadline)
        : address_(std::move(address)), deadline_(deadline), worker_([this] { Work(); }) {}

    ~HttpEventUpload() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }

    void Post(std::string body, std::function<void(UploadAnswer)> done) override {
        Queue([this, body = std::move(body), done = std::move(done)] {
            UploadAnswer answer = Exchange(body);
            // Cut off by the upload's end, the batch is not told as failed; acknowledged, it is told.
            if (answer.outcome == UploadAnswer::Outcome::Acknowledged || !stopped()) done(std::move(answer));
        });
    }

    void Pause(std::chrono::milliseconds wait, std::function<void()> then) override {
        Queue([this, wait, then = std::move(then)] {
            std::unique_lock lock(mutex_);
            if (changed_.wait_for(lock, wait, [&] { return stopping_; })) return;
            lock.unlock();
            then();
        });
    }

private:
    void Queue(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        changed_.notify_all();
    }

    bool stopped() const {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    UploadAnswer Exchange(const std::string& body) {
        std::string origin, path;
        if (!SplitAddress(address_, origin, path))
            return {UploadAnswer::Outcome::Failed,
                    "the upload address " + address_ + " is not of the form http://host:port/path"};
        httplib::Client client(origin);
        client.set_connection_timeout(kConnectSeconds, 0);
        client.set_read_timeout(kReadOrWriteSeconds, 0);
        client.set_write_timeout(kReadOrWriteSeconds, 0);
        httplib::Request request;
        request.method = "POST";
        request.path = path;
        request.body = body;
        request.set_header("Content-Type", "application/json");
        // Written on the exchange's thread, read here once it has ended.
        int status = 0;
        std::string location;
        std::size_t answered = 0;
        request.response_handler = [&](const httplib::Response& head) {
            status = head.status;
            location = head.get_header_value("Location");
            return true;
        };
        request.content_receiver = [&](const char*, std::size_t length, std::uint64_t, std::uint64_t) {
            answered += length;
            return answered <= kAnswerBytes;
        };
        httplib::Response answer;
        httplib::Error error = httplib::Error::Success;
        // Cutting off waits at most for a connection being opened.
        bool ended = false;
        std::thread exchange([&] {
            client.send(request, answer, error);
            {
                std::lock_guard lock(mutex_);
                ended = true;
            }
            changed_.notify_all();
        });
        const auto deadline = std::chrono::steady_clock::now() + deadline_;
        std::unique_lock lock(mutex_);
        const bool inTime = changed_.wait_until(lock, deadline, [&] { return ended || stopping_; }) && ended;
        while (!ended) {
            lock.unlock();
            client.stop();
            lock.lock();
            // A stop before the connection is open leaves it to open: stop it again then.
            changed_.wait_for(lock, std::chrono::milliseconds(10), [&] { return ended; });
        }
        lock.unlock();
        exchange.join();
        if (status >= 200 && status <= 299) return {UploadAnswer::Outcome::Acknowledged, {}};
        if (status >= 300 && status <= 399)
            return {UploadAnswer::Outcome::Redirected,
                    std::to_string(status) +
                        (location.empty() ? ", a redirect" : ", a redirect to " + location)};
        if (status != 0) return {UploadAnswer::Outcome::Failed, "answer " + std::to_string(status)};
        if (!inTime)
            return {UploadAnswer::Outcome::Failed,
                    "no answer within " + std::to_string(deadline_.count()) + " ms"};
        return {UploadAnswer::Outcome::Failed, httplib::to_string(error)};
    }

    const std::string address_;
    const std::chrono::milliseconds deadline_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_; // guarded by mutex_
    bool stopping_ = false;                  // guarded by mutex_
    std::thread worker_;
};

} // namespace

std::unique_ptr<EventUpload> MakeEventUpload(std::string address, std::chrono::milliseconds deadline) {
    return std::make_unique<HttpEventUpload>(std::move(address), deadline);
}

} // namespace rw
