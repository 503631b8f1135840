// The script actions of the headless mode: every input is a script file, played by the script player
// against a small scene of user-interface controls and game components (Fuzz/ScriptScene.json) while
// the scene named "Menu" is active.

#include "Fuzz/FuzzSupport.h"
#include "Platform/ContentError.h"
#include "Platform/ContentFile.h"
#include "Platform/Engine.h"
#include "Platform/PrefsStore.h"
#include "Platform/ScriptPlayer.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct Game {
    Game() { rw::fuzz::QuietLog(); }
    rw::ScopedPrefs prefs;
    rw::Engine engine{rw::Engine::DefaultContentDir()};
    std::shared_ptr<const rw::ContentFile> scene = rw::ContentFile::Read(
        fs::path(ROADWISE_FUZZ_DIR) / "ScriptScene.json", rw::ContentFile::Kind::Scene, &engine.resources());
    fs::path script = fs::temp_directory_path() / ("roadwise-fuzz-" + std::to_string(getpid()) + ".jsonl");
    ~Game() { fs::remove(script); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game game;
    rw::Engine& engine = game.engine;
    std::ofstream(game.script, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    rw::ObjectBuilder::Build(engine, *game.scene, nullptr, engine.resources());
    try {
        rw::ScriptPlayer player(game.script, [](rw::Json) {});
        // Everything due at once, then again after a frame for what waited for one.
        player.Run(1e9, "Menu");
        engine.Step(0.02f);
        player.Run(1e9, "Menu");
    } catch (const rw::ContentError&) {
    }
    rw::fuzz::ClearWorld(engine);
    return 0;
}
