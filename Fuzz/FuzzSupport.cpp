/*
 * Empties an engine between fuzz inputs and silences its log; ClearWorld destroys what is left and
 * aborts if an object survives.
 */
#include "Fuzz/FuzzSupport.h"

#include "Platform/Debug.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"

#include <cstdio>
#include <cstdlib>

namespace rw::fuzz {

void ClearWorld(Engine& engine) {
    engine.DestroySceneObjects();
    for (const auto& object : engine.objects()) GameObject::Destroy(object.get());
    // The count comes after a frame of zero length, so it includes whatever that frame removes or
    // makes.
    engine.Step(0);
    if (!engine.objects().empty()) {
        std::fprintf(stderr, "%zu objects stay after every one was destroyed, the first '%s'\n",
                     engine.objects().size(), engine.objects().front()->name.c_str());
        std::abort();
    }
}

void QuietLog() {
    if (!std::getenv("ROADWISE_FUZZ_LOG")) Debug::AddSink([](const LogEntry&) {});
}

} // namespace rw::fuzz
