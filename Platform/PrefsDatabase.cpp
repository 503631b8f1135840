#include "Platform/PrefsDatabase.h"

#include "Platform/Debug.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace rw {
namespace fs = std::filesystem;

namespace {

// WITHOUT ROWID keeps each entry in a single b-tree, so a write touches fewer pages.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert = "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr int kBusyTimeoutMs = 2000;
// The first bytes of every SQLite database file.
constexpr std::string_view kDatabaseHeader("SQLite format 3\0", 16);

// The sibling files SQLite keeps beside a database; they belong to it and move with it.
constexpr const char* kSiblingSuffixes[] = {"-wal", "-shm", "-journal"};

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string ErrorText(sqlite3* db) {
    if (!db) return "out of memory";
    std::string text = sqlite3_errmsg(db);
    // SQLite's words for a failed system call ("disk I/O error") do not tell which failure it was.
    const int primary = sqlite3_errcode(db) & 0xff;
    if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && sqlite3_system_errno(db) != 0)
        text += ": " + std::generic_category().message(sqlite3_system_errno(db));
    return text;
}

// Damage shows as these codes; anything else (a busy lock, an I/O error, no permission) says nothing about
// the file's contents, and such a file is left alone.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    // A read-only look at a file with a hot rollback journal: ours never has one (it runs in WAL mode).
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || rc == SQLITE_READONLY_ROLLBACK;
}

std::string WithSuffix(const fs::path& p, std::string_view suffix) {
    return p.string() + std::string(suffix);
}

bool FolderWritable(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    return faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0;
}

// Whether a journal beside the file may hold writes that are not in the file yet. An empty one holds none:
// a look that could not make the -shm index (on a full disk, say) leaves an empty -wal behind.
bool HasJournal(const fs::path& file) {
    const auto holdsWrites = [](const fs::path& journal) {
        std::error_code ec;
        const auto status = fs::symlink_status(journal, ec);
        if (!fs::exists(status)) return false;
        return !fs::is_regular_file(status) || fs::file_size(journal, ec) != 0;
    };
    return holdsWrites(WithSuffix(file, "-wal")) || holdsWrites(WithSuffix(file, "-journal"));
}

// The file as an SQLite URI, whatever characters its path holds.
std::string FileUri(const fs::path& file) {
    // "file://" and an empty authority before an absolute path, so that one starting with "//" stays a path.
    std::string uri = file.is_absolute() ? "file://" : "file:";
    for (const char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri;
}

// What was found at the file's path before opening it for writing.
struct Inspection {
    enum class State {
        Missing,    // nothing there: create it
        Fresh,      // an empty file or an empty SQLite database with no other program's id: replace it
        Ours,       // a valid preferences file; `values` holds its entries
        Damaged,    // damaged or not ours: move it aside
        Unreadable, // cannot be looked at (permissions, locks, not a regular file): leave it alone
    };
    State state = State::Missing;
    std::string reason;
    std::unordered_map<std::string, PrefValue> values;

    static Inspection Damaged(std::string reason) { return {State::Damaged, std::move(reason), {}}; }
    static Inspection Unreadable(std::string reason) { return {State::Unreadable, std::move(reason), {}}; }
};

Inspection FailedStep(sqlite3* db, int rc) {
    return IsDamage(rc) ? Inspection::Damaged(ErrorText(db)) : Inspection::Unreadable(ErrorText(db));
}

// Runs a query that yields one integer. Returns the SQLite result code.
int QueryInt(sqlite3* db, const char* sql, std::int64_t& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_MISMATCH : rc;
    out = sqlite3_column_int64(raw, 0);
    return SQLITE_OK;
}

std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string_view();
}

