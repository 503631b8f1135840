#pragma once

#include "Platform/Math.h"
#include "Platform/UI/UiRect.h"

#include <string>
#include <vector>

namespace rw {

class Graphic;
class Selectable;

// One thing the user interface draws this frame, in window pixels from the lower left corner.
struct UiDrawItem {
    enum class Kind { Image, RawImage, Text };
    Kind kind = Kind::Image;
    Rect rect;
    // The width of a partly filled image when full (the rectangle is its filled part).
    float fullWidth = 0;
    Color color;
    // The sprite of an Image, the texture of a RawImage; empty for a plain rectangle and for texts.
    std::string picture;
    // Texts: what to write, at how many pixels (the font size times the canvas scale) and where.
    std::string text;
    float fontPixels = 0;
    int alignment = 0; // a TextAnchor
    // What draws it; none for the dimmed screen under a popup (ModalLayer).
    const Graphic* graphic = nullptr;
};

// The user interface as the window shows it: every active canvas in sorting order (later ones on
// top), and inside a canvas its objects parents first, siblings in order. An object without a
// UiRect takes its parent's rectangle. Images draw as tinted rectangles (a partly filled one cut
// from the left), texts as a rectangle the back end writes the text into; invisible things (no
// colour, an empty text, a raw image without a texture) are left out. A shown popup (ModalLayer) is
// taken out of its place and drawn after every canvas, over a dimmed screen.
class UiDrawList {
public:
    // Everything to draw in a window of `screenSize` pixels, bottom first.
    static std::vector<UiDrawItem> Build(Vector2 screenSize);

    // The control a touch at `point` works: the top-most graphic under it that takes touches (drawn
    // or invisible) stops the touch, and its nearest control (a Button, Slider, Toggle, HoldButton,
    // InputField or DragPad, on it or a parent) gets it if that control is interactable. nullptr when
    // nothing, or something that is no working control, is hit (a popup's dimmed screen among them).
    static Selectable* HitTest(Vector2 screenSize, Vector2 point);

    // The rectangle of any object in a canvas, as the draw list lays it out.
    static Rect RectOf(const GameObject& object, Vector2 screenSize);
};

} // namespace rw
