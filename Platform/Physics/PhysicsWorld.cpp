#include "Platform/Physics/PhysicsWorld.h"

#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/BulletAccess.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Rendering/Layers.h"
#include "Platform/Time.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rw {
namespace {

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
btTransform MakeTransform(Vector3 position, Quaternion rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}
Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Who meets whom. Static colliders never meet each other, kinematic bodies meet neither static solids
// nor each other, and triggers meet no trigger: a zone riding a car does not enter the zones the car
// drives through.
enum Group : int { StaticSolid = 1, StaticTrigger = 2, Dynamic = 4, Kinematic = 8, BodyTrigger = 16 };
constexpr int Everything = StaticSolid | StaticTrigger | Dynamic | Kinematic | BodyTrigger;
constexpr int MaskOf(int group) {
    switch (group) {
    case StaticSolid:
        return Dynamic | BodyTrigger;
    case StaticTrigger:
        return Dynamic | Kinematic;
    case Kinematic:
        return Dynamic | StaticTrigger | BodyTrigger;
    case BodyTrigger:
        return StaticSolid | Dynamic | Kinematic;
    default:
        return Everything;
    }
}

// Bullet's damping takes away a share of the velocity per second; drag takes about drag × step per step.
btScalar DampingOf(float drag) {
    const float step = std::max(Time::fixedDeltaTime(), 1e-4f);
    const float perStep = 1.0f / (1.0f + std::max(drag, 0.0f) * step);
    return Mathf::Clamp(1.0f - std::pow(perStep, 1.0f / step), 0.0f, 1.0f);
}

std::uint32_t Bits(RigidbodyConstraints c) {
    return static_cast<std::uint32_t>(c);
}

// A collider's shape and size, to tell when it changed.
struct ShapeKey {
    Vector3 center;
    Vector3 size; // the box's size, or the sphere's radius in x
    Vector3 scale;
    bool sphere = false;
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

// A collider's shape before the object's scale: the kind is fixed when the collider is made.
enum class ShapeKind { Box, Sphere, Other };

ShapeKind KindOf(const Collider& c) {
    if (dynamic_cast<const BoxCollider*>(&c)) return ShapeKind::Box;
    if (dynamic_cast<const SphereCollider*>(&c)) return ShapeKind::Sphere;
    return ShapeKind::Other;
}

ShapeKey LocalKeyOf(const Collider& c, ShapeKind kind) {
    ShapeKey key{c.center, {}, {}};
    if (kind == ShapeKind::Box) {
        key.size = static_cast<const BoxCollider&>(c).size;
    } else if (kind == ShapeKind::Sphere) {
        key.size = {static_cast<const SphereCollider&>(c).radius, 0, 0};
        key.sphere = true;
    }
    return key;
}

ShapeKey KeyOf(const Collider& c, ShapeKind kind) {
    ShapeKey key = LocalKeyOf(c, kind);
    key.scale = c.transform().lossyScale();
    return key;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& key) {
    const Vector3 scale = Abs(key.scale);
    if (key.sphere) {
        const float largest = std::max({scale.x, scale.y, scale.z});
        return std::make_unique<btSphereShape>(std::max(key.size.x * largest, 1e-4f));
    }
    const Vector3 half = Vector3::Scale(Abs(key.size), scale) * 0.5f;
    auto box = std::make_unique<btBoxShape>(
        btVector3(std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f)));
    // Bullet rounds a box's edges by its margin: small boxes get a small one.
    box->setMargin(std::min({0.04f, half.x * 0.2f + 1e-5f, half.y * 0.2f + 1e-5f, half.z * 0.2f + 1e-5f}));
    return box;
}

// The pose of `t` in the frame of `ancestor`, from the local placements alone, so that it stays
// exactly the same while nothing between them moves. Positions are in metres along the ancestor's axes.
void PoseIn(const Transform& t, const Transform& ancestor, Vector3& position, Quaternion& rotation) {
    Vector3 p;
    Quaternion q = Quaternion::identity();
    for (const Transform* n = &t; n && n != &ancestor; n = n->parent()) {
        p = n->localRotation() * Vector3::Scale(n->localScale(), p) + n->localPosition();
        q = n->localRotation() * q;
    }
    position = Vector3::Scale(ancestor.lossyScale(), p);
    rotation = q;
}

} // namespace

enum class EntityKind { Body, StaticSolid, Trigger };

// One object of the Bullet world: a body with its solid colliders, a static solid collider, or a trigger.
struct PhysicsEntity {
    std::uint64_t id = 0;
    EntityKind kind = EntityKind::StaticSolid;
    // A body's own; the body a trigger rides on, if any.
    Rigidbody* rigidbody = nullptr;
    // The collider of a static solid or a trigger.
    Collider* collider = nullptr;
    // A body's solid colliders, in the order of its compound shape's children.
    std::vector<Collider*> parts;

    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> partShapes;
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    bool shapeDirty = true;
    // MovePosition or MoveRotation since the last step.
    bool moved = false;

    // The transform as last handed over, to tell when game code moved it.
    Vector3 position;
    Quaternion rotation;
    ShapeKey shapeKey;
    // A single collider's kind of shape; whether the world hears of its object's moves, and whether it
    // waits among those to hand over before the next step.
    ShapeKind shapeKind = ShapeKind::Other;
    bool listened = false;
    bool queued = false;
    // A body's parts as built: placement in the body's object and shape.
    struct Part {
        Vector3 position;
        Quaternion rotation;
        ShapeKey shape;
        ShapeKind kind = ShapeKind::Other;
    };
    std::vector<Part> builtParts;

