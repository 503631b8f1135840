#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// How wide a line of text is, and how far apart lines are, at a font size in pixels: the font's own
// measures (the window's text back end) or any stand-in for them.
struct TextMetrics {
    std::function<float(std::string_view line, int pixels)> width;
    std::function<float(int pixels)> lineHeight;
};

// A text broken into lines at the size it is written at.
struct TextFit {
    std::vector<std::string> lines;
    int pixels = 0;
    // Whether every line is within the width and all of them within the height.
    bool fits = false;
};

// Fits a text into a box `width` by `height` pixels. Line breaks in the text always break; words wrap
// to the next line where the box's width ends. When the wrapped lines are taller than the box, or a
// word alone is wider than it, the font shrinks a pixel at a time, down to `minimumShare` of
// `pixels`; at that smallest size a word too long for a line is cut between its characters. A width
// of 0 or less keeps every line whole at the asked size (a text with no box to fit).
TextFit FitText(std::string_view text, float width, float height, int pixels, const TextMetrics& metrics,
                float minimumShare = 0.6f);

} // namespace rw
