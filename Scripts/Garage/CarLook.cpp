#include "Scripts/Garage/CarLook.h"

#include "Platform/Json.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Garage/CarCustomization.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace rw {

namespace {
// Part numbers beyond this are no part of any car.
constexpr int MostParts = 999;

// Paint travels as three channels without alpha; FromText insists on exactly three here and on
// four for Rgba.
Json Rgb(Vector3 c) {
    return Json::array({c.x, c.y, c.z});
}
Json Rgba(Color c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

// Readers of one entry of a look; each throws std::invalid_argument naming what is wrong.
float Number(const Json& j, const std::string& what) {
    if (!j.is_number()) throw std::invalid_argument(what + " is not a number");
    const float v = j.get<float>();
    // Checked after the narrowing, because a number that fits a double can still overflow a float.
    if (!std::isfinite(v)) throw std::invalid_argument(what + " is not a finite number");
    return v;
}
// Accepts -1 to 999, where -1 stands for no sticker or no spoiler. A fraction such as 2.5 is
// refused rather than rounded. The range is not tied to one car's part lists.
int PartNumber(const Json& j, const std::string& what) {
    if (!j.is_number_integer()) throw std::invalid_argument(what + " is not a whole number");
    const auto v = j.get<long long>();
    if (v < -1 || v > MostParts) throw std::invalid_argument(what + " is out of range");
    return static_cast<int>(v);
}
std::vector<float> Channels(const Json& j, std::size_t count, const std::string& what) {
    if (!j.is_array() || j.size() != count)
        throw std::invalid_argument(what + " is not " + std::to_string(count) + " numbers");
    std::vector<float> out;
    // A channel outside 0 to 1 is pulled in rather than refused: 1.4 becomes 1. Number runs first,
    // so the clamp only sees finite values.
    for (const Json& c : j) out.push_back(std::clamp(Number(c, what), 0.0f, 1.0f));
    return out;
}
Color ColorOf(const Json& j, const std::string& what) {
    const auto c = Channels(j, 4, what);
    return {c[0], c[1], c[2], c[3]};
}
} // namespace

CarLook CarLook::Saved(int carId) {
    CarLook look;
    if (const auto paint = SavedState::CarColor(carId); paint.Has()) {
        const Color c = paint.Get();
        look.paint = Vector3{c.r, c.g, c.b};
    }
    if (const auto windows = SavedState::CarWindowsColor(carId); windows.Has()) look.windows = windows.Get();
    if (const auto print = SavedState::CarPrintsCurrent(carId); print.Has()) look.print = print.Get();
    if (const auto sticker = SavedState::CarStickersCurrent(carId); sticker.Has()) {
        look.sticker = std::max(-1, sticker.Get());
        if (const auto tint = SavedState::CarStickersColor(carId); tint.Has()) look.stickerTint = tint.Get();
    }
    look.wheels = SavedState::CarWheelsCurrent(carId).Get();
    if (const auto tint = SavedState::CarWheelsColor(carId); tint.Has()) look.wheelTint = tint.Get();
    // The saved upgrade counts from 0; the applier's steps from 1.
    if (const auto engine = SavedState::CarEngine(carId); engine.Has()) look.engine = engine.Get() + 1;
    if (const auto front = SavedState::CarSuspensionFront(carId); front.Has())
        look.suspensionFront = front.Get();
    if (const auto rear = SavedState::CarSuspensionRear(carId); rear.Has()) look.suspensionRear = rear.Get();
    if (const auto spoiler = SavedState::CarSpoiler(carId); spoiler.Has())
        look.spoiler = std::max(-1, spoiler.Get());
    return look;
}

// Members with a plain default are written even when unchanged; the four optional ones appear only
// when set, which is how the receiver knows to leave those parts alone.
std::string CarLook::ToText() const {
    Json j = {{"sticker", sticker},
              {"stickerTint", Rgba(stickerTint)},
              {"wheels", wheels},
              {"engine", engine},
              {"suspension", Json::array({suspensionFront, suspensionRear})},
              {"spoiler", spoiler}};
    if (paint) j["paint"] = Rgb(*paint);
    if (windows) j["windows"] = Rgba(*windows);
    if (print) j["print"] = *print;
    if (wheelTint) j["wheelTint"] = Rgba(*wheelTint);
    return j.dump();
}

std::optional<CarLook> CarLook::FromText(std::string_view text, std::string& error) {
    // With exceptions switched off, malformed text comes back as a discarded value, which is
    // tested before anything is read from it.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "a car look is not a JSON object";
        return std::nullopt;
    }
    // These are the names ToText writes. A new entry has to be added here too, or FromText rejects
    // every look that carries it.
    static const char* const known[] = {"paint",  "windows",   "print",  "sticker",    "stickerTint",
                                        "wheels", "wheelTint", "engine", "suspension", "spoiler"};
    try {
        for (const auto& [name, value] : j.items())
            if (std::find(std::begin(known), std::end(known), name) == std::end(known))
                throw std::invalid_argument("'" + name + "' is no part of a car look");
        CarLook look;
        // Each entry is looked for before it is read, since indexing a const JSON object needs the
        // key to exist. A missing entry keeps its member default, so "{}" gives a plain look with
        // wheel set 0.
        if (j.contains("paint")) {
            const auto c = Channels(j["paint"], 3, "the paint");
            look.paint = Vector3{c[0], c[1], c[2]};
        }
        if (j.contains("windows")) look.windows = ColorOf(j["windows"], "the windows' colour");
        if (j.contains("print")) look.print = PartNumber(j["print"], "the print");
        if (j.contains("sticker")) look.sticker = PartNumber(j["sticker"], "the sticker");
        if (j.contains("stickerTint")) look.stickerTint = ColorOf(j["stickerTint"], "the sticker tint");
        if (j.contains("wheels")) look.wheels = PartNumber(j["wheels"], "the wheel set");
        if (j.contains("wheelTint")) look.wheelTint = ColorOf(j["wheelTint"], "the wheel colour");
        if (j.contains("engine")) look.engine = PartNumber(j["engine"], "the engine upgrade");
        if (j.contains("suspension")) {
            const Json& s = j["suspension"];
            if (!s.is_array() || s.size() != 2)
                throw std::invalid_argument("the suspension is not two numbers");
            look.suspensionFront = Number(s[0], "the front suspension");
            look.suspensionRear = Number(s[1], "the rear suspension");
        }
        if (j.contains("spoiler")) look.spoiler = PartNumber(j["spoiler"], "the spoiler");
        return look;
    } catch (const std::invalid_argument& e) {
        error = std::string("a car look: ") + e.what();
        return std::nullopt;
    }
}

// Colours with alpha are split into a vector and a separate float to fit the Multi steps.
// Stickers, wheels, engine, suspension and spoiler are applied even at their defaults, so the
// applier also receives -1 for no sticker or spoiler and 0 for no engine upgrade.
void CarLook::DressWith(CarCustomization& applier) const {
    if (paint) applier.ChangeCarColorMulti(*paint);
    if (windows) applier.ChangeWindowsColorMulti({windows->r, windows->g, windows->b}, windows->a);
    if (print) applier.ChangePrintsColorMulti(*print);
    applier.ChangeStickersColorMulti(sticker, {stickerTint.r, stickerTint.g, stickerTint.b}, stickerTint.a);
    applier.ChangeWheelsMulti(wheels);
    if (wheelTint) applier.ChangeWheelColorsMulti({wheelTint->r, wheelTint->g, wheelTint->b}, wheelTint->a);
    applier.AddEnginePowerMulti(engine);
    applier.AddSuspensionMulti(suspensionFront, suspensionRear);
    applier.AddSpoilersMulti(spoiler);
}

} // namespace rw