    // A body's settings as applied.
    bool settled = false;
    float mass = 0;
    bool kinematic = false;
    float drag = 0, angularDrag = 0;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    Vector3 centerOfMass;
    Vector3 gravity;

    std::vector<btActionInterface*> actions;

    btRigidBody* body() const { return static_cast<btRigidBody*>(object.get()); }
    GameObject& reportObject() const { return rigidbody ? rigidbody->gameObject() : collider->gameObject(); }
    int group() const {
        switch (kind) {
        case EntityKind::StaticSolid:
            return StaticSolid;
        case EntityKind::Trigger:
            return rigidbody ? BodyTrigger : StaticTrigger;
        case EntityKind::Body:
            return kinematic ? Kinematic : Dynamic;
        }
        return StaticSolid;
    }
};

struct PhysicsWorld::Impl final : TransformListener {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btSphereShape placeholder{0.01f};

    std::vector<std::unique_ptr<PhysicsEntity>> entities;
    // The bodies among them, in the same order.
    std::vector<PhysicsEntity*> bodies;

    // The single colliders (static solids and triggers) by the transform they are placed by, which
    // tells the world when it or one above it moves; and those moved since the last step, so that a
    // step hands over the few that moved without going through the rest.
    std::unordered_map<const Transform*, std::vector<PhysicsEntity*>> listening;
    std::vector<PhysicsEntity*> changed;
    std::vector<Collider*> colliders;
    std::uint64_t nextId = 1;
    bool structureDirty = false;
    Vector3 gravity = Physics::gravity;

    // Where one side of a contact reports: its collider's object, its body's object, and the object
    // the other side hears of.
    struct Side {
        GameObject* receivers[2] = {nullptr, nullptr};
        GameObject* report = nullptr;
    };
    struct Contact {
        bool trigger = false;
        // The trigger's side first.
        Side first, second;
    };
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;
    struct KeyedContact {
        PairKey key;
        Contact contact;
        // Which manifold found it first this step.
        int found = 0;
    };
    // The contacts of the last step by pair, and this step's as they are gathered: two lists sorted by
    // pair that trade places each step, so that a steady world keeps its storage.
    std::vector<KeyedContact> contacts, gathered;
    // What the broadphase finds along a ray, kept from ray to ray.
    std::vector<const btCollisionObject*> rayObjects;

    enum class EventKind { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        PairKey key;
        Contact contact;
    };
    std::vector<Event> events;
    bool flushing = false;

    Impl() {
        world.setGravity(ToBt(gravity));
        // Static colliders are only re-bounded when handed a new place.
        world.setForceUpdateAllAabbs(false);
        world.setInternalTickCallback(&Impl::BeforeStep, this, true);
    }

    ~Impl() {
        for (auto& e : entities) RemoveFromWorld(*e);
        for (auto& [transform, entities] : listening) const_cast<Transform*>(transform)->SetListener(nullptr);
    }

    // Actions riding on bodies (vehicles) work at the start of the step, so that what they do to a body
    // goes through the step with gravity and contacts, in the order the bodies came.
    static void BeforeStep(btDynamicsWorld* dynamics, btScalar step) {
        auto& impl = *static_cast<Impl*>(dynamics->getWorldUserInfo());
        for (const PhysicsEntity* e : impl.bodies)
            for (btActionInterface* action : e->actions) action->updateAction(dynamics, step);
    }

    static PhysicsEntity* EntityOf(const btCollisionObject* object) {
        return object ? static_cast<PhysicsEntity*>(object->getUserPointer()) : nullptr;
    }

    PhysicsEntity& NewEntity(EntityKind kind) {
        auto entity = std::make_unique<PhysicsEntity>();
        entity->id = nextId++;
        entity->kind = kind;
        if (kind == EntityKind::Body) bodies.push_back(entity.get());
        entities.push_back(std::move(entity));
        return *entities.back();
    }

    void RemoveFromWorld(PhysicsEntity& e) {
        if (!e.inWorld) return;
        if (e.kind == EntityKind::Body)
            world.removeRigidBody(e.body());
        else
            world.removeCollisionObject(e.object.get());
        e.inWorld = false;
    }

    // Contacts.

    Side SideOf(const PhysicsEntity& e) const {
        Side side;
        side.report = &e.reportObject();
        if (e.kind == EntityKind::Body) {
            side.receivers[0] = side.report;
        } else {
            side.receivers[0] = &e.collider->gameObject();
            if (side.report != side.receivers[0]) side.receivers[1] = side.report;
        }
        return side;
    }

    bool HasContact(const PairKey& key) const {
        const auto at = std::lower_bound(contacts.begin(), contacts.end(), key,
                                         [](const KeyedContact& c, const PairKey& k) { return c.key < k; });
        return at != contacts.end() && at->key == key;
    }

    // Ends the contacts of an entity leaving: its triggers report their exits.
    void DropContacts(std::uint64_t id, bool quietly) {
        std::erase_if(contacts, [&](const KeyedContact& c) {
            if (c.key.first != id && c.key.second != id) return false;
            if (!quietly && c.contact.trigger) events.push_back({EventKind::Exit, c.key, c.contact});
            return true;
        });
    }

