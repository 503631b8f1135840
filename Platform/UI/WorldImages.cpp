#include "Platform/UI/WorldImages.h"

#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/UiRect.h"

namespace rw {

namespace {

// The shown images of `object` and below it, leaving out whole user interfaces (a canvas and all
// under it) and hidden branches in one walk down.
void Collect(const GameObject& object, std::vector<WorldImage>& out) {
    if (!object.activeInHierarchy() || object.GetComponent<Canvas>()) return;
    for (const Image* image : object.GetComponents<Image>()) {
        if (!image->isActiveAndEnabled() || image->sprite.empty() || image->color.a <= 0) continue;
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
    for (const Transform* child : object.transform().children()) Collect(child->gameObject(), out);
}

} // namespace

std::vector<WorldImage> WorldImages::Build() {
    std::vector<WorldImage> out;
    for (const auto& object : Engine::Current().objects())
        if (!object->isDestroyed() && !object->transform().parent()) Collect(*object, out);
    return out;
}

} // namespace rw
