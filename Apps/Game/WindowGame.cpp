#include "Apps/Game/WindowGame.h"

#include "Apps/Game/HeadlessGame.h"
#include "Platform/Backends/AudioDevice.h"
#include "Platform/Backends/GlRenderer.h"
#include "Platform/Backends/PngWriter.h"
#include "Platform/Backends/UiBackend.h"
#include "Platform/Backends/UiQuad.h"
#include "Platform/Backends/Window.h"
#include "Platform/Engine.h"
#include "Platform/EngineSystem.h"
#include "Platform/GameObject.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/QualitySettings.h"
#include "Platform/SceneManager.h"
#include "Platform/Time.h"
#include "Scripts/Flow/CheckpointWithHide.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Settings/SettingsChoices.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

namespace rw {
namespace {

using Clock = std::chrono::steady_clock;

// Puts the renderer on the engine's frame loop, after `beforeDraw`.
class DrawScene final : public EngineSystem {
public:
    // `beforeDraw` says whether the frame is drawn.
    DrawScene(GlRenderer& renderer, std::function<bool()> beforeDraw)
        : renderer_(renderer), beforeDraw_(std::move(beforeDraw)) {}
    void FrameEnd() override {
        if (beforeDraw_()) renderer_.FrameEnd();
    }

private:
    GlRenderer& renderer_;
    std::function<bool()> beforeDraw_;
};

// Makes the camera of the object named `name` (shown, even where the scene keeps it inactive) the
// only one that draws; false when the scene has no camera on an object of that name.
bool DrawFromCameraAlone(const std::string& name) {
    Camera* view = nullptr;
    for (Camera* camera : GameObject::FindObjectsOfType<Camera>(true))
        if (camera->gameObject().name == name) view = camera;
    if (!view) return false;
    view->gameObject().SetActive(true);
    view->SetEnabled(true);
    for (Camera* camera : Camera::allCameras())
        if (camera != view) camera->SetEnabled(false);
    return true;
}

// The graphics quality a developer asks for with $ROADWISE_QUALITY ("Low", "Medium", "High" or 0 to
// 2), which holds over the player's stored choice.
std::optional<int> QualityOverride() {
    if (const char* env = std::getenv("ROADWISE_QUALITY"); env && *env) {
        const std::string wanted = env;
        const auto& names = QualitySettings::names();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == wanted) return static_cast<int>(i);
        if (wanted.size() == 1 && wanted[0] >= '0' && wanted[0] <= '9') return wanted[0] - '0';
        std::fprintf(stderr, "roadwise: ROADWISE_QUALITY=%s is not a quality level (Low, Medium, High)\n",
                     env);
    }
    return std::nullopt;
}

// How long a run that waits for the first checkpoint gives the scripted driver, unless --seconds says.
constexpr double CheckpointWaitSeconds = 120;

// The player's car has passed the level's first checkpoint gate and the gate is out of the view: it
// has hidden itself, as a passed gate does shortly after, unless it is one that stays.
bool PassedFirstCheckpoint() {
    const LevelFinish* level = LevelFinish::instance;
    if (!level || level->checkpointsCollected < 1) return false;
    GameObject* gate = level->Checkpoints.empty() ? nullptr : level->Checkpoints[0];
    const auto* stays = gate ? gate->GetComponent<CheckpointWithHide>() : nullptr;
    return !gate || !gate->activeInHierarchy() || (stays && stays->donthide);
}

} // namespace

struct WindowGame::Shown {
    // Declared in the order they are made; the renderer draws with the interface's sprites.
    std::unique_ptr<Window> window;
    std::unique_ptr<UiBackend> ui;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<HeadlessGame> game;

    bool screenshot = false;
    std::filesystem::path screenshotFile;
    double screenshotAt = 0;
    bool atCheckpoint = false;
    std::optional<std::string> view;
    std::chrono::duration<double> frameLength{0};

    bool screenshotTaken = false, screenshotFailed = false, viewMissing = false;
    // A screenshot run draws the frame it keeps alone: the game steps as it would, without drawing the
    // frames before it in software.
    bool drawn = false;
    // Where the run got to, for the message when no gate was passed.
    std::string lastScene;
    double lastTime = 0;
    double workMs = 0;
    std::int64_t frames = 0;
    Clock::time_point frameStart;
    // The user interface's quads for the frame.
    std::vector<UiQuad> uiQuads;

    // The frame a screenshot keeps: the first at its time, or once the first checkpoint is passed.
    bool Due() const {
        return atCheckpoint ? PassedFirstCheckpoint() : Time::unscaledTime() + 1e-9 >= screenshotAt;
    }
    HeadlessGame::Hooks Hooks();
};

