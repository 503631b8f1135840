#include "Platform/UI/UiLayoutReport.h"

#include "Platform/GameObject.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/Graphic.h"
#include "Platform/UI/ModalLayer.h"
#include "Platform/UI/Selectable.h"
#include "Platform/UI/UiDrawList.h"

#include <cmath>

namespace rw {
namespace {

Json Rounded(const Rect& r) {
    auto px = [](float v) { return std::round(v * 10) / 10; };
    return Json::array({px(r.x), px(r.y), px(r.width), px(r.height)});
}

} // namespace

Json LaidOutScreen(Vector2 screenSize) {
    Json controls = Json::array();
    for (Selectable* control : GameObject::FindObjectsOfType<Selectable>()) {
        const GameObject& object = control->gameObject();
        if (!control->isActiveAndEnabled() || !object.GetComponentInParent<Canvas>()) continue;
        const Rect rect = UiDrawList::RectOf(object, screenSize);
        controls.push_back({{"path", object.path()},
                            {"rect", Rounded(rect)},
                            {"interactable", control->IsInteractable()},
                            {"touched", UiDrawList::HitTest(screenSize, rect.center()) == control}});
    }
    Json texts = Json::array();
    const std::vector<UiDrawItem> drawn = UiDrawList::Build(screenSize);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const UiDrawItem& item = drawn[i];
        if (item.kind != UiDrawItem::Kind::Text) continue;
        // Drawn over: a picture drawn later, mostly opaque, over the middle of the text's box.
        bool covered = false;
        for (std::size_t j = i + 1; j < drawn.size() && !covered; ++j)
            covered = drawn[j].kind != UiDrawItem::Kind::Text && drawn[j].color.a >= 0.5f &&
                      drawn[j].rect.Contains(item.rect.center());
        texts.push_back({{"path", item.graphic->gameObject().path()},
                         {"text", item.text},
                         {"rect", Rounded(item.rect)},
                         {"fontPixels", std::round(item.fontPixels * 10) / 10},
                         {"alignment", item.alignment},
                         {"covered", covered}});
    }
    Json report = {
        {"screen", Json::array({screenSize.x, screenSize.y})}, {"controls", controls}, {"texts", texts}};
    for (const ModalLayer* popup : GameObject::FindObjectsOfType<ModalLayer>())
        if (popup->isActiveAndEnabled()) report["popup"] = popup->gameObject().path();
    return report;
}

} // namespace rw
