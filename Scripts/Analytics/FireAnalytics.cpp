#include "Scripts/Analytics/FireAnalytics.h"

#include "Platform/Analytics/AnalyticsService.h"
#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Flow/SavedState.h"

#include <algorithm>

namespace rw {

static const auto fireAnalyticsRegistration =
    Reflect<FireAnalytics>("FireAnalytics")
        .Operation("LogByName", &FireAnalytics::LogByName)
        .Operation("LogCurrentLevel", &FireAnalytics::LogCurrentLevel)
        .Operation("LogCurrentLevelStart", &FireAnalytics::LogCurrentLevelStart)
        .Operation("LogFirstLevelReached", &FireAnalytics::LogFirstLevelReached)
        .Operation("LogSinglePlayer", &FireAnalytics::LogSinglePlayer)
        .Operation("LogMultiPlayer", &FireAnalytics::LogMultiPlayer)
        .Operation("LogMegaRamp", &FireAnalytics::LogMegaRamp)
        .Operation("LogBreakGameMode", &FireAnalytics::LogBreakGameMode)
        .Operation("LogParkingGameMode", &FireAnalytics::LogParkingGameMode);

namespace {
constexpr const char* kLevelLine = "Logging Level Event";
constexpr const char* kModeLine = "Logging Single Player Event";
} // namespace

void FireAnalytics::Awake() {
    // Relies on running before OnEnable, which sets `instance`: only a component that finds none
    // registered is kept across scenes.
    if (!instance) GameObject::DontDestroyOnLoad(&gameObject());
}

void FireAnalytics::OnEnable() {
    // The one enabled last takes over, even from a component that was kept.
    instance = this;
}

void FireAnalytics::OnDestroy() {
    // A component that has been replaced must not clear its successor's registration.
    if (instance == this) instance = nullptr;
}

void FireAnalytics::Start() {
    AnalyticsService& service = AnalyticsService::Instance();
    // The completion holds its own share of the readiness instead of `this`, so it can still write
    // there after the component is destroyed.
    service.CheckAndFixDependenciesAsync([readiness = readiness_, &service](DependencyStatus status) {
        readiness->dependencyStatus = static_cast<int>(status);
        if (status == DependencyStatus::Available) {
            Debug::Log("Enabling data collection.");
            service.SetAnalyticsCollectionEnabled(true);
            // Set after collection is enabled, so that Send passes no event on before that.
            readiness->tallyInitialized = true;
        } else {
            Debug::LogError("Could not resolve all Tally dependencies: " + std::string(ToString(status)));
        }
    });
}

void FireAnalytics::Send(const char* logLine, const std::string& event) const {
    Debug::Log(logLine);
    if (tallyInitialized()) AnalyticsService::Instance().LogEvent(event);
}

std::string FireAnalytics::CurrentLevelEvent() {
    const int mode = SavedState::GameplayType.Get();
    std::string text = std::to_string(mode);
    std::replace(text.begin(), text.end(), '-', '_');
    return "Mode" + text + "_Level" + std::to_string(SavedState::ModeLevelFinished(mode).Get());
}

void FireAnalytics::LogByName(std::string name) {
    Send(kLevelLine, name);
}

void FireAnalytics::LogCurrentLevel() {
    const std::string event = CurrentLevelEvent();
    Send(kLevelLine, event);
    Debug::Log(event);
}

void FireAnalytics::LogCurrentLevelStart() {
    const std::string event = "Start_" + CurrentLevelEvent();
    Send(kLevelLine, event);
    Debug::Log(event);
}

void FireAnalytics::LogFirstLevelReached() {
    Send(kLevelLine, "FirstLevelStart");
}

void FireAnalytics::LogSinglePlayer() {
    Send(kModeLine, "SinglePlayer");
}

void FireAnalytics::LogMultiPlayer() {
    Send(kModeLine, "MultiPlayer");
}

void FireAnalytics::LogMegaRamp() {
    Send(kModeLine, "MegaRamp");
}

void FireAnalytics::LogBreakGameMode() {
    Send(kModeLine, "BreakMode");
}

void FireAnalytics::LogParkingGameMode() {
    Send(kModeLine, "ParkingMode");
}

} // namespace rw