HeadlessGame::Hooks WindowGame::Shown::Hooks() {
    HeadlessGame::Hooks hooks;
    hooks.started = [this](Engine& engine) {
        engine.AddSystem<DrawScene>(*renderer, [this] {
            drawn = !screenshot || Due();
            if (drawn && view && !DrawFromCameraAlone(*view)) viewMissing = true;
            return drawn;
        });
        // The player's stored quality (High when there is none) from the first frame of every scene.
        QualitySettings::SetQualityLevel(2);
        SettingsChoices::ApplyStoredQuality();
        QualitySettings::HoldLevel(QualityOverride());
    };
    hooks.soundOutput = [](Mixer& mixer) { return std::make_unique<AudioDevice>(mixer); };
    hooks.beforeFrame = [this] {
        frameStart = Clock::now();
        return window->PumpEvents();
    };
    hooks.afterFrame = [this](Engine& engine) {
        if (viewMissing) {
            std::fprintf(stderr,
                         "roadwise: --view %s: the scene %s has no camera on an object of that name\n",
                         view->c_str(), engine.scenes().activeScene().c_str());
            return false;
        }
        if (drawn) {
            uiQuads.clear();
            if (!view) ui->Frame(engine, window->drawableWidth(), window->drawableHeight(), uiQuads);
            renderer->DrawUi(uiQuads);
        }
        bool goOn = true;
        lastScene = engine.scenes().activeScene();
        lastTime = Time::unscaledTime();
        // Drawn in a screenshot run, the frame is due (or, due only after the scene was drawn, the
        // next one is).
        if (screenshot && drawn) {
            std::string error;
            if (!WritePng(screenshotFile, renderer->ReadPixels(), &error)) {
                std::fprintf(stderr, "roadwise: %s\n", error.c_str());
                screenshotFailed = true;
            }
            screenshotTaken = true;
            goOn = false;
        }
        if (drawn) window->Present();
        const auto worked = Clock::now() - frameStart;
        workMs += std::chrono::duration<double, std::milli>(worked).count();
        ++frames;
        // Real time: vsync paces the frames where it works; elsewhere the loop waits out the frame.
        // A screenshot run does not wait.
        if (!screenshot && !window->vsync() && worked < frameLength)
            std::this_thread::sleep_for(frameLength - worked);
        return goOn;
    };
    hooks.summary = [this](HeadlessGame::Line& summary) {
        const GlRenderer::Stats& stats = renderer->stats();
        const double frameMs =
            frames > 0 ? std::round(workMs / static_cast<double>(frames) * 100) / 100 : 0.0;
        summary["render"] = {
            {"drawCalls", stats.drawCalls}, {"triangles", stats.triangles}, {"frameMs", frameMs}};
    };
    return hooks;
}

WindowGame::WindowGame(GameOptions options) : options_(std::move(options)) {}

WindowGame::~WindowGame() = default;

bool WindowGame::Start() {
    shown_ = std::make_unique<Shown>();
    Shown& s = *shown_;
    try {
        Window::Settings settings;
        settings.width = options_.windowWidth;
        settings.height = options_.windowHeight;
        s.window = std::make_unique<Window>(settings);
        s.ui = std::make_unique<UiBackend>(options_.contentDir);
        s.renderer = std::make_unique<GlRenderer>(*s.window, s.ui->sprites());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roadwise: %s; run with --headless to play without a window\n", e.what());
        return false;
    }

    GameOptions options = options_;
    s.screenshot = options.screenshot.has_value();
    s.screenshotFile = options.screenshot.value_or("");
    s.screenshotAt = options.screenshotAt;
    s.atCheckpoint = options.screenshotAtCheckpoint;
    s.view = options.view;
    s.frameLength = std::chrono::duration<double>(options.frameSeconds);
    if (s.screenshot && s.atCheckpoint)
        options.seconds = options.secondsGiven ? options.seconds : CheckpointWaitSeconds;
    else if (s.screenshot)
        options.seconds = std::max(options.secondsGiven ? options.seconds : 0.0, options.screenshotAt + 1.0);
    else if (!options.secondsGiven)
        options.seconds = std::numeric_limits<double>::infinity();

    s.window->onEvent = [&s](const WindowEvent& e) {
        s.ui->OnEvent(e, s.window->drawableWidth(), s.window->drawableHeight());
    };
    s.game = std::make_unique<HeadlessGame>(std::move(options), s.Hooks());
    return s.game->Start();
}

bool WindowGame::Step() {
    return shown_->game->Step();
}

int WindowGame::Finish() {
    Shown& s = *shown_;
    // No window: the game never started.
    if (!s.game) return 2;
    const int exitCode = s.game->Finish();
    s.game.reset();
    s.window->onEvent = nullptr;
    s.renderer.reset();
    s.ui.reset();
    s.window.reset();
    if (exitCode == 0 && s.atCheckpoint && !s.screenshotTaken) {
        std::fprintf(stderr, "roadwise: --at checkpoint: the car passed no checkpoint gate of %s in %.1f s\n",
                     s.lastScene.c_str(), s.lastTime);
        return 2;
    }
    if (exitCode == 0 && (s.screenshotFailed || s.viewMissing)) return 2;
    return exitCode;
}

} // namespace rw
