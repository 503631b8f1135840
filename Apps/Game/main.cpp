// The Roadwise game: in a window, or headless with --headless.

#include "Apps/Game/AnalyticsCommand.h"
#include "Apps/Game/FrameLoop.h"
#include "Apps/Game/HeadlessGame.h"
#include "Apps/Game/Options.h"
#include "Apps/Game/PrefsCommand.h"
#include "Apps/Game/WindowLoader.h"
#include "Platform/Engine.h"
#include "Platform/PrefsDatabase.h"
#include "Platform/ProgramVersion.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace rw {

std::filesystem::path ChoosePrefsFile(const std::optional<std::filesystem::path>& prefs,
                                      const std::optional<std::filesystem::path>& dataDir) {
    if (prefs) return *prefs;
    if (dataDir) return PrefsDatabase::FileInDataDir(*dataDir);
    return PrefsDatabase::DefaultFile();
}

} // namespace rw

namespace {

constexpr const char* help = R"(usage: roadwise [options]
       roadwise prefs dump [--prefs FILE | --data-dir DIR]
       roadwise prefs set KEY VALUE --type int|float|string [--prefs FILE | --data-dir DIR]
       roadwise analytics dump [--prefs FILE | --data-dir DIR]

Plays Roadwise in a window. With --headless the game runs without a window at a fixed frame
length as fast as it can, and SIGINT or SIGTERM end it after the frame as if its time were up.
Either way it prints one JSON object per line: scene changes, log lines, errors, script prints and
a summary (with a window, the renderer's draw calls, triangles and milliseconds per frame too).

options:
  --headless           run without a window
  --frame-dt SECONDS   length of one frame, 0.0001 to 1 (default 1/60)
  --seconds SECONDS    stop after this much frame time (default 60 headless; a window stays open
                       until it is closed)
  --screenshot FILE    with a window: write what it shows to the PNG file FILE, then stop
  --at SECONDS         when to take the screenshot (default 0: after the first frame)
  --at checkpoint      take it once the player's car has passed the level's first checkpoint gate
                       and the gate has hidden itself (needs --autopilot; status 2 when no gate is
                       passed within --seconds, default 120)
  --view NAME          with a window: draw the scene from the camera of the object NAME alone, with
                       no user interface (a lesson's "LoadingView" is the view of its loading picture)
  --window-size WxH    the window's size in pixels, 64x64 to 8192x8192 (default 1280x720), e.g.
                       2400x1080 to see a phone's screen (headless: the screen a script's layout
                       action lays the user interface out on)
  --notch PIXELS       a phone's notch PIXELS wide (0 to 400) at the screen's left edge, as a phone
                       reports it: the screens keep their controls and texts clear of it
  --until-scene NAME   stop once the scene NAME is active
  --until-room-cars N  online: stop once the player's room holds N networked cars, 1 to 64 (the
                       player stays in the room a second longer, so that the others see this car)
  --scene NAME         open the scene NAME of the build order instead of the first scene (for
                       developers)
  --data-dir DIR       folder for everything the game saves (the store is DIR/prefs.db, the log
                       of gameplay events DIR/analytics.db)
  --prefs FILE         the saved-state file alone (default: $ROADWISE_PREFS, else
                       $XDG_DATA_HOME/roadwise/prefs.db, else ~/.local/share/roadwise/prefs.db)
  --script FILE        play timed actions, one JSON object per line:
                       {"at": 2.5, "scene": "Menu", "do": "call", "object": "Canvas/Garage",
                        "component": "CarSelection", "op": "NextCar", "args": []}
                       "do" is call, set (field, value), activate (value), print (field) or
                       layout (prints every shown control and text with its place on the screen)
  --autopilot STYLE    the scripted driver drives every level with a route: good (keeps every
                       rule) or reckless (full speed, no indicators, no stops)
  --memory             each scene line and the summary tell the memory the game holds, in KiB:
                       "memory": {"heapKiB": the allocator's blocks in use, "residentKiB": the
                       resident size}
  --content DIR        scenes and templates (default: $ROADWISE_CONTENT, else the content installed
                       beside the program (../share/roadwise/Content), else the source tree's)
  --audio-out FILE     write everything the game's sound mixes to the WAV file FILE (16-bit stereo,
                       44.1 kHz): headless, one frame's length of sound after each frame, in game time;
                       with a window, as the sound card plays it
  --help               show this text
  --version            print the version

exit status: 0 on success, 2 when the command line, a content file or the script cannot be used
(a script's bad lines are reported and skipped, and the run ends with 2), when no window can be
opened (no display), or when another game plays on the same store (one game at a time: a game
holds a lock on the file beside the store, prefs.db.lock, while it runs); prefs exits 1 when it
cannot read the store (dump) or save to it (set), or when a game holds the store (set); analytics
dump exits 1 when the event log cannot be read. A store that cannot be saved to (a full disk, a
folder that cannot be written to) is still read: the game plays with it, says once that changes
will not be saved, and keeps its gameplay events in memory.

gameplay events are kept in the event log and, when $ROADWISE_ANALYTICS_URL or the stored
"Analytics.UploadAddress" names an http://host:port/path, sent there as JSON; the settings panel
switches their collection off.

online free ride meets other players on the room server $ROADWISE_SERVER (host:port), else the
"server" of $XDG_CONFIG_HOME/roadwise/network.json ({"server": "host:port"}), else 127.0.0.1:7780;
when none is configured and none answers there, the game starts a room server of its own for the
session (see roomserver --help).
)";

// The shortest frame the game steps: 10,000 frames for each second of game time.
constexpr float ShortestFrame = 0.0001f;

int Fail(const std::string& problem) {
    std::fprintf(stderr, "roadwise: %s (see roadwise --help)\n", problem.c_str());
    return 2;
}

// "2400x1080": a width and a height within what a window can be.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto number = [](const std::string& digits, int& out) {
        if (digits.empty() || digits.size() > 4 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoi(digits);
        return out >= 64 && out <= 8192;
    };
    return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

bool ParseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out) && out >= 0;
}

} // namespace

