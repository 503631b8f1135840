#include "Platform/Backends/TextRasterizer.h"

#include "Platform/Debug.h"
#include "Platform/UI/Text.h"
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

std::string FindFont() {
    if (const char* chosen = std::getenv("ROADWISE_FONT"); chosen && *chosen) return chosen;
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
        std::error_code ignored;
        if (std::filesystem::exists(path, ignored)) return path;
    }
    return {};
}

} // namespace

struct TextRasterizer::Font {
    TTF_Font* font = nullptr;
    ~Font() {
        if (font) TTF_CloseFont(font);
    }
};

TextRasterizer::TextRasterizer() {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            Debug::LogError(std::string("Cannot start the font library: ") + TTF_GetError());
            return;
        }
        startedTtf_ = true;
    }
    fontPath_ = FindFont();
    if (fontPath_.empty()) {
        Debug::LogError("No font for the user interface (install fonts-dejavu-core or set ROADWISE_FONT)");
        return;
    }
    ready_ = FontOf(16) != nullptr;
}

TextRasterizer::~TextRasterizer() {
    cache_.clear();
    fonts_.clear();
    if (startedTtf_) TTF_Quit();
}

TextRasterizer::Font* TextRasterizer::FontOf(int pixels) {
    auto& slot = fonts_[pixels];
    if (!slot) {
        slot = std::make_unique<Font>();
        slot->font = TTF_OpenFont(fontPath_.c_str(), pixels);
        if (!slot->font) Debug::LogError("Cannot open the font " + fontPath_ + ": " + TTF_GetError());
    }
    return slot->font ? slot.get() : nullptr;
}

std::shared_ptr<const UiImage> TextRasterizer::Render(const std::string& text, int pixels, int wrapWidth,
                                                      int align) {
    if (!ready_ || text.empty()) return nullptr;
    pixels = std::clamp(pixels, 6, 256);
    const Key key{text, pixels, std::max(wrapWidth, 0), align};
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUsed = frame_;
        return it->second.image;
    }
    Font* font = FontOf(pixels);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font->font, align == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                        : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                     : TTF_WRAPPED_ALIGN_LEFT);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* drawn = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font->font, text.c_str(), white,
                                                                        static_cast<Uint32>(wrapWidth))
                                       : TTF_RenderUTF8_Blended(font->font, text.c_str(), white);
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
    const int column = item.alignment % 3; // left, centre, right
    const int row = item.alignment / 3;    // upper, middle, lower
    const int pixels = static_cast<int>(std::lround(item.fontPixels));
    const int wrap = item.rect.width >= 1 ? static_cast<int>(item.rect.width) : 0;
    auto image = Render(item.text, pixels, wrap, column);
    if (!image) return false;
    const Rect& r = item.rect;
    const float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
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
    std::erase_if(cache_, [&](const auto& entry) { return frame_ - entry.second.lastUsed > kKeepFrames; });
}

} // namespace rw
