#include "Platform/PrefsStore.h"
#include "Platform/Debug.h"
#include "Platform/Json.h"
#include "Platform/PrefsDatabase.h"
#include "Platform/PrefsMigration.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rw {
namespace {
namespace fs = std::filesystem;

using test::TempDir;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    // Replaces existing contents. The temporary stream is destroyed at the end of the statement,
    // which flushes and closes the file before the caller opens it with SQLite.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Returns the files in `dir` whose names start with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    // Directory order is unspecified; sorting makes front() and whole-list comparisons
    // predictable. It also puts a name before the same name with a suffix added.
    std::sort(found.begin(), found.end());
    return found;
}

// Ends the process at once, as a crash or a kill would: nothing is closed or flushed.
[[noreturn]] void DieNow() {
    // SIGKILL cannot be caught, so no destructor, exit handler or SQLite cleanup gets to run.
    raise(SIGKILL);
    _exit(1); // not reached
}

// Runs `work` in a child process; `work` ends with DieNow() while what it opened is still open.
void RunInKilledChild(const std::function<void()>& work) {
    // The child starts as a copy of this process, and SQLite connections must not be carried
    // across a fork. Callers therefore close their stores first and open new ones inside the work
    // they pass.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        work();
        _exit(1); // work returned instead of dying: the parent reports it
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended with status " << status;
}

// Runs SQL on a file of another program's making.
void RunSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message belongs to SQLite, so it is copied before being freed. The database is closed
    // before the assertion, which would otherwise return with the connection still open.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::string OurHeader() {
    return "PRAGMA application_id=" + std::to_string(PrefsDatabase::kApplicationId) +
           "; PRAGMA user_version=" + std::to_string(PrefsDatabase::kSchemaVersion) + ";";
}

// Has to match the table the store creates itself. If the two differed, the cases with a bad row
// would be refused for their table and no longer test the row.
const std::string kOurTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;";

// ---- Reading and writing -------------------------------------------------------------------------------

TEST(PrefsDatabase, AbsentKeysReadAsZeroAndKeysAreCaseSensitive) {
    const auto db = PrefsDatabase::InMemory();
    db->SetInt("Coins", 500);

    EXPECT_FALSE(db->HasKey("coins"));
    EXPECT_EQ(db->GetInt("coins"), 0);
    EXPECT_EQ(db->GetFloat("coins"), 0.0f);
    EXPECT_EQ(db->GetString("coins"), "");
    EXPECT_TRUE(db->HasKey("Coins"));
    EXPECT_EQ(db->GetInt("Coins"), 500);
}

