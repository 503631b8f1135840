#include "Platform/Backends/UiBackend.h"

#include "Platform/Backends/TextRasterizer.h"
#include "Platform/Backends/UiSprites.h"
#include "Platform/Backends/Window.h"
#include "Platform/UI/UiDrawList.h"
#include "Platform/UI/UiInput.h"

namespace rw {

struct UiBackend::Parts {
    explicit Parts(const std::filesystem::path& contentDir)
        : texts(contentDir), sprites(contentDir / "Pictures") {}
    TextRasterizer texts;
    UiSprites sprites;
    UiInput input;
};

UiBackend::UiBackend(const std::filesystem::path& contentDir) : parts_(std::make_unique<Parts>(contentDir)) {}
// Defaulted here, where Parts is complete, because the unique_ptr must be able to delete it.
UiBackend::~UiBackend() = default;

void UiBackend::OnEvent(const WindowEvent& event, int drawableWidth, int drawableHeight) {
    const Vector2 screen{static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)};
    UiInput& input = parts_->input;
    switch (event.kind) {
    case WindowEvent::Kind::PointerDown:
        input.PointerDown(event.pointer, event.position, screen);
        break;
    case WindowEvent::Kind::PointerMove:
        input.PointerMove(event.pointer, event.position, screen);
        break;
    case WindowEvent::Kind::PointerUp:
        input.PointerUp(event.pointer, event.position, screen);
        break;
    case WindowEvent::Kind::Text:
        input.Typed(event.text);
        break;
    case WindowEvent::Kind::KeyDown:
        input.KeyDown(event.key);
        break;
    default:
        break;
    }
}

UiSprites& UiBackend::sprites() {
    return parts_->sprites;
}

void UiBackend::Frame(Engine& /*engine*/, int drawableWidth, int drawableHeight, std::vector<UiQuad>& out) {
    const Vector2 screen{static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)};
    for (const UiDrawItem& item : UiDrawList::Build(screen)) {
        UiQuad quad;
        if (item.kind == UiDrawItem::Kind::Text) {
            // A text without an image, such as an empty one, adds no quad.
            if (parts_->texts.QuadFor(item, quad)) out.push_back(std::move(quad));
            continue;
        }
        quad.x = item.rect.x, quad.y = item.rect.y, quad.w = item.rect.width, quad.h = item.rect.height;
        quad.r = item.color.r, quad.g = item.color.g, quad.b = item.color.b, quad.a = item.color.a;
        // Images show their sprite, raw images their texture, both made by our own code from the name.
        quad.image = parts_->sprites.Get(item.picture);
        // A partly filled bar shows the matching share of its picture instead of squeezing all of
        // it: 30 wide out of 100 gives u1 = 0.3.
        if (quad.image && item.fullWidth > item.rect.width) quad.u1 = item.rect.width / item.fullWidth;
        out.push_back(std::move(quad));
    }
    parts_->texts.EndFrame();
}

} // namespace rw
