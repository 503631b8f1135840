#pragma once

#include "Platform/Component.h"
#include "Platform/Services.h"

#include <atomic>
#include <memory>
#include <string>

namespace rw {

// The one component that sends gameplay events to the analytics service. It asks the service to
// check its dependencies when it starts; until that check reports the service available, events are
// dropped (their log line is still written). The first one made survives scene changes.
class FireAnalytics : public Component {
public:
    static inline Service<FireAnalytics> instance;

    // The check's status (DependencyStatus; 7, unavailable for another reason, until it reports) and
    // whether the service is ready. Written by the check's completion, which may run on another
    // thread; it outlives the component.
    struct Readiness {
        std::atomic<int> dependencyStatus{7};
        std::atomic<bool> tallyInitialized{false};
    };

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    int dependencyStatus() const { return readiness_->dependencyStatus; }
    bool tallyInitialized() const { return readiness_->tallyInitialized; }

    void LogByName(std::string name);
    void LogCurrentLevel();
    void LogCurrentLevelStart();
    void LogFirstLevelReached();
    void LogSinglePlayer();
    void LogMultiPlayer();
    void LogMegaRamp();
    void LogBreakGameMode();
    void LogParkingGameMode();

    // "Mode" + the stored mode (every "-" as "_") + "_Level" + that mode's finished levels.
    static std::string CurrentLevelEvent();

private:
    void Send(const char* logLine, const std::string& event) const;
    std::shared_ptr<Readiness> readiness_ = std::make_shared<Readiness>();
};

} // namespace rw