// The table must be exactly the one kCreateTable makes, and nothing else may live in the file.
std::optional<std::string> CheckSchema(sqlite3* db, int& rc) {
    struct Column {
        std::string_view name, type;
        int notNull, pk;
    };
    static constexpr Column kColumns[] = {
        {"key", "TEXT", 1, 1}, {"kind", "INTEGER", 1, 0}, {"value", "", 0, 0}};

    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_schema", -1, &raw, nullptr);
    Statement objects(raw);
    if (rc != SQLITE_OK) return std::nullopt;
    bool hasTable = false;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto type = ColumnText(raw, 0), name = ColumnText(raw, 1);
        if (type == "table" && name == "prefs")
            hasTable = true;
        else if (!(type == "index" && name.starts_with("sqlite_autoindex_prefs_")))
            return "unexpected " + std::string(type) + " " + std::string(name);
    }
    if (rc != SQLITE_DONE) return std::nullopt;
    rc = SQLITE_OK;
    if (!hasTable) return "no prefs table";

    rc = sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')", -1,
                            &raw, nullptr);
    Statement columns(raw);
    if (rc != SQLITE_OK) return std::nullopt;
    std::size_t count = 0;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (count == std::size(kColumns)) return "extra column in the prefs table";
        const Column& want = kColumns[count++];
        if (ColumnText(raw, 0) != want.name || ColumnText(raw, 1) != want.type ||
            sqlite3_column_int(raw, 2) != want.notNull || sqlite3_column_int(raw, 3) != want.pk)
            return "unexpected column " + std::string(ColumnText(raw, 0)) + " in the prefs table";
    }
    if (rc != SQLITE_DONE) return std::nullopt;
    rc = SQLITE_OK;
    if (count != std::size(kColumns)) return "missing columns in the prefs table";
    return std::nullopt;
}

// Reads one row into `values`; returns why the row is not a valid entry, if it is not.
std::optional<std::string> ReadRow(sqlite3_stmt* stmt, std::unordered_map<std::string, PrefValue>& values) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) return "a key that is not text";
    std::string key(ColumnText(stmt, 0));
    if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER)
        return "entry " + key + " has a kind that is not a number";
    const std::int64_t kind = sqlite3_column_int64(stmt, 1);
    const int type = sqlite3_column_type(stmt, 2);
    switch (kind) {
    case static_cast<int>(PrefKind::Int): {
        const std::int64_t v = sqlite3_column_int64(stmt, 2);
        if (type != SQLITE_INTEGER || v < std::numeric_limits<int>::min() ||
            v > std::numeric_limits<int>::max())
            return "entry " + key + " is not a 32-bit integer";
        values.emplace(std::move(key), static_cast<int>(v));
        return std::nullopt;
    }
    case static_cast<int>(PrefKind::Float):
        // SQLite stores a NaN as NULL.
        if (type == SQLITE_NULL)
            values.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());
        else if (type == SQLITE_FLOAT)
            values.emplace(std::move(key), static_cast<float>(sqlite3_column_double(stmt, 2)));
        else
            return "entry " + key + " is not a float";
        return std::nullopt;
    case static_cast<int>(PrefKind::String):
        if (type != SQLITE_TEXT) return "entry " + key + " is not a string";
        values.emplace(std::move(key), std::string(ColumnText(stmt, 2)));
        return std::nullopt;
    default:
        return "entry " + key + " has unknown kind " + std::to_string(kind);
    }
}