// No kind is converted to another: the string "5" reads as 0 through GetInt, not as 5. HasKey
// stays true, so a zero does not prove that the key is absent.
TEST(PrefsDatabase, ReadingAnotherKindGivesThatKindsZero) {
    struct Case {
        const char* name;
        std::function<void(PrefsDatabase&)> write;
        int asInt;
        float asFloat;
        std::string asString;
    };
    const Case cases[] = {
        {"int", [](PrefsDatabase& db) { db.SetInt("k", 7); }, 7, 0.0f, ""},
        {"float", [](PrefsDatabase& db) { db.SetFloat("k", 2.5f); }, 0, 2.5f, ""},
        {"numeric string", [](PrefsDatabase& db) { db.SetString("k", "5"); }, 0, 0.0f, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto db = PrefsDatabase::InMemory();
        c.write(*db);
        EXPECT_TRUE(db->HasKey("k"));
        EXPECT_EQ(db->GetInt("k"), c.asInt);
        EXPECT_EQ(db->GetFloat("k"), c.asFloat);
        EXPECT_EQ(db->GetString("k"), c.asString);
    }
}

TEST(PrefsDatabase, ReopenedFileHoldsEverythingWritten) {
    TempDir dir;
    const fs::path file = dir / "nested" / "folders" / "prefs.db";
    const std::string text = "Jürgen's \"Überholverbot\" 🚗 '; DROP TABLE prefs; --";
    // The length is given because the string would otherwise end at the NUL and hold only "a".
    const std::string withNul("a\0b", 3);
    {
        LogCapture log;
        PrefsDatabase db(file);
        EXPECT_TRUE(db.durable());
        EXPECT_TRUE(db.SetInt("Coins", 500));
        db.SetInt("Debt", INT_MIN);
        db.SetInt("Max", INT_MAX);
        db.SetInt("-1_LevelStars0", 3);
        db.SetFloat("Volume", 0.1f);
        db.SetFloat("Far", std::numeric_limits<float>::infinity());
        // SQLite turns a NaN bound as a real number into NULL, so this value is easily lost on the
        // way. The check after reopening needs isnan, as NaN is not equal even to itself.
        db.SetFloat("Unset", std::numeric_limits<float>::quiet_NaN());
        db.SetString("Name", text);
        db.SetString("Empty", "");
        db.SetString("Bytes", withNul);
        db.SetString("Changed", "was a string");
        db.SetInt("Changed", 9); // another kind replaces the entry
        db.SetInt("Coins", 450);
        EXPECT_TRUE(log.entries().empty());
    }
    LogCapture log;
    PrefsDatabase db(file);
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().message;
    EXPECT_TRUE(db.durable());

    EXPECT_EQ(db.GetInt("Coins"), 450);
    EXPECT_EQ(db.GetInt("Debt"), INT_MIN);
    EXPECT_EQ(db.GetInt("Max"), INT_MAX);
    EXPECT_EQ(db.GetInt("-1_LevelStars0"), 3);
    EXPECT_EQ(db.GetFloat("Volume"), 0.1f);
    EXPECT_EQ(db.GetFloat("Far"), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(db.GetFloat("Unset")));
    EXPECT_EQ(db.GetString("Name"), text);
    EXPECT_TRUE(db.HasKey("Empty"));
    EXPECT_EQ(db.GetString("Bytes"), withNul);
    EXPECT_EQ(db.GetInt("Changed"), 9);
    EXPECT_EQ(db.GetString("Changed"), "");

    // The expected list is in byte order, which puts '-' before the capitals. Its eleven names
    // also show that overwriting Coins and Changed left one entry each, with the latest kind.
    std::vector<std::string> keys;
    for (const auto& e : db.Entries()) keys.push_back(e.key + ":" + std::string(ToString(e.kind())));
    EXPECT_EQ(keys, (std::vector<std::string>{"-1_LevelStars0:int", "Bytes:string", "Changed:int",
                                              "Coins:int", "Debt:int", "Empty:string", "Far:float", "Max:int",
                                              "Name:string", "Unset:float", "Volume:float"}));
}

TEST(PrefsDatabase, WritesSurviveTheProcessBeingKilled) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    {
        PrefsDatabase db(file);
        db.SetInt("Coins", 100);
        db.SetString("Car", "Hatchback");
    }
    RunInKilledChild([&] {
        PrefsDatabase db(file);
        db.SetInt("Coins", 500);
        db.SetFloat("Volume", 0.75f);
        db.SetInt("Car", 2);
        DieNow();
    });
    // The child never closed the file, so its writes are still only in the journal.
    ASSERT_TRUE(fs::exists(file.string() + "-wal"));

    LogCapture log;
    PrefsDatabase db(file);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(db.GetInt("Coins"), 500);
    EXPECT_EQ(db.GetFloat("Volume"), 0.75f);
    EXPECT_EQ(db.GetInt("Car"), 2);
    EXPECT_EQ(db.size(), 3u);
}

TEST(PrefsDatabase, BatchReachesTheFileWhenItEndsAndNotBefore) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    // The child dies with the outer batch open. Only the 1 in Before, written ahead of the batch,
    // may survive; the end of the inner batch must not commit, and the later 2 is lost with the
    // rest.
    RunInKilledChild([&] {
        PrefsDatabase db(file);
        db.SetInt("Before", 1);
        const PrefsDatabase::Batch batch(db);
        db.SetInt("Coins", 500);
        {
            const PrefsDatabase::Batch inner(db); // ends with the outer batch
            db.SetString("Car", "Hatchback");
        }
        db.SetInt("Before", 2);
        if (db.GetInt("Coins") != 500 || db.GetString("Car") != "Hatchback" || db.GetInt("Before") != 2)
            _exit(1); // the values read back at once
        DieNow();
    });
    {
        const PrefsDatabase db(file);
        EXPECT_EQ(db.size(), 1u);
        EXPECT_EQ(db.GetInt("Before"), 1);
    }
    RunInKilledChild([&] {
        PrefsDatabase db(file);
        {
            const PrefsDatabase::Batch batch(db);
            db.SetInt("Coins", 500);
            db.SetString("Car", "Hatchback");
        }
        DieNow();
    });
    const PrefsDatabase db(file);
    EXPECT_EQ(db.GetInt("Coins"), 500);
    EXPECT_EQ(db.GetString("Car"), "Hatchback");
}

