/*
 * Loads the online car list on first request and then hands out the same instance, which survives
 * scene changes.
 */
#include "Scripts/Flow/OnlineVehicleList.h"

#include "Platform/Debug.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Resources.h"

namespace rw {

static const auto onlineVehicleListRegistration =
    Reflect<OnlineVehicleList>("OnlineVehicleList").Field("vehicles", &OnlineVehicleList::vehicles);

OnlineVehicleList* OnlineVehicleList::Load() {
    if (loaded_) return loaded_;
    GameObject* asset = Resources::Instantiate("OnlineVehicleList");
    OnlineVehicleList* list = asset ? asset->GetComponent<OnlineVehicleList>() : nullptr;
    if (!list) {
        if (asset) {
            Debug::LogError("The resource 'OnlineVehicleList' has no OnlineVehicleList");
            GameObject::Destroy(asset);
        }
        // A failure is not remembered, so the next call tries the resource again.
        return nullptr;
    }
    GameObject::DontDestroyOnLoad(asset);
    // A name without a template is only logged. It stays in the list, so callers can still receive
    // it.
    for (const std::string& name : list->vehicles)
        if (!Engine::Current().resources().Exists(name))
            Debug::LogError("The online vehicle list names '" + name + "', which is no template");
    loaded_ = list;
    return list;
}

void OnlineVehicleList::OnDestroy() {
    // Once the kept list is destroyed, the next Load creates a new one.
    if (loaded_ == this) loaded_ = nullptr;
}

} // namespace rw