    void DetectContacts() {
        gathered.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            const int points = manifold->getNumContacts();
            if (points == 0) continue;
            PhysicsEntity* a = EntityOf(manifold->getBody0());
            PhysicsEntity* b = EntityOf(manifold->getBody1());
            if (!a || !b || a == b) continue;
            const bool trigger = a->kind == EntityKind::Trigger || b->kind == EntityKind::Trigger;
            if (trigger) {
                // Contact points linger a little beyond touching; a trigger wants its shapes to overlap.
                bool overlapping = false;
                for (int p = 0; p < points && !overlapping; ++p)
                    overlapping = manifold->getContactPoint(p).getDistance() <= 0;
                if (!overlapping) continue;
            }
            if (b->kind == EntityKind::Trigger && a->kind != EntityKind::Trigger) std::swap(a, b);
            gathered.push_back({std::minmax(a->id, b->id), Contact{trigger, SideOf(*a), SideOf(*b)}, i});
        }
        // By pair, the first manifold of a pair standing for it.
        std::sort(gathered.begin(), gathered.end(), [](const KeyedContact& x, const KeyedContact& y) {
            return x.key != y.key ? x.key < y.key : x.found < y.found;
        });
        gathered.erase(
            std::unique(gathered.begin(), gathered.end(),
                        [](const KeyedContact& x, const KeyedContact& y) { return x.key == y.key; }),
            gathered.end());
        // Exits of the pairs gone, then enters of the new pairs, then stays, each in the order of pairs.
        auto in = [](const std::vector<KeyedContact>& list, std::size_t& at, const PairKey& key) {
            while (at < list.size() && list[at].key < key) ++at;
            return at < list.size() && list[at].key == key;
        };
        std::size_t at = 0;
        for (const KeyedContact& c : contacts)
            if (c.contact.trigger && !in(gathered, at, c.key))
                events.push_back({EventKind::Exit, c.key, c.contact});
        at = 0;
        for (const KeyedContact& c : gathered)
            if (!in(contacts, at, c.key)) events.push_back({EventKind::Enter, c.key, c.contact});
        at = 0;
        for (const KeyedContact& c : gathered)
            if (c.contact.trigger && in(contacts, at, c.key))
                events.push_back({EventKind::Stay, c.key, c.contact});
        contacts.swap(gathered);
    }

    static void Deliver(GameObject* to, GameObject& other, EventKind kind, bool trigger) {
        if (!to) return;
        // The components the object has now; a report may add more, which wait for the next report.
        const std::size_t count = to->components().size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = to->components()[i].get();
            if (c->isDestroyed()) continue;
            if (!trigger) {
                c->OnCollisionEnter(other);
                continue;
            }
            switch (kind) {
            case EventKind::Enter:
                c->OnTriggerEnter(other);
                break;
            case EventKind::Stay:
                c->OnTriggerStay(other);
                break;
            case EventKind::Exit:
                c->OnTriggerExit(other);
                break;
            }
        }
    }

    // Hands the queued reports to the components. A report may change the world (destroy, deactivate,
    // add colliders); an enter or stay whose contact has ended since is dropped.
    void Flush() {
        if (flushing) return;
        flushing = true;
        struct Reset {
            Impl& impl;
            ~Reset() {
                impl.events.clear();
                impl.flushing = false;
            }
        } reset{*this};
        for (std::size_t i = 0; i < events.size(); ++i) {
            const Event e = events[i];
            if (e.kind != EventKind::Exit && !HasContact(e.key)) continue;
            const Contact& c = e.contact;
            for (GameObject* to : c.first.receivers) Deliver(to, *c.second.report, e.kind, c.trigger);
            for (GameObject* to : c.second.receivers) Deliver(to, *c.first.report, e.kind, c.trigger);
        }
    }

    // Structure: which collider belongs to which body.

    static Rigidbody* OwnerOf(const Collider& c) {
        for (const Transform* t = &c.transform(); t; t = t->parent())
            for (const auto& component : t->gameObject().components())
                if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body->entity_)
                    return body;
        return nullptr;
    }

    static bool Fits(const Collider& c, const Rigidbody* owner) {
        const PhysicsEntity* e = c.entity_;
        if (!e) return false;
        switch (e->kind) {
        case EntityKind::Trigger:
            return c.isTrigger && e->rigidbody == owner;
        case EntityKind::StaticSolid:
            return !c.isTrigger && !owner;
        case EntityKind::Body:
            return !c.isTrigger && e->rigidbody == owner;
        }
        return false;
    }

    void Place(Collider& c, Rigidbody* owner) {
        if (!c.isTrigger && owner) {
            owner->entity_->parts.push_back(&c);
            owner->entity_->shapeDirty = true;
            c.entity_ = owner->entity_;
            return;
        }
        PhysicsEntity& e = NewEntity(c.isTrigger ? EntityKind::Trigger : EntityKind::StaticSolid);
        e.collider = &c;
        e.rigidbody = c.isTrigger ? owner : nullptr;
        c.entity_ = &e;
        BuildSingle(e);
    }

    void Detach(Collider& c, bool quietly) {
        PhysicsEntity* e = c.entity_;
        if (!e) return;
        c.entity_ = nullptr;
        if (e->kind == EntityKind::Body) {
            std::erase(e->parts, &c);
            e->shapeDirty = true;
            structureDirty = true;
            if (e->parts.empty()) DropContacts(e->id, quietly);
            return;
        }
        DestroyEntity(*e, quietly);
    }

    void DestroyEntity(PhysicsEntity& e, bool quietly) {
        DropContacts(e.id, quietly);
        Unlisten(e);
        e.actions.clear();
        RemoveFromWorld(e);
        if (e.kind == EntityKind::Body) {
            for (Collider* part : e.parts) part->entity_ = nullptr;
            // Triggers riding the body are placed again.
            std::vector<PhysicsEntity*> riders;
            for (const auto& other : entities)
                if (other->kind == EntityKind::Trigger && other->rigidbody == e.rigidbody)
                    riders.push_back(other.get());
            for (PhysicsEntity* rider : riders) DestroyEntity(*rider, quietly);
            if (e.rigidbody) e.rigidbody->entity_ = nullptr;
            structureDirty = true;
        } else if (e.collider && e.collider->entity_ == &e) {
            e.collider->entity_ = nullptr;
        }
        const PhysicsEntity* gone = &e;
        if (e.kind == EntityKind::Body) std::erase(bodies, gone);
        std::erase_if(entities, [gone](const std::unique_ptr<PhysicsEntity>& p) { return p.get() == gone; });
    }

    void EnsureStructure() {
        if (!structureDirty) return;
        structureDirty = false;
        for (Collider* c : colliders) {
            Rigidbody* owner = OwnerOf(*c);
            if (Fits(*c, owner)) continue;
            Detach(*c, false);
            Place(*c, owner);
        }
        for (PhysicsEntity* e : bodies)
            if (e->shapeDirty) BuildBody(*e);
    }

    // Building Bullet objects.

    void PoseOfCollider(const Collider& c, Vector3& position, Quaternion& rotation) const {
        const Transform& t = c.transform();
        rotation = t.rotation();
        position = t.position() + rotation * Vector3::Scale(t.lossyScale(), c.center);
    }

    void BuildSingle(PhysicsEntity& e) {
        RemoveFromWorld(e);
        e.shapeKind = KindOf(*e.collider);
        e.shapeKey = KeyOf(*e.collider, e.shapeKind);
        Listen(e);
        e.shape = MakeShape(e.shapeKey);
        if (!e.object) {
            e.object = std::make_unique<btCollisionObject>();
            e.object->setUserPointer(&e);
        }
        e.object->setCollisionShape(e.shape.get());
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (e.kind == EntityKind::Trigger) {
            flags =
                btCollisionObject::CF_NO_CONTACT_RESPONSE |
                (e.rigidbody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
        }
        e.object->setCollisionFlags(flags);
        // A trigger riding a body moves every step; static ones rest (a body inside keeps its contact).
        e.object->forceActivationState(e.rigidbody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        if (e.rigidbody && e.rigidbody->entity_)
            e.object->setIgnoreCollisionCheck(e.rigidbody->entity_->object.get(), true);
        PoseOfCollider(*e.collider, e.position, e.rotation);
        e.object->setWorldTransform(MakeTransform(e.position, e.rotation));
        e.object->setInterpolationWorldTransform(e.object->getWorldTransform());
        world.addCollisionObject(e.object.get(), e.group(), MaskOf(e.group()));
        e.inWorld = true;
    }

    void AddBody(Rigidbody& rb) {
        PhysicsEntity& e = NewEntity(EntityKind::Body);
        e.rigidbody = &rb;
        rb.entity_ = &e;
        btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-6f), nullptr, &placeholder);
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserPointer(&e);
        // Gravity is handed to each body by the world, per its useGravity.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        e.object = std::move(body);
        structureDirty = true;
    }

    void BodyFrame(const PhysicsEntity& e, Vector3 objectPosition, Quaternion objectRotation,
                   btTransform& out) const {
        out = MakeTransform(objectPosition + objectRotation * e.centerOfMass, objectRotation);
    }

    void BuildBody(PhysicsEntity& e) {
        Rigidbody& rb = *e.rigidbody;
        RemoveFromWorld(e);
        e.centerOfMass = rb.centerOfMass;
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        e.builtParts.clear();
        std::unique_ptr<btCompoundShape> compound;
        if (!e.parts.empty()) {
            compound = std::make_unique<btCompoundShape>(e.parts.size() > 8);
            for (Collider* part : e.parts) {
                PhysicsEntity::Part built;
                built.kind = KindOf(*part);
                built.shape = KeyOf(*part, built.kind);
                PoseIn(part->transform(), rb.transform(), built.position, built.rotation);
                const Vector3 center =
                    built.position + built.rotation * Vector3::Scale(built.shape.scale, part->center);
                shapes.push_back(MakeShape(built.shape));
                compound->addChildShape(MakeTransform(center - e.centerOfMass, built.rotation),
                                        shapes.back().get());
                e.builtParts.push_back(built);
            }
        }
        btRigidBody* body = e.body();
        body->setCollisionShape(compound ? static_cast<btCollisionShape*>(compound.get()) : &placeholder);
        e.shape = std::move(compound);
        e.partShapes = std::move(shapes);
        e.shapeDirty = false;
        e.settled = false;
        ApplySettings(e);
        Transform& t = rb.transform();
        e.position = t.position();
        e.rotation = t.rotation();
        btTransform frame;
        BodyFrame(e, e.position, e.rotation, frame);
        body->setWorldTransform(frame);
        body->setInterpolationWorldTransform(frame);
        AddToWorld(e);
    }

    void AddToWorld(PhysicsEntity& e) {
        // A body without colliders moves but meets nothing.
        const int mask = e.parts.empty() ? 0 : MaskOf(e.group());
        world.addRigidBody(e.body(), e.group(), mask);
        e.inWorld = true;
        e.body()->setGravity(ToBt(e.gravity));
    }

    // Hands the body's settings to Bullet when they changed.
    void ApplySettings(PhysicsEntity& e) {
        const Rigidbody& rb = *e.rigidbody;
        btRigidBody* body = e.body();
        const bool massChanged = !e.settled || rb.mass != e.mass || rb.isKinematic != e.kinematic;
        if (rb.centerOfMass != e.centerOfMass) {
            e.shapeDirty = true;
            structureDirty = true;
        }
        if (massChanged) {
            const bool wasInWorld = e.inWorld;
            const bool kindChanged = e.settled && rb.isKinematic != e.kinematic;
            if (wasInWorld) RemoveFromWorld(e);
            e.mass = rb.mass;
            e.kinematic = rb.isKinematic;
            if (e.kinematic) {
                // No mass makes Bullet take it for static; it is kinematic.
                body->setMassProps(0, btVector3(0, 0, 0));
                body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
                body->forceActivationState(DISABLE_DEACTIVATION);
            } else {
                const btScalar mass = std::max(rb.mass, 1e-6f);
                btVector3 inertia(mass * 0.1f, mass * 0.1f, mass * 0.1f);
                if (e.shape) e.shape->calculateLocalInertia(mass, inertia);
                body->setMassProps(mass, inertia);
                body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
                if (kindChanged) body->forceActivationState(ACTIVE_TAG);
                body->updateInertiaTensor();
            }
            if (kindChanged) {
                body->setLinearVelocity(btVector3(0, 0, 0));
                body->setAngularVelocity(btVector3(0, 0, 0));
                body->setInterpolationWorldTransform(body->getWorldTransform());
            }
            if (wasInWorld) AddToWorld(e);
        }
        if (!e.settled || rb.drag != e.drag || rb.angularDrag != e.angularDrag) {
            e.drag = rb.drag;
            e.angularDrag = rb.angularDrag;
            body->setDamping(DampingOf(rb.drag), DampingOf(rb.angularDrag));
        }
        if (!e.settled || rb.constraints != e.constraints) {
            e.constraints = rb.constraints;
            const std::uint32_t c = Bits(rb.constraints);
            auto free = [c](RigidbodyConstraints flag) { return (c & Bits(flag)) ? 0.0f : 1.0f; };
            const btVector3 linear(free(RigidbodyConstraints::FreezePositionX),
                                   free(RigidbodyConstraints::FreezePositionY),
                                   free(RigidbodyConstraints::FreezePositionZ));
            const btVector3 angular(free(RigidbodyConstraints::FreezeRotationX),
                                    free(RigidbodyConstraints::FreezeRotationY),
                                    free(RigidbodyConstraints::FreezeRotationZ));
            body->setLinearFactor(linear);
            body->setAngularFactor(angular);
            if (!e.kinematic) {
                body->setLinearVelocity(body->getLinearVelocity() * linear);
                body->setAngularVelocity(body->getAngularVelocity() * angular);
            }
        }
        const Vector3 g = rb.useGravity ? gravity : Vector3::zero();
        if (!e.settled || g != e.gravity) {
            e.gravity = g;
            body->setGravity(ToBt(g));
            if (!e.kinematic && g != Vector3::zero()) body->activate();
        }
        e.settled = true;
    }

    // Before a step: whatever game code changed goes to Bullet.
    void PushChanges() {
        // A collider waiting for its place has marked the structure; a single collider whose object or
        // one above it moved is among the changed, and is then placed again if it turned into a trigger
        // or back, or rebuilt if its shape changed.
        if (Physics::gravity != gravity) {
            gravity = Physics::gravity;
            world.setGravity(ToBt(gravity));
        }
        EnsureStructure();
        std::sort(changed.begin(), changed.end(),
                  [](const PhysicsEntity* a, const PhysicsEntity* b) { return a->id < b->id; });
        // The bodies and the changed colliders, in the order of the entities.
        auto next = changed.begin();
        for (PhysicsEntity* body : bodies) {
            for (; next != changed.end() && (*next)->id < body->id; ++next) PushSingle(**next);
            PushBody(*body);
        }
        for (; next != changed.end(); ++next) PushSingle(**next);
        for (PhysicsEntity* e : changed) e->queued = false;
        changed.clear();
        // A body whose parts changed is rebuilt at once.
        EnsureStructure();
    }

    // Hears of the moves of a single collider's object and of those above it.
    void Listen(PhysicsEntity& e) {
        if (e.listened) return;
        e.listened = true;
        Transform& t = e.collider->transform();
        listening[&t].push_back(&e);
        t.SetListener(this);
    }

    void Unlisten(PhysicsEntity& e) {
        if (!e.listened) return;
        e.listened = false;
        if (e.queued) std::erase(changed, &e);
        e.queued = false;
        Transform& t = e.collider->transform();
        const auto at = listening.find(&t);
        std::erase(at->second, &e);
        if (!at->second.empty()) return;
        listening.erase(at);
        t.SetListener(nullptr);
    }

    void TransformMoved(Transform& moved) override {
        const auto at = listening.find(&moved);
        if (at == listening.end()) return;
        for (PhysicsEntity* e : at->second)
            if (!std::exchange(e->queued, true)) changed.push_back(e);
    }

    void PushBody(PhysicsEntity& e) {
        Rigidbody& rb = *e.rigidbody;
        ApplySettings(e);
        for (std::size_t i = 0; i < e.parts.size() && !e.shapeDirty; ++i) {
            const Collider& part = *e.parts[i];
            const PhysicsEntity::Part& built = e.builtParts[i];
            PhysicsEntity::Part now;
            now.shape = KeyOf(part, built.kind);
            PoseIn(part.transform(), rb.transform(), now.position, now.rotation);
            if (part.isTrigger || !(now.shape == built.shape) || now.position != built.position ||
                now.rotation != built.rotation) {
                e.shapeDirty = true;
                structureDirty = true;
            }
        }
        if (e.shapeDirty) return;
        const Transform& t = rb.transform();
        const Vector3 position = t.position();
        const Quaternion rotation = t.rotation();
        const bool moved = std::exchange(e.moved, false);
        if (position == e.position && rotation == e.rotation) return;
        e.position = position;
        e.rotation = rotation;
        btTransform frame;
        BodyFrame(e, position, rotation, frame);
        btRigidBody* body = e.body();
        body->setWorldTransform(frame);
        // A kinematic body moved by MovePosition travels, and so pushes; anything else is put there.
        if (!(e.kinematic && moved)) body->setInterpolationWorldTransform(frame);
        if (!e.kinematic) body->activate(true);
        if (e.inWorld) world.updateSingleAabb(body);
    }

    void PushSingle(PhysicsEntity& e) {
        const Collider& c = *e.collider;
        if (c.isTrigger != (e.kind == EntityKind::Trigger)) {
            // Placed again as what it is now once the step's changes are in.
            structureDirty = true;
            return;
        }
        if (!(KeyOf(c, e.shapeKind) == e.shapeKey)) {
            BuildSingle(e);
            return;
        }
        Vector3 position;
        Quaternion rotation;
        PoseOfCollider(c, position, rotation);
        if (position == e.position && rotation == e.rotation) return;
        e.position = position;
        e.rotation = rotation;
        e.object->setWorldTransform(MakeTransform(position, rotation));
        e.object->setInterpolationWorldTransform(e.object->getWorldTransform());
        if (e.inWorld) world.updateSingleAabb(e.object.get());
    }

    // After a step: dynamic bodies move their objects.
    void PullBodies() {
        for (PhysicsEntity* e : bodies) {
            if (e->kinematic || !e->inWorld) continue;
            const btRigidBody* body = e->body();
            if (!body->isActive()) continue;
            const btTransform& frame = body->getWorldTransform();
            const Quaternion rotation = FromBt(frame.getRotation());
            const Vector3 position = FromBt(frame.getOrigin()) - rotation * e->centerOfMass;
            Transform& t = e->rigidbody->transform();
            t.SetPosition(position);
            t.SetRotation(rotation);
            e->position = t.position();
            e->rotation = t.rotation();
        }
    }

    // Queries.

    struct QueryFilter {
        std::uint32_t layerMask;
        bool hitTriggers;

        bool Accepts(const btCollisionObject* object) const {
            const PhysicsEntity* e = EntityOf(object);
            if (!e) return false;
            if (e->kind == EntityKind::Trigger) return hitTriggers;
            if (e->kind == EntityKind::Body) return !e->parts.empty();
            return true;
        }
        Collider* ColliderOf(const btCollisionObject* object,
                             const btCollisionWorld::LocalShapeInfo* info) const {
            const PhysicsEntity* e = EntityOf(object);
            if (!e) return nullptr;
            Collider* c = e->collider;
            if (e->kind == EntityKind::Body) {
                const int child = info ? info->m_triangleIndex : 0;
                c = child >= 0 && child < static_cast<int>(e->parts.size()) ? e->parts[child] : nullptr;
            }
            return c && MaskHasLayer(layerMask, c->gameObject().layer) ? c : nullptr;
        }
    };

    // Rays meet boxes and spheres exactly (Bullet's iterative ray test is off by millimetres on large
    // shapes, which shakes a car's springs).
    struct RayHitAt {
        const PhysicsEntity* entity = nullptr;
        Collider* collider = nullptr;
        btScalar fraction = 1;
        btVector3 normal{0, 1, 0};
    };

    // Where the segment from `p` along `d` (0 to 1) enters the shape in its own frame; a segment starting
    // inside meets nothing.
    static bool EnterBox(const btVector3& half, const btVector3& p, const btVector3& d, btScalar& t,
                         btVector3& n) {
        btScalar enter = 0, leave = 1;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(d[i]) < 1e-12f) {
                if (p[i] < -half[i] || p[i] > half[i]) return false;
                continue;
            }
            btScalar a = (-half[i] - p[i]) / d[i], b = (half[i] - p[i]) / d[i];
            if (a > b) std::swap(a, b);
            if (a > enter) {
                enter = a;
                axis = i;
            }
            leave = std::min(leave, b);
            if (enter > leave) return false;
        }
        if (axis < 0) return false;
        t = enter;
        n = btVector3(0, 0, 0);
        n[axis] = d[axis] > 0 ? -1 : 1;
        return true;
    }

    static bool EnterSphere(btScalar radius, const btVector3& p, const btVector3& d, btScalar& t,
                            btVector3& n) {
        const btScalar a = d.length2();
        const btScalar b = p.dot(d);
        const btScalar c = p.length2() - radius * radius;
        if (c <= 0 || a <= 0) return false;
        const btScalar disc = b * b - a * c;
        if (disc < 0) return false;
        t = (-b - std::sqrt(disc)) / a;
        if (t < 0 || t > 1) return false;
        n = (p + d * t).normalized();
        return true;
    }

    static bool EnterShape(const btCollisionShape& shape, const btTransform& at, const btVector3& from,
                           const btVector3& to, btScalar& t, btVector3& normal) {
        const btTransform inverse = at.inverse();
        const btVector3 p = inverse * from;
        const btVector3 d = inverse * to - p;
        btVector3 n;
        bool hit = false;
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
            hit = EnterBox(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), p, d, t, n);
        else if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE)
            hit = EnterSphere(static_cast<const btSphereShape&>(shape).getRadius(), p, d, t, n);
        if (hit) normal = at.getBasis() * n;
        return hit;
    }

    // The nearest collider the segment meets among those `accept` lets through.
    template <class Accept>
    bool CastRay(const btVector3& from, const btVector3& to, Accept&& accept, RayHitAt& best) {
        struct Gather final : btBroadphaseRayCallback {
            explicit Gather(std::vector<const btCollisionObject*>& found) : objects(found) {
                objects.clear();
            }
            std::vector<const btCollisionObject*>& objects;
            bool process(const btBroadphaseProxy* proxy) override {
                objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                return true;
            }
        } gather{rayObjects};
        const btVector3 span = to - from;
        const btScalar length = span.length();
        if (length <= 0) return false;
        const btVector3 dir = span / length;
        for (int i = 0; i < 3; ++i) {
            gather.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            gather.m_signs[i] = gather.m_rayDirectionInverse[i] < 0;
        }
        gather.m_lambda_max = length;
        broadphase.rayTest(from, to, gather);
        // The broadphase's order depends on its tree; the nearest hit, ties to the oldest, does not.
        best = {};
        bool found = false;
        for (const btCollisionObject* object : gather.objects) {
            const PhysicsEntity* e = EntityOf(object);
            if (!e) continue;
            auto consider = [&](Collider* c, const btCollisionShape& shape, const btTransform& at) {
                if (!c || !accept(*e, *c)) return;
                btScalar t;
                btVector3 n;
                if (!EnterShape(shape, at, from, to, t, n)) return;
                if (found && (t > best.fraction || (t == best.fraction && e->id >= best.entity->id))) return;
                best = {e, c, t, n};
                found = true;
            };
            if (e->kind == EntityKind::Body) {
                const auto* compound = dynamic_cast<const btCompoundShape*>(object->getCollisionShape());
                if (!compound) continue;
                for (int i = 0; i < compound->getNumChildShapes() && i < static_cast<int>(e->parts.size());
                     ++i)
                    consider(e->parts[static_cast<std::size_t>(i)], *compound->getChildShape(i),
                             object->getWorldTransform() * compound->getChildTransform(i));
            } else if (e->shape) {
                consider(e->collider, *e->shape, object->getWorldTransform());
            }
        }
        return found;
    }

    struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
        SweepCallback(const btVector3& from, const btVector3& to, QueryFilter f)
            : ClosestConvexResultCallback(from, to), filter(f) {}
        QueryFilter filter;
        Collider* collider = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                 bool normalInWorldSpace) override {
            Collider* c = filter.ColliderOf(result.m_hitCollisionObject, result.m_localShapeInfo);
            if (!c) return m_closestHitFraction;
            collider = c;
            return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
        }
    };

    static void Fill(RaycastHit& hit, Collider* c, const btVector3& point, const btVector3& normal,
                     float distance) {
        hit.point = FromBt(point);
        hit.normal = FromBt(normal.fuzzyZero() ? normal : normal.normalized());
        hit.distance = distance;
        hit.collider = c;
        hit.rigidbody = c->entity_ ? c->entity_->rigidbody : nullptr;
    }
};