// Reads a database file: opened read-only, nothing is ever checkpointed or rolled back. Read as immutable, it
// needs no -shm index beside it but must not change meanwhile, and a -wal beside it is not seen.
Inspection ReadDatabase(const fs::path& file, bool immutable) {
    const std::string name = immutable ? FileUri(file) + "?immutable=1" : file.string();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0),
                             nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) return Inspection::Unreadable(ErrorText(raw));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    {
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(raw, "PRAGMA quick_check", -1, &check, nullptr);
        Statement stmt(check);
        if (rc != SQLITE_OK) return FailedStep(raw, rc);
        rc = sqlite3_step(check);
        if (rc != SQLITE_ROW) return FailedStep(raw, rc);
        const auto verdict = ColumnText(check, 0);
        if (verdict != "ok") return Inspection::Damaged("integrity check: " + std::string(verdict));
    }

    std::int64_t applicationId = 0, userVersion = 0, objects = 0;
    if ((rc = QueryInt(raw, "PRAGMA application_id", applicationId)) != SQLITE_OK ||
        (rc = QueryInt(raw, "PRAGMA user_version", userVersion)) != SQLITE_OK ||
        (rc = QueryInt(raw, "SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK)
        return FailedStep(raw, rc);
    if (applicationId == 0 && objects == 0) return {Inspection::State::Fresh, {}, {}};
    if (applicationId != PrefsDatabase::kApplicationId)
        return Inspection::Damaged("it belongs to another program (application id " +
                                   std::to_string(applicationId) + ")");
    if (userVersion != PrefsDatabase::kSchemaVersion)
        return Inspection::Damaged("unknown schema version " + std::to_string(userVersion));
    if (auto wrong = CheckSchema(raw, rc)) return Inspection::Damaged(*wrong);
    if (rc != SQLITE_OK) return FailedStep(raw, rc);

    Inspection found{Inspection::State::Ours, {}, {}};
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(raw, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
    Statement stmt(select);
    if (rc != SQLITE_OK) return FailedStep(raw, rc);
    while ((rc = sqlite3_step(select)) == SQLITE_ROW)
        if (auto wrong = ReadRow(select, found.values)) return Inspection::Damaged(*wrong);
    if (rc != SQLITE_DONE) return FailedStep(raw, rc);
    return found;
}

// Looks at the file without writing to it.
Inspection Inspect(const fs::path& file) {
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) return {};
    if (ec) return Inspection::Unreadable(ec.message());
    if (status.type() != fs::file_type::regular) return Inspection::Unreadable("not a regular file");
    const auto size = fs::file_size(file, ec);
    if (ec) return Inspection::Unreadable(ec.message());
    if (size == 0) return {Inspection::State::Fresh, {}, {}};
    // SQLite's unix layer reports a one-byte file as empty (a work-around for a file system that writes a
    // byte into every new file), so a file that does not begin as every database does is recognised here.
    {
        std::ifstream in(file, std::ios::binary);
        if (!in.is_open()) return Inspection::Unreadable(std::generic_category().message(errno));
        char header[kDatabaseHeader.size()] = {};
        in.read(header, sizeof header);
        if (std::string_view(header, sizeof header) != kDatabaseHeader)
            return Inspection::Damaged("file is not a database");
    }

    // SQLite reads a WAL database through a -shm index that it makes beside the file, which neither a folder
    // it cannot write to nor a full disk can take. With no journal there (the store was closed: everything
    // is in the file), the file is read as immutable, which needs no index: at once where the folder cannot
    // be written to, and after a first look that failed where it can (a full disk shows only so).
    const bool journal = HasJournal(file);
    if (!FolderWritable(file) && !journal) return ReadDatabase(file, true);
    Inspection found = ReadDatabase(file, false);
    if (found.state != Inspection::State::Unreadable || journal) return found;
    // Only a store of ours is taken from the second look: anything else it finds is left to the first, so
    // that no file is moved aside or replaced on its word.
    Inspection again = ReadDatabase(file, true);
    return again.state == Inspection::State::Ours ? again : found;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool AnyExists(const fs::path& p) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(p, ec))) return true;
    for (const char* suffix : kSiblingSuffixes)
        if (fs::exists(fs::symlink_status(WithSuffix(p, suffix), ec))) return true;
    return false;
}

// Moves the file and its SQLite siblings to `<name>.damaged-YYYYMMDD-HHMMSS[-N]`, so that the moved file
// still opens with its own journal. Returns where it went, or sets `error`.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
    const std::string base = file.string() + ".damaged-" + Timestamp();
    fs::path target = base;
    for (int n = 1; AnyExists(target); ++n) target = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        error = "could not move it to " + target.string() + ": " + ec.message();
        return std::nullopt;
    }
    for (const char* suffix : kSiblingSuffixes) {
        const fs::path sibling = WithSuffix(file, suffix);
        if (!fs::exists(fs::symlink_status(sibling, ec))) continue;
        // A journal left behind would be replayed into the fresh store: failing here means no fresh store.
        fs::rename(sibling, WithSuffix(target, suffix), ec);
        if (ec) {
            error = "moved it to " + target.string() + " but could not move " + sibling.string() + ": " +
                    ec.message();
            return std::nullopt;
        }
    }
    return target;
}

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

bool Remove(const fs::path& p, std::string& error) {
    std::error_code ec;
    fs::remove(p, ec);
    if (ec) error = "could not remove " + p.string() + ": " + ec.message();
    return !ec;
}

bool RemoveSiblings(const fs::path& file, std::string& error) {
    for (const char* suffix : kSiblingSuffixes)
        if (!Remove(WithSuffix(file, suffix), error)) return false;
    return true;
}

// Makes a fresh store at `file`, replacing an empty file there. The store is set up beside it under another
// name and renamed into place, so that a process killed meanwhile leaves no store or a whole one: a store
// half made in place would leave a rollback journal that looks like damage.
bool CreateStore(const fs::path& file, std::string& error) {
    const fs::path made = WithSuffix(file, ".new");
    const auto removeMade = [&](std::string& why) { return Remove(made, why) && RemoveSiblings(made, why); };
    // Left by a creation that was killed.
    if (!removeMade(error)) return false;
    const bool ready = [&] {
        sqlite3* raw = nullptr;
        const int rc =
            sqlite3_open_v2(made.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Connection db(raw);
        // Everything is in the file before it turns to WAL, so that no -wal of it is needed.
        const std::string setup =
            "BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(PrefsDatabase::kApplicationId) +
            "; PRAGMA user_version=" + std::to_string(PrefsDatabase::kSchemaVersion) + "; " + kCreateTable +
            "; COMMIT; PRAGMA journal_mode=WAL;";
        if (rc == SQLITE_OK && Exec(raw, setup.c_str()) == SQLITE_OK) return true;
        error = ErrorText(raw);
        return false;
    }();
    // The journals of what was at the path would be replayed into the new store.
    if (ready && RemoveSiblings(file, error)) {
        std::error_code ec;
        fs::rename(made, file, ec);
        if (!ec) return true;
        error = "could not move " + made.string() + " into place: " + ec.message();
    }
    std::string ignored;
    removeMade(ignored);
    return false;
}

} // namespace

