#include "Platform/Backends/TextRasterizer.h"

#include "Platform/Debug.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/TextLayout.h"
#include "Platform/UI/UiDrawList.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace rw {
namespace {

constexpr std::uint64_t kKeepFrames = 120;

std::string FindFont(const std::filesystem::path& contentDir) {
    if (const char* chosen = std::getenv("ROADWISE_FONT"); chosen && *chosen) return chosen;
    const std::filesystem::path shipped = contentDir / "Fonts" / "DejaVuSans-Bold.ttf";
    std::error_code ignored;
    return std::filesystem::exists(shipped, ignored) ? shipped.string() : std::string();
}

} // namespace

struct TextRasterizer::Font {
    TTF_Font* font = nullptr;
    ~Font() {
        if (font) TTF_CloseFont(font);
    }
};

TextRasterizer::TextRasterizer(const std::filesystem::path& contentDir) {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            Debug::LogError(std::string("Cannot start the font library: ") + TTF_GetError());
            return;
        }
        startedTtf_ = true;
    }
    fontPath_ = FindFont(contentDir);
    if (fontPath_.empty()) {
        Debug::LogError(
            "No font for the user interface: " + (contentDir / "Fonts" / "DejaVuSans-Bold.ttf").string() +
            " is missing (or set ROADWISE_FONT)");
        return;
    }
    ready_ = FontOf(16) != nullptr;
}

TextRasterizer::~TextRasterizer() {
    // The fonts must be closed before TTF_Quit, and members are destroyed only after this body, so
    // they are cleared by hand.
    cache_.clear();
    fonts_.clear();
    if (startedTtf_) TTF_Quit();
}

TextRasterizer::Font* TextRasterizer::FontOf(int pixels) {
    auto& slot = fonts_[pixels];
    // A size that failed to open keeps its slot with a null font, so the error is logged once per
    // size and the file is not tried again.
    if (!slot) {
        slot = std::make_unique<Font>();
        slot->font = TTF_OpenFont(fontPath_.c_str(), pixels);
        if (!slot->font) Debug::LogError("Cannot open the font " + fontPath_ + ": " + TTF_GetError());
    }
    return slot->font ? slot.get() : nullptr;
}

TextMetrics TextRasterizer::Metrics() {
    // Both functions hold this object's pointer, so they must not outlive it.
    return {[this](std::string_view line, int pixels) {
                Font* font = FontOf(pixels);
                int w = 0, h = 0;
                if (!font || TTF_SizeUTF8(font->font, std::string(line).c_str(), &w, &h) != 0) return 0.0f;
                return static_cast<float>(w);
            },
            [this](int pixels) {
                Font* font = FontOf(pixels);
                return font ? static_cast<float>(TTF_FontLineSkip(font->font)) : static_cast<float>(pixels);
            }};
}

std::shared_ptr<const UiImage> TextRasterizer::Render(const std::string& text, int pixels, Vector2 box,
                                                      int align) {
    if (!ready_ || text.empty()) return nullptr;
    pixels = std::clamp(pixels, 6, 256);
    // The box is cut to whole pixels, and the fitting below reads it back from the key: widths
    // 200.2 and 200.7 share one image fitted to 200.
    const Key key{text, pixels, static_cast<int>(std::max(box.x, 0.0f)),
                  static_cast<int>(std::max(box.y, 0.0f)), align};
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUsed = frame_;
        return it->second.image;
    }
    const TextFit fit = FitText(text, static_cast<float>(std::get<2>(key)),
                                static_cast<float>(std::get<3>(key)), pixels, Metrics());
    std::string lines;
    for (std::size_t i = 0; i < fit.lines.size(); ++i) lines += (i ? "\n" : "") + fit.lines[i];
    Font* font = FontOf(fit.pixels);
    if (!font || lines.empty()) return nullptr;
    // The alignment is a setting of the font, which texts of the same size share, so it is set
    // before each drawing.
    TTF_SetFontWrappedAlign(font->font, align == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                        : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                     : TTF_WRAPPED_ALIGN_LEFT);
    const SDL_Color white{255, 255, 255, 255};
    // Wrapped at the line breaks only: the lines are already fitted.
    SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(font->font, lines.c_str(), white, 0);
    if (!drawn) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) return nullptr;
    auto image = std::make_shared<UiImage>();
    image->width = rgba->w;
    image->height = rgba->h;
    image->version = nextVersion_++;
    image->pixels.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may exceed width * 4, while the image's rows are
    // packed.
    for (int row = 0; row < rgba->h; ++row)
        std::memcpy(image->pixels.data() + static_cast<std::size_t>(row) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(row) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    cache_[key] = {image, frame_};
    return image;
}

bool TextRasterizer::QuadFor(const UiDrawItem& item, UiQuad& out) {
    // For example 5 gives column 2 and row 1: right, middle.
    const int column = item.alignment % 3; // left, centre, right
    const int row = item.alignment / 3;    // upper, middle, lower
    const int pixels = static_cast<int>(std::lround(item.fontPixels));
    auto image = Render(item.text, pixels, {item.rect.width, item.rect.height}, column);
    if (!image) return false;
    const Rect& r = item.rect;
    const float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
    // Rounded to whole pixels so the glyphs stay sharp: a 41 wide image centred in a rectangle at
    // 10, 100 wide, moves from 39.5 to 40.
    out.x = std::round(column == 0 ? r.x : column == 1 ? r.x + (r.width - w) / 2 : r.x + r.width - w);
    out.y = std::round(row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) / 2 : r.y);
    out.w = w;
    out.h = h;
    out.r = item.color.r, out.g = item.color.g, out.b = item.color.b, out.a = item.color.a;
    out.image = std::move(image);
    return true;
}

void TextRasterizer::EndFrame() {
    ++frame_;
    // An image last used in frame 10 stays through frame 130 and goes when the count reaches 131.
    std::erase_if(cache_, [&](const auto& entry) { return frame_ - entry.second.lastUsed > kKeepFrames; });
}

} // namespace rw
