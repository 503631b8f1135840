#include "Scripts/Rules/DangersDetector.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto dangersDetectorRegistration = Reflect<DangersDetector>("DangersDetector");

void DangersDetector::OnTriggerEnter(GameObject& other) {
    const bool deer = other.CompareTag("Deer");
    const bool rocks = other.CompareTag("Rocks");
    if (!deer && !rocks) return;
    Warnings* hub = Warnings::instance;
    if (!hub) return;
    // The hub's once-only rules: each kind counts and shows its popup the first time only.
    if (deer)
        hub->deerFailTrigger();
    else
        hub->rocksFailTrigger();
    GameObject::Destroy(&other);
}

} // namespace rw