namespace {
// Queries reach this far at most.
constexpr float LongestQuery = 1e5f;
} // namespace

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (auto* world = engine.GetSystem<PhysicsWorld>()) return *world;
    return engine.AddSystem<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() {
    // Whatever is still registered is going away with the engine.
    for (Collider* c : impl_->colliders) {
        c->world_ = nullptr;
        c->entity_ = nullptr;
    }
    for (auto& e : impl_->entities)
        if (e->kind == EntityKind::Body) {
            e->rigidbody->world_ = nullptr;
            e->rigidbody->entity_ = nullptr;
        }
}

void PhysicsWorld::FixedStep(float seconds) {
    Impl& m = *impl_;
    m.PushChanges();
    m.world.stepSimulation(seconds, 0);
    m.PullBodies();
    m.DetectContacts();
    m.Flush();
}

std::size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}

std::size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}

PhysicsWorld* PhysicsWorld::WorldOf(const Rigidbody& body) {
    return body.world_;
}
PhysicsEntity* PhysicsWorld::EntityOf(const Rigidbody& body) {
    return body.entity_;
}

void PhysicsWorld::Add(Rigidbody& body) {
    impl_->AddBody(body);
}

void PhysicsWorld::Remove(Rigidbody& body, bool quietly) {
    if (!body.entity_) return;
    impl_->DestroyEntity(*body.entity_, quietly);
    if (!quietly) impl_->Flush();
}