int main(int argc, char** argv) {
    if (rw::PrintedVersion(argc, argv, "roadwise")) return 0;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "prefs") return rw::RunPrefsCommand({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "analytics")
        return rw::RunAnalyticsCommand({args.begin() + 1, args.end()});

    rw::GameOptions options;
    options.contentDir = rw::Engine::DefaultContentDir();
    std::optional<std::filesystem::path> prefs, dataDir;
    bool atGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesValue = a == "--frame-dt" || a == "--seconds" || a == "--until-scene" ||
                                a == "--until-room-cars" || a == "--scene" || a == "--data-dir" ||
                                a == "--prefs" || a == "--script" || a == "--content" || a == "--autopilot" ||
                                a == "--screenshot" || a == "--at" || a == "--window-size" || a == "--view" ||
                                a == "--audio-out" || a == "--notch";
        if (takesValue && i + 1 >= args.size()) return Fail(a + " needs a value");
        const std::string value = takesValue ? args[++i] : std::string();
        double number = 0;
        if (a == "--help" || a == "-h") {
            std::fputs(help, stdout);
            return 0;
        } else if (a == "--headless") {
            options.headless = true;
        } else if (a == "--memory") {
            options.memory = true;
        } else if (a == "--frame-dt") {
            // Checked as the float the engine steps with: 1e-300 is a double above 0 but a float of 0.
            if (!ParseSeconds(value, number) || number > 1 || static_cast<float>(number) < ShortestFrame)
                return Fail("--frame-dt takes seconds from 0.0001 to 1");
            options.frameSeconds = static_cast<float>(number);
        } else if (a == "--seconds") {
            if (!ParseSeconds(value, number)) return Fail("--seconds takes a number of seconds");
            options.seconds = number;
            options.secondsGiven = true;
        } else if (a == "--until-scene") {
            options.untilScene = value;
        } else if (a == "--until-room-cars") {
            int cars = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), cars);
            if (ec != std::errc{} || end != value.data() + value.size() || cars < 1 || cars > 64)
                return Fail("--until-room-cars takes a number of cars from 1 to 64");
            options.untilRoomCars = cars;
        } else if (a == "--scene") {
            options.startScene = value;
        } else if (a == "--data-dir") {
            dataDir = value;
        } else if (a == "--prefs") {
            prefs = value;
        } else if (a == "--script") {
            options.script = value;
        } else if (a == "--autopilot") {
            if (value != "good" && value != "reckless") return Fail("--autopilot takes good or reckless");
            options.autopilot = value;
        } else if (a == "--screenshot") {
            options.screenshot = value;
        } else if (a == "--at") {
            atGiven = true;
            options.screenshotAtCheckpoint = value == "checkpoint";
            if (!options.screenshotAtCheckpoint && !ParseSeconds(value, number))
                return Fail("--at takes a number of seconds or checkpoint");
            options.screenshotAt = options.screenshotAtCheckpoint ? 0 : number;
        } else if (a == "--view") {
            options.view = value;
        } else if (a == "--window-size") {
            if (!ParseWindowSize(value, options.windowWidth, options.windowHeight))
                return Fail("--window-size takes WIDTHxHEIGHT in pixels, each 64 to 8192");
        } else if (a == "--notch") {
            const auto [end, ec] =
                std::from_chars(value.data(), value.data() + value.size(), options.notchPixels);
            if (ec != std::errc{} || end != value.data() + value.size() || options.notchPixels < 0 ||
                options.notchPixels > 400)
                return Fail("--notch takes a width in pixels from 0 to 400");
        } else if (a == "--content") {
            options.contentDir = value;
        } else if (a == "--audio-out") {
            options.audioOut = value;
        } else {
            return Fail("unknown option " + a);
        }
    }
    options.prefsFile = rw::ChoosePrefsFile(prefs, dataDir);
    if (options.headless && options.screenshot)
        return Fail("--screenshot needs a window (leave out --headless)");
    if (options.headless && options.view) return Fail("--view needs a window (leave out --headless)");
    if (atGiven && !options.screenshot) return Fail("--at needs --screenshot FILE");
    if (options.screenshotAtCheckpoint && !options.autopilot)
        return Fail("--at checkpoint needs --autopilot: the scripted driver takes the car to the gate");
    if (options.headless) return rw::PlayToTheEnd(std::make_unique<rw::HeadlessGame>(std::move(options)));
    return rw::RunWindowGame(std::move(options));
}
