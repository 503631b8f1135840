#pragma once

#include "Platform/Backends/UiQuad.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace rw {

// Pictures for the user interface's sprites, drawn by code, each made the first time it is asked for:
//  - white icons on a dark rounded tile for the dashboard ("ui/lights", "ui/indicator_left",
//    "ui/hazard", "ui/seat_belt", "ui/drift", "ui/sport") and the ring they glow with ("ui/glow");
//  - the driving controls: "ui/pedal_gas", "ui/pedal_brake", "ui/steer_left", "ui/steer_right";
//  - rounded white plates for panels to tint: "ui/banner", "ui/card", "ui/button", "ui/gauge",
//    "ui/bar", "ui/gear_box", "ui/badge"; and "ui/star";
//  - the rule signs in their colours: "ui/sign_stop", "ui/sign_indicator_left", "ui/sign_seat_belt",
//    "ui/sign_traffic_light", "ui/sign_crosswalk", "ui/sign_police", "ui/sign_railway",
//    "ui/sign_rocks", "ui/sign_deer", "ui/sign_road_works", "ui/sign_slow", "ui/sign_headlights";
//  - the loading screen's pictures: "Loading/Level<n>", the view of the lesson's road rendered into
//    `pictures`/Level<n>.png (tools/loading-pictures.sh); where that file is missing or cannot be
//    read, an error line names it and the lesson's road and its sign are drawn instead; and
//    "Loading/City";
//  - the garage's prints, stickers, rims, engine upgrades and spoilers ("prints/3", "wheels/7", ...)
//    and its colour panels' "ui/hue", "ui/ring" and "ui/transparency" (PaintGaragePicture);
//  - a texture made in code (Texture2D) by its name, whole, its pixels copied again whenever it is
//    applied anew;
// any other name is a dim backdrop.
// The quads tint them with the Image's colour. An empty sprite name is a plain rectangle (nullptr).
class UiSprites {
public:
    // `pictures` is the folder of the rendered pictures.
    explicit UiSprites(std::filesystem::path pictures) : pictures_(std::move(pictures)) {}

    std::shared_ptr<const UiImage> Get(const std::string& sprite);

private:
    std::shared_ptr<UiImage> Make(const std::string& sprite) const;
    // The rendered picture of a lesson's loading screen, or nullptr for another sprite or when it cannot
    // be read (with an error line naming the file).
    std::shared_ptr<UiImage> RenderedPicture(const std::string& sprite) const;

    std::filesystem::path pictures_;
    std::map<std::string, std::shared_ptr<const UiImage>> made_;
    // Copies of the textures made in code, by name, with the version copied.
    struct Copy {
        std::shared_ptr<UiImage> image;
        std::uint64_t version = 0;
    };
    std::map<std::string, Copy, std::less<>> copies_;
};

} // namespace rw