void PhysicsWorld::Add(Collider& collider) {
    impl_->colliders.push_back(&collider);
    impl_->structureDirty = true;
}

void PhysicsWorld::Remove(Collider& collider, bool quietly) {
    std::erase(impl_->colliders, &collider);
    impl_->Detach(collider, quietly);
    if (!quietly) impl_->Flush();
}

Vector3 PhysicsWorld::Velocity(const Rigidbody& body) const {
    return body.entity_ ? FromBt(body.entity_->body()->getLinearVelocity()) : Vector3::zero();
}

void PhysicsWorld::SetVelocity(Rigidbody& body, Vector3 value) {
    if (!body.entity_ || body.entity_->kinematic) return;
    btRigidBody* b = body.entity_->body();
    b->setLinearVelocity(ToBt(value) * b->getLinearFactor());
    b->activate(true);
}

Vector3 PhysicsWorld::AngularVelocity(const Rigidbody& body) const {
    return body.entity_ ? FromBt(body.entity_->body()->getAngularVelocity()) : Vector3::zero();
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& body, Vector3 value) {
    if (!body.entity_ || body.entity_->kinematic) return;
    btRigidBody* b = body.entity_->body();
    b->setAngularVelocity(ToBt(value) * b->getAngularFactor());
    b->activate(true);
}

