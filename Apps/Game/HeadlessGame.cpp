#include "Apps/Game/HeadlessGame.h"

#include "Apps/Game/OnlineService.h"
#include "Platform/Analytics/AnalyticsService.h"
#include "Platform/Audio/SoundStage.h"
#include "Platform/Audio/WavRecorder.h"
#include "Platform/ContentError.h"
#include "Platform/Debug.h"
#include "Platform/Driving/DrivingRoute.h"
#include "Platform/Driving/ScriptedDriver.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Networking/NetworkBackend.h"
#include "Platform/Networking/NetworkService.h"
#include "Platform/Networking/NetworkView.h"
#include "Platform/PrefsDatabase.h"
#include "Platform/PrefsLock.h"
#include "Platform/PrefsStore.h"
#include "Platform/Rendering/Material.h"
#include "Platform/SceneManager.h"
#include "Platform/ScriptPlayer.h"
#include "Platform/Time.h"
#include "Platform/UI/Canvas.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Garage/CarCustomization.h"
#include "Scripts/Rules/RuleBook.h"
#include "Scripts/Rules/Warnings.h"
#include "Scripts/Settings/SettingsChoices.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace rw {

double HeadlessGame::Now() const {
    return std::round(Time::unscaledTime() * 10000.0) / 10000.0;
}

void HeadlessGame::Emit(const Line& event) const {
    Line line;
    if (!event.contains("t")) line["t"] = Now();
    for (const auto& [key, value] : event.items()) line[key] = value;
    std::fputs(line.dump(-1, ' ', false, Line::error_handler_t::replace).c_str(), stdout);
    std::fputc('\n', stdout);
    // Each line as it happens, for a script that follows the run (a pipe would hold them back).
    std::fflush(stdout);
}

void HeadlessGame::Emit(const Json& event) const {
    Line line = {{"event", event.value("event", "")}};
    for (const auto& [key, value] : event.items()) line[key] = value;
    Emit(line);
}

namespace {
std::atomic<bool> stopRequested{false};

// Another game holds the store (PrefsLock).
class StoreInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void RequestStop(int) {
    stopRequested = true;
}

// A headless run asked to stop (SIGINT, SIGTERM) ends after its frame as if its time were up: the
// summary is written, the player leaves the room and the store is closed. Once the run is over a
// signal stops the process at once. (A window leaves these signals to its own back end.)
void CatchStopSignals(bool headless, bool catchThem) {
    if (!headless) return;
    if (catchThem) stopRequested = false;
    std::signal(SIGINT, catchThem ? RequestStop : SIG_DFL);
    std::signal(SIGTERM, catchThem ? RequestStop : SIG_DFL);
}

// The networked cars in the player's room (the player's own among them), or nullopt outside a room.
std::optional<int> CarsInRoom() {
    if (NetworkService::State() != ClientState::Joined) return std::nullopt;
    int cars = 0;
    for (const NetworkView* view : GameObject::FindObjectsOfType<NetworkView>())
        if (view->gameObject().GetComponent<VehicleController>()) ++cars;
    return cars;
}

// The paint each networked car wears here, the player's own first: {"mine", "paint": [r, g, b]}.
Json RoomPaints() {
    Json paints = Json::array();
    for (const NetworkView* view : GameObject::FindObjectsOfType<NetworkView>()) {
        const auto* applier = view->gameObject().GetComponent<CarCustomization>();
        const Material* paint = applier ? applier->PaintMaterial() : nullptr;
        if (!paint || !view->gameObject().GetComponent<VehicleController>()) continue;
        const Color c = paint->color();
        auto shown = [](float v) { return std::round(static_cast<double>(v) * 1000) / 1000; };
        Json car = {{"mine", view->IsMine()}, {"paint", {shown(c.r), shown(c.g), shown(c.b)}}};
        if (view->IsMine())
            paints.insert(paints.begin(), std::move(car));
        else
            paints.push_back(std::move(car));
    }
    return paints;
}

// After a run that ended on meeting others in a room, the player stays there a second of the wall
// clock longer, so that the others see this car before it goes; what arrives meanwhile is not the run's.
void StayInRoom() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until) {
        if (NetworkBackend* backend = NetworkService::Backend()) backend->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The memory the process holds, in KiB: the allocator's blocks in use (in every arena, and those mapped
// on their own) and the resident size.
HeadlessGame::Line MemoryHeld() {
    const struct mallinfo2 heap = mallinfo2();
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return {{"heapKiB", (heap.uordblks + heap.hblkhd) / 1024},
            {"residentKiB", resident * sysconf(_SC_PAGESIZE) / 1024}};
}
} // namespace

