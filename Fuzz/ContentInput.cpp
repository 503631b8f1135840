#include "Fuzz/ContentInput.h"

#include "Fuzz/FuzzSupport.h"
#include "Platform/ContentError.h"
#include "Platform/ContentFile.h"
#include "Platform/Engine.h"
#include "Platform/PrefsStore.h"

#include <memory>
#include <string>

namespace rw::fuzz {
namespace {

struct Game {
    Game() { QuietLog(); }
    ScopedPrefs prefs;
    Engine engine{Engine::DefaultContentDir()};
};

} // namespace

void ReadContent(ContentKind kind, const std::uint8_t* data, std::size_t size) {
    static Game game;
    Engine& engine = game.engine;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A file that is refused, on reading or on building its objects, is a ContentError: the game
    // reports it and stops.
    try {
        const auto file = ContentFile::Parse(
            text, kind == ContentKind::Scene ? "fuzz.json" : "Resources/fuzz.json",
            kind == ContentKind::Scene ? ContentFile::Kind::Scene : ContentFile::Kind::Template,
            &engine.resources());
        ObjectBuilder::Build(engine, *file, nullptr, engine.resources());
        engine.Step(0.02f);
    } catch (const ContentError&) {
    }
    ClearWorld(engine);
}

} // namespace rw::fuzz
