/*
 * Times preference writes and reads through Google Benchmark, with a bare SQLite loop as the
 * yardstick for the database class. The two write benchmarks each work on a file in a temporary
 * directory of their own, so the gap between them is what the class adds to SQLite. The read
 * benchmark fills an in-memory database and hands it to the static store, which has to be detached
 * again before that database goes. Setup stays outside the timed loops.
 */
#include "Platform/ColorPrefs.h"
#include "Platform/PrefsDatabase.h"
#include "Platform/PrefsStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace rw {
namespace {
namespace fs = std::filesystem;

// Declare it before the database that lives in it: locals are destroyed in reverse order, so the
// file is closed before the directory is removed.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "roadwise-prefs-bench-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in this buffer. On failure path_ stays
        // empty, which the destructor checks before removing anything.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Every write a new value, so none is skipped: each one is a commit to the file.
void BM_PrefsDurableIntWrites(benchmark::State& state) {
    TempDir dir;
    PrefsDatabase db(dir.path() / "prefs.db");
    if (!db.durable()) {
        state.SkipWithError("could not open the preferences file");
        return;
    }
    int value = 0;
    for (auto _ : state) db.SetInt("Coins", ++value);
    state.SetItemsProcessed(state.iterations());
}
// Wall-clock time, because time spent waiting for the disk does not show up as CPU time.
BENCHMARK(BM_PrefsDurableIntWrites)->UseRealTime();

// The same writes on bare SQLite: the same table, journal and statement, one commit each.
void BM_PrefsDurableIntWrites_Bare(benchmark::State& state) {
    TempDir dir;
    sqlite3* db = nullptr;
    if (sqlite3_open((dir.path() / "prefs.db").c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(
            db,
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE prefs(key TEXT PRIMARY KEY "
            "NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID",
            nullptr, nullptr, nullptr) != SQLITE_OK) {
        // sqlite3_open usually hands back a handle even when it fails, so this path closes it too.
        sqlite3_close(db);
        state.SkipWithError("could not open the preferences file");
        return;
    }
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO UPDATE SET "
        "kind = excluded.kind, value = excluded.value",
        -1, &upsert, nullptr);
    int value = 0;
    for (auto _ : state) {
        sqlite3_bind_text(upsert, 1, "Coins", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, 0);
        sqlite3_bind_int(upsert, 3, ++value);
        sqlite3_step(upsert);
        // SQLite refuses new bindings on a stepped statement until it is reset.
        sqlite3_reset(upsert);
    }
    // Finalized first, since sqlite3_close refuses a connection that still has statements.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsDurableIntWrites_Bare)->UseRealTime();

// What a component does: PrefsStore::GetInt on a store of a typical size.
void BM_PrefsReads(benchmark::State& state) {
    const auto db = PrefsDatabase::InMemory();
    std::vector<std::string> keys;
    for (int i = 0; i < 200; ++i) {
        // The leading number keeps all 200 keys distinct: i = 4 gives "4_LevelStars1".
        keys.push_back(std::to_string(i) + "_LevelStars" + std::to_string(i % 3));
        db->SetInt(keys.back(), i);
    }
    PrefsStore::Use(db.get());
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PrefsStore::GetInt(keys[next]));
        if (++next == keys.size()) next = 0;
    }
    PrefsStore::Use(nullptr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsReads);

void BM_ColorPrefsRoundTrip(benchmark::State& state) {
    ScopedPrefs prefs;
    Color c{0.25f, 0.5f, 0.75f, 1.0f};
    for (auto _ : state) {
        // 1/1024 is a power of two, so the first pass moves red exactly from 0.25 to 0.2509765625
        // and the color written is a new one.
        c.r += 1.0f / 1024;
        ColorPrefs::SetColor("CarColor", c);
        benchmark::DoNotOptimize(ColorPrefs::GetColor("CarColor"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ColorPrefsRoundTrip);

} // namespace
} // namespace rw