std::string_view ToString(PrefKind kind) {
    switch (kind) {
    case PrefKind::Int:
        return "int";
    case PrefKind::Float:
        return "float";
    case PrefKind::String:
        return "string";
    }
    return "int";
}

PrefsDatabase::PrefsDatabase(fs::path file) : file_(std::move(file)) {
    Open();
}

std::unique_ptr<PrefsDatabase> PrefsDatabase::InMemory() {
    return std::unique_ptr<PrefsDatabase>(new PrefsDatabase(InMemoryTag{}));
}

PrefsDatabase::~PrefsDatabase() {
    CloseFile();
}

void PrefsDatabase::Open() {
    const std::string memoryOnly = "; keeping preferences in memory only, changes will not be saved";
    if (file_.empty()) {
        Debug::LogError("No preferences file given" + memoryOnly);
        return;
    }
    std::error_code ec;
    if (file_.has_parent_path()) {
        fs::create_directories(file_.parent_path(), ec);
        if (ec) {
            Debug::LogError("Could not create the folder of preferences file " + file_.string() + " (" +
                            ec.message() + ")" + memoryOnly);
            return;
        }
    }

    Inspection found = Inspect(file_);
    std::optional<fs::path> movedTo;
    switch (found.state) {
    case Inspection::State::Unreadable:
        Debug::LogError("Could not open preferences file " + file_.string() + " (" + found.reason + ")" +
                        memoryOnly);
        return;
    case Inspection::State::Damaged: {
        std::string error;
        const auto target = MoveAside(file_, error);
        if (!target) {
            Debug::LogError("Preferences file " + file_.string() + " was damaged (" + found.reason +
                            ") and " + error + memoryOnly);
            return;
        }
        movedTo = *target;
        break;
    }
    case Inspection::State::Ours:
        if (const auto it = found.values.find(std::string(kVersionKey)); it != found.values.end()) {
            // Another kind than a whole number reads as no version, as any key reads as another kind.
            if (const int* version = std::get_if<int>(&it->second)) version_ = *version;
            found.values.erase(it);
        }
        for (auto& [key, value] : found.values) values_.emplace(key, std::move(value));
        break;
    case Inspection::State::Missing:
    case Inspection::State::Fresh:
        break;
    }
    loaded_ = true;

    std::string error;
    const bool ours = found.state == Inspection::State::Ours;
    if (!(ours || CreateStore(file_, error)) || !OpenForWriting(error)) {
        CloseFile();
        const std::string folder = FolderWritable(file_) ? "" : "; its folder cannot be written to";
        const std::string moved = movedTo ? "; the damaged file was moved to " + movedTo->string() : "";
        Debug::LogError("Could not open preferences file " + file_.string() + " for writing (" + error + ")" +
                        folder + moved + memoryOnly);
        return;
    }
    if (movedTo)
        Debug::LogWarning("Preferences file " + file_.string() + " was damaged (" + found.reason +
                          "); moved it to " + movedTo->string() + " and started a fresh store");
}

