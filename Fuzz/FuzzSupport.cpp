#include "Fuzz/FuzzSupport.h"

#include "Platform/Debug.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"

#include <cstdlib>

namespace rw::fuzz {

void ClearWorld(Engine& engine) {
    engine.DestroySceneObjects();
    for (const auto& object : engine.objects()) GameObject::Destroy(object.get());
    engine.Step(0);
}

void QuietLog() {
    if (!std::getenv("ROADWISE_FUZZ_LOG")) Debug::AddSink([](const LogEntry&) {});
}

} // namespace rw::fuzz