void PhysicsWorld::ApplyBodySettings(Rigidbody& body) {
    if (body.entity_) impl_->ApplySettings(*body.entity_);
}

void PhysicsWorld::AddForce(Rigidbody& body, Vector3 force, int mode) {
    if (!body.entity_) return;
    impl_->ApplySettings(*body.entity_);
    if (body.entity_->kinematic) return;
    btRigidBody* b = body.entity_->body();
    const btVector3 f = ToBt(force);
    const btScalar mass = std::max(body.mass, 1e-6f);
    switch (static_cast<ForceMode>(mode)) {
    case ForceMode::Force:
        b->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        b->applyCentralForce(f * mass);
        break;
    case ForceMode::Impulse:
        b->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        b->applyCentralImpulse(f * mass);
        break;
    }
    b->activate(true);
}

void PhysicsWorld::MarkMoved(Rigidbody& body) {
    if (body.entity_) body.entity_->moved = true;
}

bool PhysicsWorld::IsSleeping(const Rigidbody& body) const {
    return body.entity_ && body.entity_->inWorld && !body.entity_->kinematic &&
           !body.entity_->body()->isActive();
}

void PhysicsWorld::WakeUp(Rigidbody& body) {
    if (body.entity_ && !body.entity_->kinematic) body.entity_->body()->activate(true);
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) {
    impl_->EnsureStructure();
    impl_->Flush();
    const PhysicsEntity* e = collider.entity_;
    return e ? e->rigidbody : nullptr;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, bool hitTriggers) {
    const Vector3 dir = direction.normalized();
    if (dir == Vector3::zero() || !(maxDistance > 0)) return false;
    impl_->EnsureStructure();
    impl_->Flush();
    const float length = std::min(maxDistance, LongestQuery);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    const Impl::QueryFilter filter{layerMask, hitTriggers};
    Impl::RayHitAt best;
    const bool found = impl_->CastRay(
        from, to,
        [&](const PhysicsEntity& e, const Collider& c) {
            return filter.Accepts(e.object.get()) && MaskHasLayer(layerMask, c.gameObject().layer);
        },
        best);
    if (!found) return false;
    Impl::Fill(hit, best.collider, from.lerp(to, best.fraction), best.normal, best.fraction * length);
    return true;
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                              float maxDistance, std::uint32_t layerMask, bool hitTriggers) {
    const Vector3 dir = direction.normalized();
    if (dir == Vector3::zero() || !(maxDistance > 0) || !(radius > 0)) return false;
    impl_->EnsureStructure();
    impl_->Flush();
    const float length = std::min(maxDistance, LongestQuery);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    Impl::SweepCallback callback(from, to, {layerMask, hitTriggers});
    btSphereShape sphere(radius);
    impl_->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                 btTransform(btQuaternion::getIdentity(), to), callback);
    if (!callback.hasHit() || !callback.collider) return false;
    Impl::Fill(hit, callback.collider, callback.m_hitPointWorld, callback.m_hitNormalWorld,
               callback.m_closestHitFraction * length);
    return true;
}

