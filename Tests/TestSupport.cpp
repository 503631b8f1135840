#include "Tests/TestSupport.h"

#include "Platform/Reflection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sched.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rw::test {

static const auto testRecorderRegistration = Reflect<Recorder>("Recorder")
                                                 .Field("label", &Recorder::label)
                                                 .Operation("Ping", &Recorder::Ping)
                                                 .Operation("Say", &Recorder::Say);

TempDir::TempDir() {
    // mkdtemp replaces the six X's in place, so path_ is copied from pattern only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "roadwise-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code, remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

namespace {

using Clock = std::chrono::steady_clock;

struct Child {
    pid_t pid;
    int report; // the child writes a byte when its work begins, then how long the work took
};

// Starts a child and returns once its work begins.
Child StartWork(const KilledRuns& runs) {
    if (runs.reset) runs.reset();
    int channel[2];
    if (pipe(channel) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        if (runs.prepare) runs.prepare();
        const char go = 1;
        // Sent after prepare, so the parent can't kill the child before its work begins.
        if (write(channel[1], &go, 1) != 1) _exit(1);
        const auto begun = Clock::now();
        runs.work();
        const long took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun).count();
        // _exit skips the exit handlers and static destructors inherited from the test process.
        _exit(write(channel[1], &took, sizeof took) == sizeof took ? 0 : 1);
    }
    // While the parent held its own write end, a child that died in prepare would leave the read
    // below blocked instead of at end of file.
    close(channel[1]);
    char go = 0;
    if (read(channel[0], &go, 1) != 1) throw std::runtime_error("the child ended before its work");
    return {pid, channel[0]};
}

// Waits for the child to end; returns its status.
int End(const Child& child) {
    int status = 0;
    waitpid(child.pid, &status, 0);
    close(child.report);
    return status;
}

} // namespace

void RunKilledAtRandomMoments(const KilledRuns& runs) {
    const Child whole = StartWork(runs);
    long took = 0;
    // Blocks until the work is done, and must come before End, which closes the pipe.
    const bool reported = read(whole.report, &took, sizeof took) == sizeof took;
    const int status = End(whole);
    ASSERT_TRUE(reported && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "child ended with status " << status;
    runs.check(-1);

    const unsigned seed = KillSeed(runs.seed);
    SCOPED_TRACE("kill moments drawn from seed " + std::to_string(seed) + " (ROADWISE_KILL_SEED)");
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> anyMoment(0, took);
    for (int i = 0; i < runs.tries && !::testing::Test::HasFailure(); ++i) {
        const Child child = StartWork(runs);
        // Until the moment, or until the child ends first (its end of the pipe closes).
        const long at = runs.moment ? runs.moment(random, took) : anyMoment(random);
        // Splits microseconds into seconds and nanoseconds: 2500000 becomes 2 s and 500000000 ns.
        const timespec wait{at / 1000000, at % 1000000 * 1000};
        pollfd ended{child.report, POLLIN, 0};
        ppoll(&ended, 1, &wait, nullptr);
        // A child that has already ended stays a zombie until End waits for it, so its pid can't
        // have passed to another process.
        kill(child.pid, SIGKILL);
        End(child);
        runs.check(i);
    }
}

unsigned KillSeed(unsigned seed) {
    const char* text = std::getenv("ROADWISE_KILL_SEED");
    // An empty variable counts as unset, and text that doesn't start with a number gives seed 0.
    return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : seed;
}

std::optional<int> RunOnASmallFileSystem(const std::filesystem::path& folder, std::size_t bytes,
                                         const std::function<int()>& work) {
    constexpr int kCannotMount = 125;
    if (geteuid() != 0) return std::nullopt;
    const std::string options = "size=" + std::to_string(bytes);
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        // Mounts made in the child's own namespace stay there: none reaches the rest of the machine.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("roadwise-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            _exit(kCannotMount);
        _exit(work());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotMount) return std::nullopt;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        const auto end = folders.find(':');
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(0, end)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        // Moves past the colon: "/usr/bin:/bin" leaves "/bin", and the last folder leaves an empty
        // view that ends the loop.
        folders = end == std::string_view::npos ? std::string_view() : folders.substr(end + 1);
    }
    return "";
}

int FreeLoopbackPort(Transport transport) {
    const int fd = socket(AF_INET, transport == Transport::Tcp ? SOCK_STREAM : SOCK_DGRAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    // The port stays zero, so bind lets the system pick a free one and getsockname reads it back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(fd);
    if (!bound) throw std::runtime_error("no free loopback port");
    return ntohs(address.sin_port);
}

// The command needs at least one word, the program, which is looked up on PATH if it has no slash.
ChildProcess::ChildProcess(const std::vector<std::string>& command, const std::filesystem::path& log) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    // Actions run in the order added, so standard error follows standard output into the log.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + command.front());
    pid_ = pid;
}

bool ChildProcess::Running() {
    if (pid_ < 0) return false;
    int status = 0;
    // Zero means still running. Otherwise the exit status is dropped here, and a later Wait
    // returns -1.
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    pid_ = -1;
    return false;
}

