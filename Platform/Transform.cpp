#include "Platform/Transform.h"

#include "Platform/Engine.h"
#include "Platform/GameObject.h"

#include <algorithm>
#include <cstring>

namespace rw {

namespace {

// Stores `to` in `held`; whether that changed its bits.
template <class T> bool Store(T& held, const T& to) {
    if (std::memcmp(&held, &to, sizeof(T)) == 0) return false;
    held = to;
    return true;
}

} // namespace

void Transform::SetLocalPosition(Vector3 local) {
    if (Store(localPosition_, local)) Moved();
}

void Transform::SetLocalRotation(Quaternion local) {
    if (Store(localRotation_, local)) Moved();
}

void Transform::SetLocalScale(Vector3 local) {
    if (Store(localScale_, local)) Moved();
}

void Transform::Moved() {
    if (listener_) listener_->TransformMoved(*this);
    for (Transform* child : children_) child->Moved();
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion world) {
    SetLocalRotation(parent_ ? (parent_->rotation().inverse() * world).normalized() : world.normalized());
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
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
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
    }
    Moved();
    if (Engine::Running()) Engine::Current().HierarchyChanged();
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