bool PrefsDatabase::OpenForWriting(std::string& error) {
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = ErrorText(db_);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        error = "the file is read-only";
        return false;
    }
    // WAL with synchronous=NORMAL: a commit is complete once its frames are written to the -wal file, before
    // any fsync. The operating system keeps those writes when the process is killed or crashes, so every
    // write that returned survives the process dying; only a power loss or kernel crash can take back the
    // last few. That costs no fsync per write.
    if ((rc = Exec(db_, "PRAGMA journal_mode=WAL")) != SQLITE_OK ||
        (rc = Exec(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) {
        error = ErrorText(db_);
        return false;
    }
    if (sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK) {
        error = ErrorText(db_);
        return false;
    }
    return true;
}

void PrefsDatabase::CloseFile() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

int PrefsDatabase::GetInt(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : 0;
}

float PrefsDatabase::GetFloat(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : 0.0f;
}

const std::string& PrefsDatabase::GetString(std::string_view key) const {
    static const std::string empty;
    const auto it = values_.find(key);
    if (it == values_.end()) return empty;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : empty;
}

bool PrefsDatabase::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

bool PrefsDatabase::SetInt(std::string_view key, int value) {
    const auto it = values_.find(key);
    if (it != values_.end())
        if (const int* old = std::get_if<int>(&it->second); old && *old == value) return durable();
    return Store(key, value);
}

bool PrefsDatabase::SetFloat(std::string_view key, float value) {
    const auto it = values_.find(key);
    if (it != values_.end())
        // Bitwise, so that 0 and -0 are different values and a NaN equals itself.
        if (const float* old = std::get_if<float>(&it->second);
            old && std::bit_cast<std::uint32_t>(*old) == std::bit_cast<std::uint32_t>(value))
            return durable();
    return Store(key, value);
}

bool PrefsDatabase::SetString(std::string_view key, std::string_view value) {
    const auto it = values_.find(key);
    if (it != values_.end())
        if (const std::string* old = std::get_if<std::string>(&it->second); old && *old == value)
            return durable();
    return Store(key, std::string(value));
}

bool PrefsDatabase::SetVersion(int version) {
    if (version == version_) return durable();
    version_ = version;
    return Write(kVersionKey, version);
}

bool PrefsDatabase::Store(std::string_view key, PrefValue value) {
    if (key == kVersionKey) {
        Debug::LogError(std::string(kVersionKey) + " is the version of the keys, not a preference: not set");
        return false;
    }
    const bool written = Write(key, value);
    if (const auto it = values_.find(key); it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
    return written;
}

PrefsDatabase::Batch::Batch(PrefsDatabase& db) : db_(db) {
    if (db_.batches_++ == 0 && db_.db_ && Exec(db_.db_, "BEGIN IMMEDIATE") != SQLITE_OK)
        db_.WriteFailed("preferences");
}

PrefsDatabase::Batch::~Batch() {
    if (--db_.batches_ > 0 || !db_.db_ || sqlite3_get_autocommit(db_.db_)) return;
    if (Exec(db_.db_, "COMMIT") == SQLITE_OK) return;
    db_.WriteFailed("preferences");
    Exec(db_.db_, "ROLLBACK");
}

bool PrefsDatabase::Write(std::string_view key, const PrefValue& value) {
    if (!upsert_) return false;
    // A batch whose transaction could not begin, or was rolled back, writes nothing more: all or none.
    if (batches_ > 0 && sqlite3_get_autocommit(db_)) return false;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
    if (const int* i = std::get_if<int>(&value))
        sqlite3_bind_int(upsert_, 3, *i);
    else if (const float* f = std::get_if<float>(&value)) {
        if (std::isnan(*f))
            sqlite3_bind_null(upsert_, 3); // SQLite would store NULL for a NaN anyway
        else
            sqlite3_bind_double(upsert_, 3, *f);
    } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (rc == SQLITE_DONE) {
        writeFailing_ = false;
        return true;
    }
    WriteFailed("preference " + std::string(key));
    if (batches_ > 0 && !sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    return false;
}

void PrefsDatabase::WriteFailed(const std::string& what) {
    // One line per run of failures, not one per write.
    if (!writeFailing_)
        Debug::LogError("Could not save " + what + " to " + file_.string() + ": " + ErrorText(db_));
    writeFailing_ = true;
}

fs::path PrefsDatabase::DefaultFile() {
    const auto env = [](const char* name) -> std::string_view {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    if (const auto file = env("ROADWISE_PREFS"); !file.empty()) return fs::path(file);
    // Relative values of XDG_DATA_HOME are to be ignored.
    if (const auto data = env("XDG_DATA_HOME"); !data.empty() && fs::path(data).is_absolute())
        return FileInDataDir(fs::path(data) / "roadwise");
    if (const auto home = env("HOME"); !home.empty())
        return FileInDataDir(fs::path(home) / ".local" / "share" / "roadwise");
    return FileInDataDir(fs::path("roadwise"));
}

fs::path PrefsDatabase::FileInDataDir(const fs::path& dataDir) {
    return dataDir / "prefs.db";
}

std::vector<PrefEntry> PrefsDatabase::Entries() const {
    std::vector<PrefEntry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_) entries.push_back({key, value});
    std::sort(entries.begin(), entries.end(),
              [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    return entries;
}

} // namespace rw
