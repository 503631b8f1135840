#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rw {

// The kinds a preference value can have. The numbers are the `kind` column of the file: never renumber them.
enum class PrefKind { Int = 0, Float = 1, String = 2 };

std::string_view ToString(PrefKind kind);

// A stored value; its index is its PrefKind.
using PrefValue = std::variant<int, float, std::string>;

struct PrefEntry {
    std::string key;
    PrefValue value;
    PrefKind kind() const { return static_cast<PrefKind>(value.index()); }
};

// The player's saved preferences: a key-value store kept in an SQLite file.
//
// Everything is loaded into memory when the store opens, so reads never touch the disk. Every write goes to
// the file before the call returns and survives the process being killed right after. Keys are
// case-sensitive. A key read as another kind than it holds reads as that kind's zero value; writing a key
// with another kind replaces its kind.
//
// A new store is set up beside its path under a temporary name and renamed into place, so that a process
// killed meanwhile leaves no store or a whole one. A file that is damaged or is not a Roadwise preferences
// file is never written to: it is moved aside to `<name>.damaged-YYYYMMDD-HHMMSS` and a fresh store starts
// at its path. When the file cannot be opened or created at all the store logs one error and keeps its
// values in memory only; a file that can be read but not written (in a read-only folder or on a full disk,
// say) is read.
//
// Not thread-safe: use one store from one thread. The in-memory copy does not see writes that another
// process makes to the same file after this store opened it: a program that writes holds a PrefsLock.
class PrefsDatabase {
public:
    explicit PrefsDatabase(std::filesystem::path file);
    // A store with no file, for tests and tools.
    static std::unique_ptr<PrefsDatabase> InMemory();
    ~PrefsDatabase();

    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    // The empty string when the key is absent or holds another kind. The reference stays valid until the
    // key is next written.
    const std::string& GetString(std::string_view key) const;
    bool HasKey(std::string_view key) const;

    // Each returns whether the value is in the file: false when it is kept in memory only (no file, a file
    // that could not be opened for writing, or a write that failed). A key that already holds the value is
    // not written again. Inside a Batch, the value reaches the file when the batch ends.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    // Writes that belong together: while a batch lives, writes go to the file as one transaction that
    // commits when it ends, so that a process killed before then leaves none of them in the file. A batch
    // begun inside another joins it and commits with it. Values read back at once, as without a batch. A
    // batch must end before its database.
    class Batch {
    public:
        explicit Batch(PrefsDatabase& db);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PrefsDatabase& db_;
    };

    // The version of the keys the game saved, which says what each key means (PrefsMigration); 0 for a
    // store written before versions were kept. The file keeps it as an entry of its own under kVersionKey,
    // so that a game that knows no versions reads the file as before; here it is no entry: the key reads as
    // absent and the Set calls refuse it. SetVersion returns whether the version is in the file, as they do.
    int version() const { return version_; }
    bool SetVersion(int version);
    static constexpr std::string_view kVersionKey = "Prefs.Version";

    // Every entry, sorted by key (byte order).
    std::vector<PrefEntry> Entries() const;
    std::size_t size() const { return values_.size(); }

    // The file given at construction; empty for an in-memory store.
    const std::filesystem::path& file() const { return file_; }
    // Whether writes reach the file (false for an in-memory store and for a file that could not be opened).
    bool durable() const { return db_ != nullptr; }
    // Whether the values are the file's (false for an in-memory store and for a file that could not be
    // read: such a store starts empty). A file that can be read but not written is loaded, not durable.
    bool loaded() const { return loaded_; }

    // $ROADWISE_PREFS if set; else $XDG_DATA_HOME/roadwise/prefs.db; else ~/.local/share/roadwise/prefs.db.
    static std::filesystem::path DefaultFile();
    static std::filesystem::path FileInDataDir(const std::filesystem::path& dataDir);

    // Written to the header of every preferences file, so that a foreign SQLite file is not taken for ours,
    // with the version of the file's table (not of the keys in it: version()).
    static constexpr int kApplicationId = 0x52575046; // "RWPF"
    static constexpr int kSchemaVersion = 1;

private:
    struct InMemoryTag {};
    explicit PrefsDatabase(InMemoryTag) {}

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using ValueMap = std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>>;

    void Open();
    bool OpenForWriting(std::string& error);
    void CloseFile();
    bool Store(std::string_view key, PrefValue value);
    bool Write(std::string_view key, const PrefValue& value);
    void WriteFailed(const std::string& what);

    std::filesystem::path file_;
    ValueMap values_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool loaded_ = false;
    int version_ = 0;
    int batches_ = 0;           // batches begun and not yet ended
    bool writeFailing_ = false; // the last write failed and was logged; log again only after one succeeds
};

} // namespace rw