namespace {

// A mode's scene opened by --scene plays that mode, as the menu's button would have stored it: a store
// left in another mode (a new one is in the lessons) would otherwise show the scene without a car
// that drives.
void PlayTheModeOf(const std::string& scene) {
    const auto played = GameplayType::PlayedIn(scene);
    const int stored = SavedState::GameplayType.Get();
    if (!played || played->mode == stored) return;
    SavedState::GameplayType.Set(played->mode);
    Debug::LogWarning("--scene " + scene + " plays " + std::string(played->name) + ": \"GameplayType\" " +
                      std::to_string(stored) + " is now " + std::to_string(played->mode));
}

} // namespace

HeadlessGame::Line HeadlessGame::Summary(Engine& engine) const {
    Line summary = {{"event", "summary"},
                    {"scene", engine.scenes().activeScene()},
                    {"t", Now()},
                    {"frames", Time::frameCount()}};
    if (const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle) {
        const Vector3 p = car->transform().position();
        auto cm = [](double v) { return std::round(v * 100) / 100; };
        summary["vehicle"] = {{"position", {cm(p.x), cm(p.y), cm(p.z)}},
                              {"speed", cm(car->speed())},
                              {"distance", cm(distance_)}};
    }
    if (Warnings::instance) summary["warningsNbr"] = Warnings::instance->warningsNbr;
    if (const auto cars = CarsInRoom())
        summary["room"] = {
            {"name", NetworkService::CurrentRoomName()}, {"cars", *cars}, {"paints", RoomPaints()}};
    if (options_.memory) summary["memory"] = MemoryHeld();
    return summary;
}

void HeadlessGame::AttachAutopilot() const {
    if (!options_.autopilot) return;
    DrivingRoute* route = GameObject::FindObjectOfType<DrivingRoute>();
    if (!route) return;
    auto& driver = GameObject::Create("Autopilot").AddComponent<ScriptedDriver>();
    driver.route = route;
    driver.style = *options_.autopilot == "reckless" ? DrivingStyle::Reckless : DrivingStyle::Good;
}

void HeadlessGame::MeasureDistance() {
    const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    if (!car) return;
    const Vector3 p = car->transform().position();
    if (car == measuredVehicle_) distance_ += Vector3::Distance(p, lastPosition_);
    measuredVehicle_ = car;
    lastPosition_ = p;
}

struct HeadlessGame::Session {
    std::unique_ptr<ScriptPlayer> script;
    std::unique_ptr<PrefsLock> hold;
    std::unique_ptr<PrefsDatabase> prefs;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<OnlineService> online;
    std::unique_ptr<RuleBook> rules;
    std::unique_ptr<RuleBook::InUse> rulesInUse;
    std::unique_ptr<Engine> engine;
    bool reachedTarget = false;
    bool metInRoom = false;
    // Whether the room held the cars the run waits for at the end of the last frame.
    bool roomHeld = false;
};

HeadlessGame::HeadlessGame(GameOptions options, Hooks hooks)
    : hooks_(std::move(hooks)), options_(std::move(options)) {}

HeadlessGame::~HeadlessGame() = default;

void HeadlessGame::Fail(const std::string& message) {
    Emit(Line{{"event", "error"}, {"message", message}});
    std::fprintf(stderr, "roadwise: %s\n", message.c_str());
    exitCode_ = 2;
    failed_ = true;
}