namespace bullet {

btDiscreteDynamicsWorld& WorldOf(PhysicsWorld& world) {
    return world.impl().world;
}

btRigidBody* BodyOf(Rigidbody& body, std::uint64_t* generation) {
    PhysicsWorld* world = PhysicsWorld::WorldOf(body);
    if (!world) return nullptr;
    world->impl().EnsureStructure();
    world->impl().Flush();
    const PhysicsEntity* e = PhysicsWorld::EntityOf(body);
    if (!e) return nullptr;
    if (generation) *generation = e->id;
    return e->inWorld ? e->body() : nullptr;
}

bool CastSolidRay(PhysicsWorld& world, Vector3 from, Vector3 to, const btCollisionObject* ignore,
                  SolidRayHit& hit) {
    PhysicsWorld::Impl::RayHitAt best;
    const bool found = world.impl().CastRay(
        ToBt(from), ToBt(to),
        [ignore](const PhysicsEntity& e, const Collider&) {
            return e.object.get() != ignore && e.kind != EntityKind::Trigger;
        },
        best);
    if (!found) return false;
    hit.fraction = best.fraction;
    hit.point = Vector3::Lerp(from, to, best.fraction);
    hit.normal = FromBt(best.normal);
    hit.object = best.entity->object.get();
    return true;
}

bool IsSolid(const btCollisionObject& object) {
    const PhysicsEntity* e = PhysicsWorld::Impl::EntityOf(&object);
    return e && e->kind != EntityKind::Trigger && !(e->kind == EntityKind::Body && e->parts.empty());
}

void AttachAction(Rigidbody& body, btActionInterface& action) {
    PhysicsWorld* world = PhysicsWorld::WorldOf(body);
    PhysicsEntity* e = PhysicsWorld::EntityOf(body);
    if (!world || !e) return;
    if (std::find(e->actions.begin(), e->actions.end(), &action) != e->actions.end()) return;
    e->actions.push_back(&action);
}

void DetachAction(PhysicsWorld& world, btActionInterface& action) {
    for (PhysicsEntity* e : world.impl().bodies) {
        auto it = std::find(e->actions.begin(), e->actions.end(), &action);
        if (it == e->actions.end()) continue;
        e->actions.erase(it);
        return;
    }
}

} // namespace bullet
} // namespace rw
