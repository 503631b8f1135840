#pragma once

#include "Platform/Backends/UiQuad.h"
#include "Platform/Math.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace rw {

struct TextMetrics;
struct UiDrawItem;

// Writes the user interface's texts with a TrueType font (DejaVu Sans Bold, shipped in Content/Fonts,
// unless $ROADWISE_FONT names another) into white RGBA8 images, which the quads tint with the text's
// colour. An image is kept while its text is drawn and let go a couple of seconds after it last was,
// so counters that change every frame do not pile up.
class TextRasterizer {
public:
    // The font shipped in the content folder, unless $ROADWISE_FONT names another.
    explicit TextRasterizer(const std::filesystem::path& contentDir);
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // Whether a font could be opened; without one texts are not drawn.
    bool ready() const { return ready_; }

    // The text at `pixels` high fitted into a `box` of pixels (see FitText: wrapped at its width and
    // made smaller if it would not fit; a box of width 0 leaves the lines whole), lines aligned
    // 0 left, 1 centre, 2 right. nullptr for an empty text or without a font.
    std::shared_ptr<const UiImage> Render(const std::string& text, int pixels, Vector2 box, int align);

    // The quad of a text item, placed in its rectangle by its alignment; false if nothing to draw.
    bool QuadFor(const UiDrawItem& item, UiQuad& out);

    // Ends a frame: forgets the images not drawn for a while.
    void EndFrame();

private:
    struct Font;
    Font* FontOf(int pixels);
    TextMetrics Metrics();

    // Text, pixels, box width and height, alignment.
    using Key = std::tuple<std::string, int, int, int, int>;
    struct Entry {
        std::shared_ptr<const UiImage> image;
        std::uint64_t lastUsed = 0;
    };
    std::map<Key, Entry> cache_;
    std::map<int, std::unique_ptr<Font>> fonts_;
    std::string fontPath_;
    std::uint64_t frame_ = 0;
    std::uint64_t nextVersion_ = 1;
    bool ready_ = false;
    bool startedTtf_ = false;
};

} // namespace rw