bool HeadlessGame::Start() {
    logSink_ = Debug::AddSink([this](const LogEntry& entry) {
        Emit(Line{{"event", "log"}, {"level", ToString(entry.level)}, {"message", entry.message}});
    });
    CatchStopSignals(options_.headless, true);
    session_ = std::make_unique<Session>();
    Session& s = *session_;
    try {
        // The script first: one that cannot be read stops the game before anything is saved.
        if (options_.script)
            s.script = std::make_unique<ScriptPlayer>(
                *options_.script, [this](Json e) { Emit(e); },
                Vector2{static_cast<float>(options_.windowWidth), static_cast<float>(options_.windowHeight)});
        // So is a recording that cannot be written.
        std::unique_ptr<WavRecorder> recording;
        if (options_.audioOut) {
            std::string error;
            recording = WavRecorder::Open(*options_.audioOut, error);
            if (!recording) throw ContentError("--audio-out " + error);
        }
        // One game at a time on a store: each keeps its values in memory and writes its changes back.
        s.hold = std::make_unique<PrefsLock>(options_.prefsFile);
        if (s.hold->heldElsewhere()) throw StoreInUse(s.hold->InUse() + "; one game at a time plays on it");
        s.prefs = std::make_unique<PrefsDatabase>(options_.prefsFile);
        SavedState::Upgrade(*s.prefs);
        PrefsStore::Use(s.prefs.get());
        AnalyticsService::Settings analyticsSettings;
        // The event log lives beside the store. Where the store cannot save (a full disk, a folder that
        // cannot be written to), the log is kept in memory for the run: the store's error says why nothing
        // is saved, once.
        if (s.prefs->durable())
            analyticsSettings.logFile = AnalyticsService::FileInDataDir(options_.prefsFile.parent_path());
        analyticsSettings.uploadAddress = AnalyticsService::ConfiguredUploadAddress();
        s.analytics = std::make_unique<AnalyticsService>(analyticsSettings);
        AnalyticsService::Use(s.analytics.get());
        s.online = OpenOnlineService();
        // Headless runs are the same every time: the events' service is ready before the first frame.
        if (options_.headless) s.analytics->WaitForCheck(std::chrono::seconds(30));
        SettingsChoices::ApplyStoredControl();
        // The screen's edge a phone's notch covers, as a phone's host reports it.
        Canvas::SetSafeInsets({static_cast<float>(options_.notchPixels), 0, 0, 0});
        // The rules the content's lessons judge, read before any scene of it.
        s.rules = std::make_unique<RuleBook>(RuleBook::Read(options_.contentDir / "Rules.json"));
        s.rulesInUse = std::make_unique<RuleBook::InUse>(*s.rules);
        s.engine = std::make_unique<Engine>(options_.contentDir);
        Engine& engine = *s.engine;
        if (options_.startScene && !engine.scenes().Exists(*options_.startScene))
            throw ContentError("--scene " + *options_.startScene + ": no such scene in " +
                               (options_.contentDir / "Scenes" / "BuildOrder.json").string());
        engine.scenes().AddLoadedListener([this, &s](const std::string& scene) {
            Line line{{"event", "scene"}, {"name", scene}};
            if (options_.memory) line["memory"] = MemoryHeld();
            Emit(line);
            distance_ = 0;
            measuredVehicle_ = nullptr;
            AttachAutopilot();
            if (options_.untilScene && scene == *options_.untilScene) s.reachedTarget = true;
        });
        // The game's sound, when someone hears it: the sound card, or the recording in game time.
        if (recording || hooks_.soundOutput) {
            auto& sound = engine.AddSystem<SoundStage>(options_.contentDir / "Sounds");
            if (recording) sound.Record(std::move(recording));
            if (hooks_.soundOutput) sound.PlayOn(hooks_.soundOutput(sound.mixer()));
        }
        if (hooks_.started) hooks_.started(engine);
        if (options_.startScene) PlayTheModeOf(*options_.startScene);
        engine.scenes().LoadScene(options_.startScene.value_or(engine.scenes().firstScene()));
        engine.scenes().FrameEnd();
    } catch (const ContentError& e) {
        Fail(e.what());
        return false;
    } catch (const StoreInUse& e) {
        Fail(e.what());
        return false;
    }
    return true;
}

bool HeadlessGame::Step() {
    Session& s = *session_;
    if (s.reachedTarget || s.metInRoom || stopRequested || Time::unscaledTime() + 1e-9 >= options_.seconds)
        return false;
    try {
        if (hooks_.beforeFrame && !hooks_.beforeFrame()) return false;
        Engine& engine = *s.engine;
        engine.Step(options_.frameSeconds);
        MeasureDistance();
        if (s.script) s.script->Run(Time::unscaledTime(), engine.scenes().activeScene());
        // The cars that came in a frame start, dressed in their owners' looks, in the next: the run ends
        // once the room has held them for a frame.
        if (options_.untilRoomCars) {
            const bool held = CarsInRoom().value_or(0) >= *options_.untilRoomCars;
            s.metInRoom = held && s.roomHeld;
            s.roomHeld = held;
        }
        if (hooks_.afterFrame && !hooks_.afterFrame(engine)) return false;
    } catch (const ContentError& e) {
        Fail(e.what());
        return false;
    }
    return true;
}

int HeadlessGame::Finish() {
    CatchStopSignals(options_.headless, false);
    if (!failed_) {
        Session& s = *session_;
        try {
            Line summary = Summary(*s.engine);
            if (hooks_.summary) hooks_.summary(summary);
            Emit(summary);
            if (s.metInRoom) StayInRoom();
            if (hooks_.stopping) hooks_.stopping(*s.engine);
            PrefsStore::Use(nullptr);
            if (s.script && s.script->badLines() > 0) {
                std::fprintf(stderr, "roadwise: %s: %zu bad line(s) were skipped\n", options_.script->c_str(),
                             s.script->badLines());
                exitCode_ = 2;
            }
        } catch (const ContentError& e) {
            Fail(e.what());
        }
    }
    PrefsStore::Use(nullptr);
    session_.reset();
    Debug::RemoveSink(logSink_);
    std::fflush(stdout);
    return exitCode_;
}

} // namespace rw
