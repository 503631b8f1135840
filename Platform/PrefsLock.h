#pragma once

#include <filesystem>
#include <string>

namespace rw {

// One game at a time on a preferences file. A game keeps the values in memory and writes each change back
// (PrefsDatabase), so two games on one file would write over each other's changes: a car bought in each,
// paid for once. While a PrefsLock lives it holds an advisory lock on "<file>.lock" beside the file, which
// the system lets go when the process ends, however it ends. Whatever only reads the file takes no lock:
// SQLite lets it read while a game writes.
//
// Where no lock file can be made or opened (a folder that cannot be written to, a full disk) nothing is
// held and nothing is refused: a store there can seldom be written either, and PrefsDatabase says so.
class PrefsLock {
public:
    explicit PrefsLock(const std::filesystem::path& prefsFile);
    ~PrefsLock();
    PrefsLock(const PrefsLock&) = delete;
    PrefsLock& operator=(const PrefsLock&) = delete;

    // Whether another process holds the file: this one must not write to it.
    bool heldElsewhere() const { return heldElsewhere_; }
    // "the saved state <file> is in use by a game (process <id>)", for a refusal.
    std::string InUse() const;

    static std::filesystem::path FileOf(const std::filesystem::path& prefsFile);

private:
    std::filesystem::path prefsFile_;
    int fd_ = -1;
    bool heldElsewhere_ = false;
    // The process that holds it, as that process wrote it into the lock file; 0 when not known.
    long holder_ = 0;
};

} // namespace rw