TEST(PrefsDatabase, CreationKilledAtAnyMomentIsTakenUpQuietly) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    // The work is nothing but opening a new store, so the kill is aimed at its creation. Whatever
    // half-made file is left, the next open must finish it without a log entry and without moving
    // it aside.
    test::RunKilledAtRandomMoments({
        .tries = 60,
        .reset =
            [&] {
                fs::remove_all(dir.path());
                fs::create_directory(dir.path());
            },
        .prepare = {},
        .work = [&] { PrefsDatabase db(file); },
        .check =
            [&](int kill) {
                SCOPED_TRACE("after kill " + std::to_string(kill));
                LogCapture log;
                {
                    PrefsDatabase db(file);
                    EXPECT_TRUE(db.SetInt("Coins", kill));
                }
                // The temporary store closes at the end of this statement. SQLite removes the -wal
                // and -shm files when the last connection closes, so only the main file may be
                // left for the listing below.
                EXPECT_EQ(PrefsDatabase(file).GetInt("Coins"), kill);
                EXPECT_TRUE(log.entries().empty()) << log.entries().front().message;
                EXPECT_EQ(FilesStartingWith(dir.path(), ""), std::vector<fs::path>{file})
                    << "nothing left beside it";
            },
    });
}

// ---- Files that are damaged or not ours ------------------------------------------------------------------

struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
};

std::ostream& operator<<(std::ostream& out, const BadFile& f) {
    return out << f.name;
}

// Each entry leaves something at the given path that the store must refuse. They range from files
// that are no database at all to ones that differ from a proper store in a single respect, such as
// one bad row.
const BadFile kBadFiles[] = {
    {"RandomBytes",
     [](const fs::path& file) {
         std::mt19937 random(7);
         std::string bytes(8192, '\0');
         for (char& b : bytes) b = static_cast<char>(random());
         WriteBytes(file, bytes);
     }},
    {"ShortTextFile", [](const fs::path& file) { WriteBytes(file, "Coins=500\n"); }},
    {"OneByte", [](const fs::path& file) { WriteBytes(file, "x"); }},
    {"OtherApplicationId",
     [](const fs::path& file) {
         // Everything as ours but the id.
         RunSql(file, "PRAGMA application_id=1234; PRAGMA user_version=" +
                          std::to_string(PrefsDatabase::kSchemaVersion) + "; " + kOurTable +
                          " INSERT INTO prefs VALUES('Coins', 0, 5);");
     }},
    {"OtherProgramsTables",
     [](const fs::path& file) {
         RunSql(file,
                "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 10);");
     }},
    {"OtherSchemaVersion",
     [](const fs::path& file) { RunSql(file, OurHeader() + " PRAGMA user_version=2; " + kOurTable); }},
    {"OtherColumns",
     [](const fs::path& file) {
         RunSql(file, OurHeader() + " CREATE TABLE prefs(key TEXT PRIMARY KEY, value);");
     }},
    {"ExtraTable",
     [](const fs::path& file) { RunSql(file, OurHeader() + kOurTable + " CREATE TABLE extra(x);"); }},
    {"UnknownKind",
     [](const fs::path& file) {
         RunSql(file, OurHeader() + kOurTable + " INSERT INTO prefs VALUES('Coins', 9, 5);");
     }},
    {"KindDoesNotMatchValue",
     [](const fs::path& file) {
         // Kind 0 is the int kind, but the value is text. The value column has no declared type,
         // so SQLite stores the text as it is and does not complain.
         RunSql(file, OurHeader() + kOurTable + " INSERT INTO prefs VALUES('Coins', 0, 'five');");
     }},
    {"IntOutOfRange",
     [](const fs::path& file) {
         // 4294967296 is 2^32, one past the largest value that 32 bits can hold; cut down to an
         // int it would quietly read as 0.
         RunSql(file, OurHeader() + kOurTable + " INSERT INTO prefs VALUES('Coins', 0, 4294967296);");
     }},
    {"DamagedPages",
     [](const fs::path& file) {
         {
             PrefsDatabase db(file);
             for (int i = 0; i < 2000; ++i) db.SetString("Key" + std::to_string(i), std::string(40, 'x'));
         }
         std::string bytes = ReadBytes(file);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Overwrites bytes 4104 to 12287. The first 4096 bytes stay whole, so the file still
         // starts like a proper store with the right ids and the damage shows only further in.
         for (std::size_t i = 4096 + 8; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 31);
         WriteBytes(file, bytes);
     }},
    {"OtherProgramsUncheckpointedWal",
     [](const fs::path& file) {
         RunInKilledChild([&] {
             // RunSql closes its connection, which carries the first row into the main file. WAL
             // mode is remembered in the file, so the second row goes to the -wal file and is
             // still there after the kill.
             RunSql(file, "PRAGMA journal_mode=WAL; CREATE TABLE scores(points INTEGER); INSERT INTO scores "
                          "VALUES(1);");
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "INSERT INTO scores VALUES(2);", nullptr, nullptr, nullptr);
             DieNow(); // with the connection open, so the -wal file stays behind
         });
         ASSERT_TRUE(fs::exists(file.string() + "-wal"));
     }},
};

class PrefsBadFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(PrefsBadFileTest, IsMovedAsideUntouchedAndAFreshStoreStarts) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    GetParam().make(file);
    // The -shm file is only a scratch index that SQLite rebuilds; the rest must move unchanged.
    std::map<std::string, std::string> before;
    for (const char* suffix : {"", "-wal", "-journal"})
        if (fs::exists(file.string() + suffix)) before[suffix] = ReadBytes(file.string() + suffix);

    LogCapture log;
    {
        PrefsDatabase db(file);
        EXPECT_TRUE(db.durable());
        EXPECT_EQ(db.size(), 0u);
        db.SetInt("Coins", 42);
    }

    const auto moved = FilesStartingWith(dir.path(), "prefs.db.damaged-");
    ASSERT_FALSE(moved.empty());
    // The main file sorts before its companions, whose names are the same with -wal or -journal
    // added, so the first match is the name the others are built on.
    const fs::path aside = moved.front();
    EXPECT_TRUE(std::regex_match(aside.filename().string(), std::regex(R"(prefs\.db\.damaged-\d{8}-\d{6})")))
        << aside;
    for (const auto& [suffix, bytes] : before) {
        SCOPED_TRACE("file" + suffix);
        // The suffix has to stay at the end of the new name: SQLite finds a journal by adding it
        // to the database's name, so the moved files still belong together.
        EXPECT_EQ(ReadBytes(aside.string() + suffix), bytes);
    }
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains(file.string() + " was damaged"));
    EXPECT_TRUE(log.Contains("moved it to " + aside.string() + " and started a fresh store"))
        << log.entries()[0].message;

    // The fresh store is a proper one: it opens again without complaint and kept the write.
    log.Clear();
    PrefsDatabase reopened(file);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(reopened.GetInt("Coins"), 42);
}

