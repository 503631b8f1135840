#pragma once

#include "Platform/Math.h"

#include <string_view>
#include <vector>

namespace rw {

class GameObject;
class Transform;

// Hears when a transform's place in the world may have changed: its own local placement, its parent,
// or the placement of a transform above it. Told at once, before the setter returns.
class TransformListener {
public:
    virtual void TransformMoved(Transform& moved) = 0;

protected:
    ~TransformListener() = default;
};

// Position, rotation and scale of an object, relative to its parent. Every change goes through a
// setter, so that a listener hears of it (a value set to the same bits is no change).
class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return gameObject_; }

    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 local);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion local);
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(Vector3 local);

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    void Translate(Vector3 delta) { SetPosition(position() + delta); }
    void Rotate(Vector3 eulerDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }

    Transform* parent() const { return parent_; }
    // Keeps the world placement unless told otherwise. Refuses to make an object its own ancestor.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform& root();
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    // A direct child by name, or a path of names separated by "/".
    Transform* Find(std::string_view path) const;
    // The first descendant of that name at any depth, children before their own children, or nullptr.
    Transform* FindInDescendants(std::string_view name) const;
    bool IsChildOf(const Transform& ancestor) const;

    // One listener at a time hears of this transform's moves, or none.
    TransformListener* listener() const { return listener_; }
    void SetListener(TransformListener* listener) { listener_ = listener; }

private:
    // Tells the listeners of this transform and of those below it.
    void Moved();

    GameObject& gameObject_;
    Vector3 localPosition_ = Vector3::zero();
    Quaternion localRotation_ = Quaternion::identity();
    Vector3 localScale_ = Vector3::one();
    TransformListener* listener_ = nullptr;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

} // namespace rw
