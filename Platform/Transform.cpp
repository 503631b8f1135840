/*
 * Computes world placement on demand from local values by walking up the parents; no world value
 * is stored, so a change to a parent shows at once in its descendants. The setters go the other
 * way and turn world values into local ones. SetParent is where the links between parent and
 * children change, and it keeps both sides in agreement.
 */
#include "Platform/Transform.h"

#include "Platform/Engine.h"
#include "Platform/GameObject.h"

#include <algorithm>

namespace rw {

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion world) {
    // World rotation is parent times local, so the parent's inverse must stand on the left.
    localRotation = parent_ ? (parent_->rotation().inverse() * world).normalized() : world.normalized();
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale) : localScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const Vector3 p = rotation() * Vector3::Scale(lossyScale(), local);
    return position() + p;
}

// Undoes TransformPoint in reverse order: position, rotation, then scale. Unrotated at x 10 with
// scale 2, local 3 becomes 16, and (16 - 10) / 2 gives 3 again. An axis scaled to almost zero
// yields 0 instead of a huge or infinite value.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 s = lossyScale();
    const Vector3 d = rotation().inverse() * (world - position());
    auto safe = [](float v, float by) { return std::abs(by) > 1e-9f ? v / by : 0.0f; };
    return {safe(d.x, s.x), safe(d.y, s.y), safe(d.z, s.z)};
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// A transform counts as a child of itself, which makes SetParent refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;
    // Read before the links change, as both values depend on the old parent. Only position and
    // rotation are restored below; localScale stays, so the world scale can change.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
    }
    if (Engine::Running()) Engine::Current().HierarchyChanged();
    // The new parent may be inactive, so the active state is worked out again; a root counts as
    // having an active parent.
    if (Engine::Running() && !gameObject_.isDestroyed())
        Engine::Current().SetHierarchyActive(gameObject_,
                                             parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

Transform* Transform::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->gameObject().name != head) continue;
        if (slash == std::string_view::npos) return child;
        // A failed branch does not end the search: with two children named A, "A/B" is also tried
        // in the second.
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

Transform* Transform::FindInDescendants(std::string_view name) const {
    for (Transform* child : children_) {
        if (child->gameObject().name == name) return child;
        // Each child's subtree is finished before the next child, so a deep match under the first
        // beats a direct second child.
        if (Transform* found = child->FindInDescendants(name)) return found;
    }
    return nullptr;
}

} // namespace rw
