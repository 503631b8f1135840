// Rough pictures of models for checking them by eye: flat-shaded, orthographic, drawn in software.
#pragma once

#include "Content/Modeller/Model.h"

#include <vector>

namespace rw::modeller {

struct View {
    float yawDegrees = 35;    // turned about y: 0 looks at the front (+z) face
    float pitchDegrees = 20;  // looking down
    float pixelsPerMetre = 0; // 0: the model fills the picture
};

// The model as the game shows it (its x axis to the viewer's left when looking at the front),
// with `wheel` drawn at every empty node named Wheel_*, turned round on the left side.
RgbaImage Preview(const Model& model, const Model* wheel, int width, int height, const View& view);

// Pictures of equal size side by side, `columns` to a row.
RgbaImage ContactSheet(const std::vector<RgbaImage>& tiles, int columns);

} // namespace rw::modeller
