/*
 * Passes a body's motion calls on to the physics world it has joined, keeping only its settings
 * and the link to that world in the component. Enabling joins the current engine's world and
 * disabling leaves it. Outside a world, velocity changes, forces and wake-ups are dropped and
 * velocities read as zero, while settings and the transform can still be changed.
 */
#include "Platform/Physics/Rigidbody.h"

#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto rigidbodyRegistration = Reflect<Rigidbody>("Rigidbody")
                                              .Field("mass", &Rigidbody::mass, FieldLimits::Above(0))
                                              .Field("useGravity", &Rigidbody::useGravity)
                                              .Field("isKinematic", &Rigidbody::isKinematic)
                                              .Field("drag", &Rigidbody::drag)
                                              .Field("angularDrag", &Rigidbody::angularDrag)
                                              .Field("constraints", &Rigidbody::constraints)
                                              .Field("centerOfMass", &Rigidbody::centerOfMass)
                                              .Operation("SetKinematic", &Rigidbody::SetKinematic)
                                              .Operation("SetVelocity", &Rigidbody::SetVelocity)
                                              .Operation("WakeUp", &Rigidbody::WakeUp);

Rigidbody::~Rigidbody() {
    // Covers a body destroyed while still in a world; after OnDisable the pointer is null and
    // nothing is removed twice.
    if (world_) world_->Remove(*this, true);
}

void Rigidbody::OnEnable() {
    world_ = &PhysicsWorld::Of(Engine::Current());
    world_->Add(*this);
}

void Rigidbody::OnDisable() {
    if (!world_) return;
    world_->Remove(*this, false);
    world_ = nullptr;
}

Vector3 Rigidbody::velocity() const {
    return world_ ? world_->Velocity(*this) : Vector3::zero();
}

void Rigidbody::SetVelocity(Vector3 value) {
    if (world_) world_->SetVelocity(*this, value);
}

Vector3 Rigidbody::angularVelocity() const {
    return world_ ? world_->AngularVelocity(*this) : Vector3::zero();
}

void Rigidbody::SetAngularVelocity(Vector3 value) {
    if (world_) world_->SetAngularVelocity(*this, value);
}

void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    // The world is handed only the body, so the field has to hold the new value before this call.
    if (world_) world_->ApplyBodySettings(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    constraints = value;
    if (world_) world_->ApplyBodySettings(*this);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // The mode crosses as its number, Impulse as 2, so renumbering ForceMode changes what the
    // world receives.
    if (world_) world_->AddForce(*this, force, static_cast<int>(mode));
}

void Rigidbody::MovePosition(Vector3 target) {
    // Written even outside a world. position() reads the transform, so it gives the target before
    // the next step has run.
    transform().SetPosition(target);
    if (world_) world_->MarkMoved(*this);
}

void Rigidbody::MoveRotation(Quaternion target) {
    transform().SetRotation(target);
    if (world_) world_->MarkMoved(*this);
}

Vector3 Rigidbody::position() const {
    return transform().position();
}
Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

bool Rigidbody::IsSleeping() const {
    // False outside a world too, so false alone does not mean the body is being simulated.
    return world_ && world_->IsSleeping(*this);
}

void Rigidbody::WakeUp() {
    if (world_) world_->WakeUp(*this);
}

} // namespace rw
