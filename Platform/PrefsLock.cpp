#include "Platform/PrefsLock.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace rw {
namespace fs = std::filesystem;

PrefsLock::PrefsLock(const fs::path& prefsFile) : prefsFile_(prefsFile) {
    const fs::path file = FileOf(prefsFile);
    std::error_code ec;
    // The store makes its folder too; one that cannot be made is the store's to report.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    fd_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file that is there but cannot be written to still takes a lock.
    const bool writable = fd_ >= 0;
    if (!writable) fd_ = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        // Who holds it, for the message of a game that is refused; on a full disk it may go unwritten.
        const std::string id = std::to_string(getpid()) + "\n";
        [[maybe_unused]] const bool told =
            writable && ftruncate(fd_, 0) == 0 && pwrite(fd_, id.data(), id.size(), 0) == std::ssize(id);
        return;
    }
    if (errno != EWOULDBLOCK) return; // a file system without locks: nothing is held, nothing refused
    heldElsewhere_ = true;
    char text[24] = {};
    if (pread(fd_, text, sizeof text - 1, 0) > 0) holder_ = std::strtol(text, nullptr, 10);
}

PrefsLock::~PrefsLock() {
    if (fd_ >= 0) close(fd_);
}

std::string PrefsLock::InUse() const {
    return "the saved state " + prefsFile_.string() + " is in use by a game" +
           (holder_ > 0 ? " (process " + std::to_string(holder_) + ")" : "");
}

fs::path PrefsLock::FileOf(const fs::path& prefsFile) {
    return prefsFile.string() + ".lock";
}

} // namespace rw