int ChildProcess::Wait() {
    if (pid_ < 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds bound) {
    if (pid_ < 0) return -1;
    const auto until = Clock::now() + bound;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() >= until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::Signal(int signal) {
    if (pid_ >= 0) kill(pid_, signal);
}

void ChildProcess::Kill(int signal) {
    // After the program has been waited for, its pid may belong to another process, so nothing is
    // signalled. This also lets the destructor follow an earlier Kill or Wait.
    if (pid_ < 0) return;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

struct CannedAnswerServer::State {
    struct Connection {
        int fd;
        std::string request; // until it has come whole
        bool answering = false;
        std::size_t headSent = 0, fillerSent = 0;
        Clock::time_point nextByte{};
    };

    std::string head;
    std::size_t filler;
    std::chrono::milliseconds interval;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<std::string> requests; // guarded by mutex
    std::size_t open = 0;              // guarded by mutex
    std::atomic<std::size_t> sent{0};
    std::thread thread;

    // The body of a request once it has come whole.
    static std::optional<std::string> Body(const std::string& request) {
        const std::size_t end = request.find("\r\n\r\n");
        if (end == std::string::npos) return std::nullopt;
        std::string lower = request.substr(0, end);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const std::size_t field = lower.find("\r\ncontent-length:");
        const std::size_t length = field == std::string::npos ? 0 : std::stoul(lower.substr(field + 17));
        if (request.size() < end + 4 + length) return std::nullopt;
        return request.substr(end + 4, length);
    }

    // Reads what came; false once the client has gone.
    bool Read(Connection& c) {
        char buffer[65536];
        const ssize_t got = recv(c.fd, buffer, sizeof buffer, 0);
        if (got <= 0) return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        if (c.answering) return true;
        c.request.append(buffer, static_cast<std::size_t>(got));
        if (const auto body = Body(c.request)) {
            {
                std::lock_guard lock(mutex);
                requests.push_back(*body);
            }
            changed.notify_all();
            c.answering = true;
        }
        return true;
    }

    // Whether a byte of the answer may be sent now.
    bool Due(const Connection& c) const {
        return c.answering &&
               (c.headSent < head.size() || interval.count() == 0 || Clock::now() >= c.nextByte);
    }

    // Sends what is due; false once all is sent or the client has gone.
    bool Write(Connection& c) {
        static const std::string xs(65536, 'x');
        while (true) {
            const char* data = nullptr;
            std::size_t size = 0;
            if (c.headSent < head.size()) {
                data = head.data() + c.headSent;
                size = head.size() - c.headSent;
            } else if (c.fillerSent < filler) {
                if (!Due(c)) return true;
                data = xs.data();
                size = interval.count() > 0 ? 1 : std::min(xs.size(), filler - c.fillerSent);
            } else {
                return false;
            }
            const ssize_t put = send(c.fd, data, size, MSG_NOSIGNAL);
            if (put < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
            sent += static_cast<std::size_t>(put);
            if (c.headSent < head.size()) {
                c.headSent += static_cast<std::size_t>(put);
            } else {
                c.fillerSent += static_cast<std::size_t>(put);
                c.nextByte = Clock::now() + interval;
            }
        }
    }

    void Serve() {
        std::list<Connection> connections;
        while (!stopping) {
            std::vector<pollfd> polled{{listener, POLLIN, 0}};
            for (const Connection& c : connections)
                polled.push_back({c.fd, static_cast<short>(POLLIN | (Due(c) ? POLLOUT : 0)), 0});
            poll(polled.data(), polled.size(), 5);
            if (polled[0].revents & POLLIN) {
                const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
                if (fd >= 0) {
                    connections.push_back(Connection{fd, {}});
                    std::lock_guard lock(mutex);
                    ++open;
                }
            }
            for (auto c = connections.begin(); c != connections.end();) {
                const bool going = Read(*c) && (!c->answering || Write(*c));
                if (going) {
                    ++c;
                    continue;
                }
                close(c->fd);
                c = connections.erase(c);
                {
                    std::lock_guard lock(mutex);
                    --open;
                }
                changed.notify_all();
            }
        }
        for (const Connection& c : connections) close(c.fd);
    }
};

CannedAnswerServer::CannedAnswerServer(std::string head, std::size_t filler,
                                       std::chrono::milliseconds interval)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.head = std::move(head);
    s.filler = filler;
    s.interval = interval;
    s.listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (s.listener < 0 || bind(s.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(s.listener, 16) != 0 ||
        getsockname(s.listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on loopback");
    s.port = ntohs(address.sin_port);
    s.thread = std::thread([&s] { s.Serve(); });
}

CannedAnswerServer::~CannedAnswerServer() {
    state_->stopping = true;
    state_->thread.join();
    close(state_->listener);
}

std::string CannedAnswerServer::Address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(state_->port) + path;
}

std::vector<std::string> CannedAnswerServer::Requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

bool CannedAnswerServer::WaitForRequests(std::size_t count, std::chrono::milliseconds bound) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, bound, [&] { return state_->requests.size() >= count; });
}

bool CannedAnswerServer::WaitUntilIdle(std::chrono::milliseconds bound) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, bound, [&] { return state_->open == 0; });
}

std::size_t CannedAnswerServer::bytesSent() const {
    return state_->sent;
}

} // namespace rw::test
