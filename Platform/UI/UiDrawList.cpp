#include "Platform/UI/UiDrawList.h"

#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/DragPad.h"
#include "Platform/UI/HoldButton.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/ModalLayer.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/Toggle.h"

#include <algorithm>

namespace rw {
namespace {

// The canvases at the root of a user interface, bottom first.
std::vector<const Canvas*> RootCanvases() {
    std::vector<const Canvas*> roots;
    for (const Canvas* canvas : Engine::Current().EnabledComponents<Canvas>()) {
        const Transform* parent = canvas->transform().parent();
        if (parent && parent->gameObject().GetComponentInParent<Canvas>()) continue;
        roots.push_back(canvas);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

// The walk goes on to the top of the hierarchy, so the last canvas found, the outermost, sets the
// scale.
float CanvasScale(const GameObject& object, Vector2 screenSize) {
    const Canvas* outermost = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) outermost = c;
    return outermost ? outermost->ScaleFactor(screenSize) : 1;
}

// What one pass over the user interface gathers: what it draws, or with `touchable` every graphic that
// takes touches, drawn or not (an invisible one still catches them); and the popups that stand above
// everything, gathered on the way and added after every canvas.
struct Collection {
    Vector2 screenSize;
    bool touchable = false;
    std::vector<UiDrawItem> items;
    std::vector<const GameObject*> popups;
};

const ModalLayer* ModalOf(const GameObject& object) {
    const auto* modal = object.GetComponent<ModalLayer>();
    return modal && modal->enabled() ? modal : nullptr;
}

// `popup`: the object is a popup being added in its place above the rest.
void AddGraphics(const GameObject& object, float scale, Collection& c, bool popup = false) {
    if (!object.activeInHierarchy()) return;
    if (!popup && ModalOf(object)) {
        c.popups.push_back(&object);
        return;
    }
    const Rect rect = UiDrawList::RectOf(object, c.screenSize);
    for (const auto& component : object.components()) {
        const auto* graphic = dynamic_cast<const Graphic*>(component.get());
        if (!graphic || !graphic->isActiveAndEnabled()) continue;
        if (c.touchable ? !graphic->raycastTarget : graphic->color.a <= 0) continue;
        UiDrawItem item;
        item.rect = rect;
        item.color = graphic->color;
        item.graphic = graphic;
        if (const auto* image = dynamic_cast<const Image*>(graphic)) {
            item.kind = UiDrawItem::Kind::Image;
            item.picture = image->sprite;
            item.fullWidth = item.rect.width;
            if (!c.touchable) item.rect.width *= Mathf::Clamp01(image->fillAmount);
            if (item.rect.width <= 0 && !c.touchable) continue;
        } else if (const auto* raw = dynamic_cast<const RawImage*>(graphic)) {
            if (raw->texture.empty() && !c.touchable) continue;
            item.kind = UiDrawItem::Kind::RawImage;
            item.picture = raw->texture;
        } else if (const auto* text = dynamic_cast<const Text*>(graphic)) {
            if (text->text.empty() && !c.touchable) continue;
            item.kind = UiDrawItem::Kind::Text;
            item.text = text->text;
            item.fontPixels = static_cast<float>(text->fontSize) * scale;
            item.alignment = static_cast<int>(text->alignment);
        } else {
            continue;
        }
        c.items.push_back(std::move(item));
    }
    for (const Transform* child : object.transform().children()) AddGraphics(child->gameObject(), scale, c);
}

} // namespace

Rect UiDrawList::RectOf(const GameObject& object, Vector2 screenSize) {
    if (const UiRect* rect = object.GetComponent<UiRect>()) return rect->WorldRect(screenSize);
    const Transform* parent = object.transform().parent();
    if (const Canvas* canvas = object.GetComponent<Canvas>()) return canvas->Area(screenSize);
    if (!parent) return {0, 0, screenSize.x, screenSize.y};
    return RectOf(parent->gameObject(), screenSize);
}

namespace {

std::vector<UiDrawItem> Collect(Vector2 screenSize, bool touchable) {
    Collection c{screenSize, touchable, {}, {}};
    for (const Canvas* canvas : RootCanvases())
        AddGraphics(canvas->gameObject(), CanvasScale(canvas->gameObject(), screenSize), c);
    // Each popup over everything before it, its dimmed screen first; one found inside it comes later.
    for (std::size_t i = 0; i < c.popups.size(); ++i) {
        const GameObject& popup = *c.popups[i];
        UiDrawItem dim;
        dim.rect = {0, 0, screenSize.x, screenSize.y};
        dim.fullWidth = screenSize.x;
        dim.color = ModalOf(popup)->dim;
        if (touchable || dim.color.a > 0) c.items.push_back(std::move(dim));
        AddGraphics(popup, CanvasScale(popup, screenSize), c, true);
    }
    return std::move(c.items);
}

} // namespace

std::vector<UiDrawItem> UiDrawList::Build(Vector2 screenSize) {
    return Collect(screenSize, false);
}

Selectable* UiDrawList::HitTest(Vector2 screenSize, Vector2 point) {
    const auto items = Collect(screenSize, true);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->rect.Contains(point)) continue;
        // A popup's dimmed screen: nothing behind it is touched.
        if (!it->graphic) return nullptr;
        for (const Transform* t = &it->graphic->transform(); t; t = t->parent()) {
            const GameObject& object = t->gameObject();
            Selectable* control = object.GetComponent<Button>();
            if (!control) control = object.GetComponent<Slider>();
            if (!control) control = object.GetComponent<Toggle>();
            if (!control) control = object.GetComponent<HoldButton>();
            if (!control) control = object.GetComponent<InputField>();
            if (!control) control = object.GetComponent<DragPad>();
            if (control) return control->IsInteractable() ? control : nullptr;
        }
        return nullptr;
    }
    return nullptr;
}

} // namespace rw
