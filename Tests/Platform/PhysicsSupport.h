#pragma once

#include "Platform/Component.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/Rigidbody.h"

#include <memory>
#include <string>
#include <vector>

namespace rw::test {

// A flat static ground: the top face at y = 0, `size` metres square.
inline GameObject& MakeGround(float size = 600) {
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().SetLocalPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {size, 1, size};
    return ground;
}

// A box of `size` at `position`: a dynamic body of `mass` kg, or static without mass.
inline GameObject& MakeBox(std::string name, Vector3 position, Vector3 size = Vector3::one(), float mass = 0,
                           bool trigger = false) {
    GameObject& box = GameObject::Create(std::move(name));
    box.transform().SetLocalPosition(position);
    if (mass > 0) box.AddComponent<Rigidbody>().mass = mass;
    auto& collider = box.AddComponent<BoxCollider>();
    collider.size = size;
    collider.isTrigger = trigger;
    return box;
}

// The contacts an object heard of, as "<event> <other's name> <other's tag>", kept apart from the
// object so that they can be read after it is destroyed.
struct ContactJournal {
    std::vector<std::string> events;
    std::size_t Count(const std::string& event) const {
        std::size_t n = 0;
        for (const auto& e : events) n += e.rfind(event + " ", 0) == 0;
        return n;
    }
    // The events other than stays, in order.
    std::vector<std::string> Changes() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.rfind("stay ", 0) != 0) out.push_back(e);
        return out;
    }
};

class ContactLog : public Component {
public:
    std::shared_ptr<ContactJournal> journal = std::make_shared<ContactJournal>();
    void OnTriggerEnter(GameObject& other) override { Add("enter", other); }
    void OnTriggerStay(GameObject& other) override { Add("stay", other); }
    void OnTriggerExit(GameObject& other) override { Add("exit", other); }
    void OnCollisionEnter(GameObject& other) override { Add("collision", other); }

private:
    void Add(const char* event, GameObject& other) {
        journal->events.push_back(std::string(event) + " " + other.name + " " + other.tag);
    }
};

// Puts a ContactLog on the object and gives its journal.
inline std::shared_ptr<ContactJournal> Listen(GameObject& object) {
    return object.AddComponent<ContactLog>().journal;
}

} // namespace rw::test
