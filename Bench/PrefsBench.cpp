#include "Platform/ColorPrefs.h"
#include "Platform/PrefsDatabase.h"
#include "Platform/PrefsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace rw {
namespace {
namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "roadwise-prefs-bench-XXXXXX").string();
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
BENCHMARK(BM_PrefsDurableIntWrites)->UseRealTime();

// What a component does: PrefsStore::GetInt on a store of a typical size.
void BM_PrefsReads(benchmark::State& state) {
    const auto db = PrefsDatabase::InMemory();
    std::vector<std::string> keys;
    for (int i = 0; i < 200; ++i) {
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
        c.r += 1.0f / 1024;
        ColorPrefs::SetColor("CarColor", c);
        benchmark::DoNotOptimize(ColorPrefs::GetColor("CarColor"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ColorPrefsRoundTrip);

} // namespace
} // namespace rw