INSTANTIATE_TEST_SUITE_P(PrefsDatabase, PrefsBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A file with nothing in it yet is a store to set up, without a word.
TEST(PrefsDatabase, EmptyFileBecomesAStoreQuietly) {
    // The last case is a valid SQLite file that is not zero bytes long but has no tables left; it
    // counts as empty, not as another program's.
    const BadFile cases[] = {
        {"no file", [](const fs::path&) {}},
        {"zero bytes", [](const fs::path& file) { WriteBytes(file, ""); }},
        {"empty database", [](const fs::path& file) { RunSql(file, "CREATE TABLE t(x); DROP TABLE t;"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "prefs.db";
        c.make(file);
        LogCapture log;
        {
            PrefsDatabase db(file);
            EXPECT_TRUE(db.durable());
            db.SetInt("Coins", 42);
        }
        EXPECT_EQ(PrefsDatabase(file).GetInt("Coins"), 42);
        EXPECT_TRUE(log.entries().empty()) << log.entries().front().message;
        EXPECT_EQ(FilesStartingWith(dir.path(), ""), std::vector<fs::path>{file}) << "nothing left beside it";
    }
}

TEST(PrefsDatabase, SecondDamagedFileDoesNotReplaceTheFirst) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    WriteBytes(file, "first damaged file");
    { PrefsDatabase db(file); }
    WriteBytes(file, "second damaged file");
    { PrefsDatabase db(file); }

    const auto moved = FilesStartingWith(dir.path(), "prefs.db.damaged-");
    ASSERT_EQ(moved.size(), 2u);
    // The two moves come so close together that their time stamps may be the same, and the second
    // must still not overwrite the first. Which of the two names sorts first does not matter,
    // hence the sorted contents.
    std::vector<std::string> contents{ReadBytes(moved[0]), ReadBytes(moved[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damaged file", "second damaged file"}));
}

TEST(PrefsDatabase, UnusableLocationKeepsWorkingInMemory) {
    struct Case {
        const char* name;
        std::function<fs::path(const TempDir&)> prepare;
    };
    const Case cases[] = {
        {"parent is a file",
         [](const TempDir& dir) {
             WriteBytes(dir / "notes.txt", "not a folder");
             return dir / "notes.txt" / "roadwise" / "prefs.db";
         }},
        {"path is a folder",
         [](const TempDir& dir) {
             fs::create_directories(dir / "prefs.db" / "inside");
             return dir / "prefs.db";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = c.prepare(dir);
        LogCapture log;
        PrefsDatabase db(file);
        EXPECT_FALSE(db.durable());
        EXPECT_FALSE(db.loaded());
        // SetInt returns whether the value was saved, not whether it was accepted: it gives false,
        // yet GetInt reads 5. The failed write adds no second error to the log.
        EXPECT_FALSE(db.SetInt("Coins", 5)) << "kept in memory only";
        EXPECT_EQ(db.GetInt("Coins"), 5);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
        EXPECT_TRUE(log.Contains(file.string()));
        EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.db.damaged").empty()) << "nothing is moved aside";
    }
}

// Runs `work` in a child process that cannot write to `dir` and returns what it reports, or nullopt when
// this machine offers no such process. The folder is made read-only; as root, which ignores permission
// bits, the child first becomes an ordinary user, who is given the folder's files.
std::optional<Json> ReportFromReadOnlyFolder(const fs::path& dir, const std::function<Json()>& work) {
    constexpr uid_t kUser = 65534; // nobody
    const bool root = geteuid() == 0;
    if (root) {
        EXPECT_EQ(chown(dir.c_str(), kUser, kUser), 0);
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(chown(entry.path().c_str(), kUser, kUser), 0);
    }
    // Only the folder loses its write permission. Files in it can still be changed, but none can
    // be created or removed.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    int channel[2];
    EXPECT_EQ(pipe(channel), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        // The group goes first, because after setuid the process no longer has the right to change
        // it. Codes 3 and 4 tell the parent that the setup is impossible here, not that the store
        // failed.
        if (root && (setgid(kUser) != 0 || setuid(kUser) != 0)) _exit(3);
        if (access(dir.c_str(), W_OK) == 0) _exit(4); // the permission bits are not enforced here
        const std::string report = work().dump();
        _exit(write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    // The parent's copy of the write end must be closed, or read would never see the end of the
    // data. Reading comes before waitpid because a report larger than the pipe's buffer would keep
    // the child waiting in write.
    close(channel[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    close(channel[0]);
    int status = -1;
    waitpid(pid, &status, 0);
    fs::permissions(dir, fs::perms::owner_all); // so that the folder can be removed
    if (WIFEXITED(status) && (WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 4)) return std::nullopt;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child ended with status " << status;
    return Json::parse(report, nullptr, false);
}

// SQLite reads a WAL store through a -shm index beside it, which a read-only folder cannot take; a store
// closed normally has none left. A killed writer's -wal and -shm are still there and still writable.
TEST(PrefsDatabase, StoreInAReadOnlyFolderIsRead) {
    struct Case {
        const char* name;
        bool killed; // the last writer was killed after writing 700 coins
        int coins;
        bool saved;
    };
    for (const Case c : {Case{"closed", false, 500, false}, Case{"writer killed", true, 700, true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "prefs #1?%.db"; // characters that mean something in an SQLite URI
        {
            PrefsDatabase db(file);
            db.SetInt("Coins", 500);
            db.SetString("drivername", "Ann");
        }
        if (c.killed)
            RunInKilledChild([&] {
                PrefsDatabase db(file);
                db.SetInt("Coins", 700);
                DieNow();
            });
        const auto report = ReportFromReadOnlyFolder(dir.path(), [&] {
            LogCapture log;
            PrefsDatabase db(file);
            // A braced list is evaluated from left to right, so both values are read before SetInt
            // writes 1. The log is added afterwards, and only if it has entries; its absence from
            // the report means silence.
            Json found{{"loaded", db.loaded()},
                       {"coins", db.GetInt("Coins")},
                       {"drivername", db.GetString("drivername")},
                       {"saved", db.SetInt("Coins", 1)}};
            for (const auto& e : log.entries()) found["log"].push_back({ToString(e.level), e.message});
            return found;
        });
        if (!report) GTEST_SKIP() << "no process here is kept from writing to a read-only folder";
        EXPECT_EQ((*report)["loaded"], true);
        EXPECT_EQ((*report)["coins"], c.coins);
        EXPECT_EQ((*report)["drivername"], "Ann");
        EXPECT_EQ((*report)["saved"], c.saved);
        if (c.saved) {
            EXPECT_FALSE(report->contains("log")) << report->dump();
        } else {
            ASSERT_EQ((*report)["log"].size(), 1u) << report->dump();
            EXPECT_EQ((*report)["log"][0][0], "error");
            const std::string message = (*report)["log"][0][1];
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find("changes will not be saved"), std::string::npos) << message;
        }
        // The folder is writable again here. The closed store must still hold 500, while the
        // killed writer's store accepted the write and holds 1.
        EXPECT_EQ(PrefsDatabase(file).GetInt("Coins"), c.saved ? 1 : c.coins);
    }
}

// Writes zeros into `file` until the file system that holds it has no room left.
void FillUp(const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    const std::string block(4096, '\0');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())).flush()) {
    }
}

// Nor can a full disk take the -shm index: a store closed normally is read all the same, on every start
// (the first leaves an empty -wal behind), and keeps what changes in memory, saying once why.
TEST(PrefsDatabase, StoreOnAFullDiskIsRead) {
    TempDir dir, reports;
    const fs::path file = dir / "prefs.db";
    const auto status = test::RunOnASmallFileSystem(dir.path(), 256 * 1024, [&] {
        {
            PrefsDatabase db(file);
            db.SetInt("Coins", 500);
            db.SetString("drivername", "Ann");
        }
        FillUp(dir / "filler");
        Json starts = Json::array();
        for (int start = 0; start < 2; ++start) {
            LogCapture log;
            PrefsDatabase db(file);
            Json found{{"loaded", db.loaded()},
                       {"coins", db.GetInt("Coins")},
                       {"drivername", db.GetString("drivername")},
                       {"saved", db.SetInt("Coins", 1)},
                       {"kept", db.GetInt("Coins")},
                       {"log", Json::array()}};
            for (const auto& e : log.entries()) found["log"].push_back({ToString(e.level), e.message});
            starts.push_back(found);
        }
        std::ofstream(reports / "starts.json") << starts.dump();
        return 0;
    });
    if (!status) GTEST_SKIP() << "a small file system to fill up can be mounted only as root";
    ASSERT_EQ(*status, 0);
    const Json starts = Json::parse(ReadBytes(reports / "starts.json"));
    ASSERT_EQ(starts.size(), 2u);
    for (const Json& found : starts) {
        EXPECT_EQ(found["loaded"], true) << found.dump();
        EXPECT_EQ(found["coins"], 500);
        EXPECT_EQ(found["drivername"], "Ann");
        EXPECT_EQ(found["saved"], false);
        EXPECT_EQ(found["kept"], 1);
        ASSERT_EQ(found["log"].size(), 1u) << found.dump();
        EXPECT_EQ(found["log"][0][0], "error");
        const std::string message = found["log"][0][1];
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find("changes will not be saved"), std::string::npos) << message;
        EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
    }
}

TEST(PrefsDatabase, DefaultFileFollowsTheEnvironment) {
    using Env = std::optional<std::string>;
    struct Case {
        Env prefs, xdg, home;
        fs::path expected;
    };
    // ROADWISE_PREFS names the file itself and wins; XDG_DATA_HOME and HOME only give a folder to
    // build on. An empty variable counts as unset, and a relative XDG_DATA_HOME is passed over in
    // favour of HOME.
    const Case cases[] = {
        {"/saves/p.db", "/xdg", "/home/ann", "/saves/p.db"},
        {std::nullopt, "/xdg", "/home/ann", "/xdg/roadwise/prefs.db"},
        {"", "", "/home/ann", "/home/ann/.local/share/roadwise/prefs.db"},
        {std::nullopt, "relative/dir", "/home/ann", "/home/ann/.local/share/roadwise/prefs.db"},
        {std::nullopt, std::nullopt, "/home/ann", "/home/ann/.local/share/roadwise/prefs.db"},
    };
    const char* names[] = {"ROADWISE_PREFS", "XDG_DATA_HOME", "HOME"};
    // The values are copied into strings because setenv may invalidate what getenv returned. An
    // unset variable stays nullopt, so it is unset again at the end rather than set to an empty
    // text.
    Env saved[3];
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v;
    const auto set = [&](const Env(&values)[3]) {
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                setenv(names[i], values[i]->c_str(), 1);
            else
                unsetenv(names[i]);
        }
    };
    for (const auto& c : cases) {
        set({c.prefs, c.xdg, c.home});
        EXPECT_EQ(PrefsDatabase::DefaultFile(), c.expected);
    }
    set(saved);
}

// ---- Versions of the keys -------------------------------------------------------------------------------

// One whole number an SQL query of a file gives.
std::int64_t QueryInt(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    std::int64_t value = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

std::map<std::string, PrefValue> ValuesOf(const PrefsDatabase& db) {
    std::map<std::string, PrefValue> values;
    for (const PrefEntry& e : db.Entries()) values.emplace(e.key, e.value);
    return values;
}

// Steps of a fixture's versions 1 and 2; each marks that it ran, in order.
void FirstStep(PrefsDatabase& db) {
    db.SetString("steps", db.GetString("steps") + "1");
}
void SecondStep(PrefsDatabase& db) {
    db.SetString("steps", db.GetString("steps") + "2");
}
constexpr PrefsMigration kSteps[] = {FirstStep, SecondStep};

TEST(PrefsDatabase, StoreAnEarlierGameWroteGoesThroughEveryStepAndKeepsEveryValue) {
    const TempDir dir;
    const fs::path file = dir / "prefs.db";
    // As the game wrote its stores before versions were kept: the table and its entries, nothing more.
    RunSql(file,
           OurHeader() + kOurTable +
               " INSERT INTO prefs VALUES('Coins', 0, 1234), ('CarShine_15', 1, 0.5), ('drivername', 2, "
               "'Ann'), ('CarColor_15', 2, 'AAAAgD8AAAAAAAAAAAAAgD8='), ('-1_LevelStars0', 0, -2);");
    std::map<std::string, PrefValue> values;
    {
        PrefsDatabase db(file);
        ASSERT_TRUE(db.durable());
        EXPECT_EQ(db.version(), 0);
        values = ValuesOf(db);
        ASSERT_EQ(values.size(), 5u);
        MigratePrefs(db, kSteps);
        EXPECT_EQ(db.version(), 2);
    }
    LogCapture log;
    PrefsDatabase db(file);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(db.version(), 2);
    EXPECT_EQ(db.GetString("steps"), "12");
    values.emplace("steps", std::string("12"));
    EXPECT_EQ(ValuesOf(db), values);
}

TEST(PrefsDatabase, MigrationRunsTheStepsFromTheStoredVersionOn) {
    struct Case {
        int stored;
        std::string ran;
        int after;
        std::size_t warnings;
    };
    // A store of a later version than the steps know, or of none that can be, is read as it stands.
    const Case cases[] = {{0, "12", 2, 0}, {1, "2", 2, 0}, {2, "", 2, 0}, {7, "", 7, 1}, {-1, "", -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored version " + std::to_string(c.stored));
        const auto db = PrefsDatabase::InMemory();
        db->SetVersion(c.stored);
        LogCapture log;
        MigratePrefs(*db, kSteps);
        EXPECT_EQ(db->GetString("steps"), c.ran);
        EXPECT_EQ(db->version(), c.after);
        EXPECT_EQ(log.entries().size(), c.warnings);
    }
}

// The version is a whole-number entry of the file's one table, which a game that knows no versions reads as
// any other; here it is no entry, and it is not set as one.
TEST(PrefsDatabase, VersionIsKeptInTheFileApartFromTheEntries) {
    const TempDir dir;
    const fs::path file = dir / "prefs.db";
    {
        PrefsDatabase db(file);
        db.SetInt("Coins", 5);
        EXPECT_TRUE(db.SetVersion(1));
        EXPECT_EQ(db.size(), 1u);
    }
    EXPECT_EQ(QueryInt(file, "PRAGMA user_version"), PrefsDatabase::kSchemaVersion);
    EXPECT_EQ(QueryInt(file, "SELECT count(*) FROM sqlite_schema WHERE type = 'table'"), 1);
    EXPECT_EQ(QueryInt(file, "SELECT kind FROM prefs WHERE key = 'Prefs.Version'"), 0);
    EXPECT_EQ(QueryInt(file, "SELECT value FROM prefs WHERE key = 'Prefs.Version'"), 1);

    LogCapture log;
    PrefsDatabase db(file);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(db.version(), 1);
    EXPECT_EQ(ValuesOf(db), (std::map<std::string, PrefValue>{{"Coins", 5}}));
    EXPECT_FALSE(db.HasKey(PrefsDatabase::kVersionKey));
    EXPECT_FALSE(db.SetInt(PrefsDatabase::kVersionKey, 7));
    EXPECT_FALSE(db.SetString(PrefsDatabase::kVersionKey, "7"));
    EXPECT_EQ(log.entries().size(), 2u);
    EXPECT_FALSE(db.HasKey(PrefsDatabase::kVersionKey));
    EXPECT_EQ(PrefsDatabase(file).version(), 1);
}

// ---- The facade
// ---------------------------------------------------------------------------------------------

TEST(PrefsStore, ScopedPrefsGivesAFreshStoreAndRestoresThePreviousOne) {
    PrefsStore::Use(nullptr);
    PrefsStore::SetInt("Coins", 1); // the private store
    const auto game = PrefsDatabase::InMemory();
    // Use takes a plain pointer and game keeps the ownership, so the facade has to be pointed
    // elsewhere before game is destroyed. The last Use(nullptr) does that.
    PrefsStore::Use(game.get());
    EXPECT_FALSE(PrefsStore::HasKey("Coins"));
    PrefsStore::SetString("Car", "Sedan");
    {
        ScopedPrefs scoped;
        EXPECT_EQ(&PrefsStore::Database(), &scoped.database());
        EXPECT_FALSE(PrefsStore::HasKey("Car"));
        PrefsStore::SetString("Car", "Truck");
        PrefsStore::SetFloat("Volume", 0.5f);
        EXPECT_EQ(PrefsStore::GetFloat("Volume"), 0.5f);
    }
    EXPECT_EQ(&PrefsStore::Database(), game.get());
    EXPECT_EQ(PrefsStore::GetString("Car"), "Sedan");
    EXPECT_FALSE(PrefsStore::HasKey("Volume"));

    PrefsStore::Use(nullptr);
    EXPECT_EQ(PrefsStore::GetInt("Coins"), 1);
}

} // namespace
} // namespace rw
