#include "Platform/UI/WorldImages.h"

#include "Platform/GameObject.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/UiRect.h"

namespace rw {

std::vector<WorldImage> WorldImages::Build() {
    std::vector<WorldImage> out;
    for (const Image* image : GameObject::FindObjectsOfType<Image>()) {
        if (!image->isActiveAndEnabled() || image->sprite.empty() || image->color.a <= 0) continue;
        const GameObject& object = image->gameObject();
        if (object.GetComponentInParent<Canvas>()) continue;
        const UiRect* rect = object.GetComponent<UiRect>();
        const Vector2 half = (rect ? rect->sizeDelta : Vector2{1, 1}) * 0.5f;
        const Transform& t = object.transform();
        out.push_back({image,
                       {t.TransformPoint({-half.x, -half.y, 0}), t.TransformPoint({half.x, -half.y, 0}),
                        t.TransformPoint({half.x, half.y, 0}), t.TransformPoint({-half.x, half.y, 0})},
                       image->color,
                       image->sprite,
                       object.layer});
    }
    return out;
}

} // namespace rw
