#include "Tests/TestSupport.h"

#include "Platform/Reflection.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sched.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rw::test {

static const auto testRecorderRegistration = Reflect<Recorder>("Recorder")
                                                 .Field("label", &Recorder::label)
                                                 .Operation("Ping", &Recorder::Ping)
                                                 .Operation("Say", &Recorder::Say);

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "roadwise-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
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
        if (write(channel[1], &go, 1) != 1) _exit(1);
        const auto begun = Clock::now();
        runs.work();
        const long took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun).count();
        _exit(write(channel[1], &took, sizeof took) == sizeof took ? 0 : 1);
    }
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
        const timespec wait{at / 1000000, at % 1000000 * 1000};
        pollfd ended{child.report, POLLIN, 0};
        ppoll(&ended, 1, &wait, nullptr);
        kill(child.pid, SIGKILL);
        End(child);
        runs.check(i);
    }
}

unsigned KillSeed(unsigned seed) {
    const char* text = std::getenv("ROADWISE_KILL_SEED");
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
        folders = end == std::string_view::npos ? std::string_view() : folders.substr(end + 1);
    }
    return "";
}

int FreeLoopbackPort(Transport transport) {
    const int fd = socket(AF_INET, transport == Transport::Tcp ? SOCK_STREAM : SOCK_DGRAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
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

ChildProcess::ChildProcess(const std::vector<std::string>& command, const std::filesystem::path& log) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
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

void ChildProcess::Signal(int signal) {
    if (pid_ >= 0) kill(pid_, signal);
}

void ChildProcess::Kill(int signal) {
    if (pid_ < 0) return;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

} // namespace rw::test
