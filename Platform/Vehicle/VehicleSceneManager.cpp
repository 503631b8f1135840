#include "Platform/Vehicle/VehicleSceneManager.h"

#include "Platform/Engine.h"
#include "Platform/Vehicle/FollowCamera.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSettings.h"

#include <algorithm>

namespace rw {
namespace {
// A preset's position is the index kept in VehicleSettings, so reordering changes what a stored
// choice means.
constexpr VehicleBehavior Presets[] = {
    {"Normal", 1.0f, 1.0f, 1.0f, 0.1f, 1.0f},
    {"Sport", 1.2f, 1.2f, 1.1f, 0.05f, 0.8f},
    // A loose rear that lets go under power, more lock to catch it and little stability control.
    {"Drift", 1.05f, 0.6f, 1.4f, 0.1f, 0.25f},
};
} // namespace

VehicleSceneManager& VehicleSceneManager::Instance() {
    Engine& engine = Engine::Current();
    if (auto* manager = engine.GetSystem<VehicleSceneManager>()) return *manager;
    return engine.AddSystem<VehicleSceneManager>();
}

VehicleSceneManager* VehicleSceneManager::Find() {
    // Running() is tested first, so a call with no engine gives nullptr.
    return Engine::Running() ? Engine::Current().GetSystem<VehicleSceneManager>() : nullptr;
}

std::span<const VehicleBehavior> VehicleSceneManager::Behaviors() {
    return Presets;
}

VehicleSceneManager::VehicleSceneManager() {
    // Going through SetBehavior clamps the stored index, which behavior() later uses unchecked.
    SetBehavior(VehicleSettings::behaviorSelectedIndex);
}

void VehicleSceneManager::RegisterPlayerVehicle(VehicleController* vehicle) {
    activePlayerVehicle = vehicle;
    if (!vehicle) return;
    vehicle->automaticGear = VehicleSettings::automaticGear;
    if (activePlayerCamera) activePlayerCamera->SetTarget(vehicle);
}

void VehicleSceneManager::SetBehavior(int index) {
    // Index 7 becomes 2 and -1 becomes 0; the clamped value is also written back to the settings.
    behaviorIndex_ = std::clamp(index, 0, static_cast<int>(std::size(Presets)) - 1);
    VehicleSettings::behaviorSelectedIndex = behaviorIndex_;
}

void VehicleSceneManager::AddCamera(FollowCamera* camera) {
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) cameras_.push_back(camera);
    if (!activePlayerCamera) activePlayerCamera = camera;
}

void VehicleSceneManager::Forget(const FollowCamera* camera) {
    // Erased first, so front() cannot return the camera that is leaving.
    std::erase(cameras_, camera);
    if (activePlayerCamera == camera) activePlayerCamera = cameras_.empty() ? nullptr : cameras_.front();
}

} // namespace rw
