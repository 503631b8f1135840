#pragma once

#include "Platform/AddressTable.h"
#include "Platform/Coroutine.h"
#include "Platform/EngineSystem.h"
#include "Platform/InvokeScheduler.h"
#include "Platform/Ref.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace rw {

class Component;
class GameObject;
class Resources;
class SceneLoader;
class SceneManager;
class Transform;

// Components of one type, as a list the engine keeps (Engine::EnabledComponents): valid until the list
// is next asked for.
template <class T> class ComponentList {
public:
    explicit ComponentList(const std::vector<Component*>& list) : list_(list) {}

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T*;

        explicit Iterator(std::vector<Component*>::const_iterator at) : at_(at) {}
        T* operator*() const { return static_cast<T*>(*at_); }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) { return Iterator(at_++); }
        bool operator==(const Iterator&) const = default;

    private:
        std::vector<Component*>::const_iterator at_;
    };
    Iterator begin() const { return Iterator(list_.begin()); }
    Iterator end() const { return Iterator(list_.end()); }
    std::size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }

private:
    const std::vector<Component*>& list_;
};

// The running game world: every object, the frame loop and the services on it. One engine runs at a
// time; components reach it through Engine::Current().
class Engine {
public:
    // `contentDir` holds Scenes/ and Resources/.
    explicit Engine(std::filesystem::path contentDir = DefaultContentDir());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool Running();
    // $ROADWISE_CONTENT, else the project's Content folder.
    static std::filesystem::path DefaultContentDir();

    // One frame of the given length in seconds: starts, fixed steps, updates, delayed calls,
    // step sequences, late updates, then destruction and scene switches.
    void Step(float frameSeconds);

    const std::filesystem::path& contentDir() const { return contentDir_; }
    SceneManager& scenes() { return *scenes_; }
    Resources& resources() { return *resources_; }
    SceneLoader& sceneLoader() { return *sceneLoader_; }
    InvokeScheduler& invokes() { return invokes_; }

    template <class T, class... Args> T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T> T* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    GameObject& CreateObject(std::string name, Transform* parent);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // Whether a pointer kept from earlier still names a live object or component of this engine (not
    // destroyed, not freed); for raw pointers that may outlive what they point at (a Ref field knows
    // this by itself). Constant time; the first question has the engine learn where everything is,
    // which it keeps up from then on.
    bool Alive(const GameObject* object) const;
    bool Alive(const Component* component) const;
    // Whether what a handle names is there and not destroyed (a slot given again answers no more for
    // what held it before).
    bool Alive(ObjectHandle handle) const;
    // The running scene's central component of a class (Services), or null when there is none or it
    // was destroyed; null unregisters.
    Component* FindService(std::type_index type) const;
    void SetService(std::type_index type, Component* component);
    std::size_t componentCount() const { return components_.size(); }
    // The components of type T (subclasses included) that are active and enabled, in the order
    // GameObject::FindObjectsOfType gives them: object by object in the order the objects were made,
    // each object's in the order they were added. The engine keeps the list from the first time it is
    // asked for, as components come and go, so that what a frame draws is not searched for in every
    // object; a steady frame takes it as it is.
    template <class T> ComponentList<T> EnabledComponents() {
        return ComponentList<T>(EnabledOf(
            Kept(typeid(T), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; })));
    }
    // Changes whenever an object or a component is made or destroyed or an object changes parent, so that
    // what is found in the hierarchy can be kept until then (HierarchyCache).
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }

    // While objects are being built from a file, their lifecycle steps wait; WakeUp then runs
    // Awake and OnEnable through the built hierarchy.
    class BuildScope {
    public:
        explicit BuildScope(Engine& e) : engine_(e) { ++engine_.buildDepth_; }
        ~BuildScope() { --engine_.buildDepth_; }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& engine_;
    };
    bool building() const { return buildDepth_ > 0; }
    void WakeUp(GameObject& root);

    // Destroys every root object that is not kept across scene changes, at once.
    void DestroySceneObjects();

private:
    friend class Component;
    friend class GameObject;
    friend class Transform;

    void HierarchyChanged() { ++hierarchyVersion_; }
    // Gives an object or a component its slot, and takes it back as it is freed.
    template <class T> void Track(T& thing);
    template <class T> void Untrack(T& thing);
    void RegisterComponent(Component& c);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void SetHierarchyActive(GameObject& object, bool parentActive);
    void RequestDestroy(GameObject& object);
    void RequestDestroy(Component& component);
    void DestroyNow(GameObject& object);
    void TearDown(Component& component);
    void RunPendingStarts();
    // The components with one of the per-frame steps of their own, in the order they came, and of them
    // the ones that run it now (started, enabled, active, not destroyed), so that a steady frame visits
    // just those. The runners are found again only after something changed who runs.
    struct StepList {
        std::vector<Component*> all;
        std::vector<Component*> runners;
        std::uint64_t runnersFor = 0;
    };
    static bool Runs(const Component& c);
    // Something changed which components run their steps, or which are active and enabled: one
    // started, was enabled or disabled, its object activated or deactivated, or it was destroyed.
    void RunnersChanged() { ++runnersVersion_; }
    // The components of one type the engine keeps, every one not yet compacted away, in the order of
    // their objects and then of their own making; and of them those active and enabled, found again
    // only after something changed who is.
    struct KeptList {
        std::type_index type;
        bool (*isOfType)(const Component&);
        std::vector<Component*> all;
        std::vector<Component*> enabled;
        std::uint64_t enabledFor = 0;
    };
    KeptList& Kept(std::type_index type, bool (*isOfType)(const Component&));
    const std::vector<Component*>& EnabledOf(KeptList& kept);
    static void Keep(KeptList& kept, Component& c);
    template <class Call> void RunStep(StepList& steppers, Call step);
    void ResumeCoroutines();
    void ProcessDestroys();
    void Compact();
    void StartCoroutine(Component& owner, Task sequence);
    void StopCoroutines(const Component& owner);

    std::filesystem::path contentDir_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    StepList fixedUpdaters_, updaters_, lateUpdaters_;
    std::vector<std::unique_ptr<KeptList>> keptLists_;
    // Counts of the objects and components made, which number them in the order they were made.
    std::uint64_t objectsMade_ = 0, componentsMade_ = 0;
    std::uint64_t runnersVersion_ = 1;
    std::vector<Component*> pendingStarts_;
    std::vector<GameObject*> pendingObjectDestroys_;
    std::vector<Component*> pendingComponentDestroys_;
    bool needsCompaction_ = false;

    // The slots of the objects and the components there are; a freed slot is given again with its
    // generation one higher.
    struct HandleSlot {
        const GameObject* object = nullptr;
        const Component* component = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<HandleSlot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    // The slot of each object and component by its address, for the questions about raw pointers: kept
    // from the first such question on, so that a game whose references are all handles never pays for it.
    const AddressTable& SlotsByAddress() const;
    mutable AddressTable slotsByAddress_;
    mutable bool addressesKept_ = false;
    std::unordered_map<std::type_index, ObjectHandle> services_;

    struct RunningCoroutine {
        Component* owner;
        Task::Handle handle;
        bool stopped = false;
    };
    std::vector<RunningCoroutine> coroutines_;
    Task::Handle resuming_ = nullptr;

    InvokeScheduler invokes_;
    double fixedAccumulator_ = 0;
    int buildDepth_ = 0;
    std::uint64_t hierarchyVersion_ = 1;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<SceneLoader> sceneLoader_;
    Engine* previous_ = nullptr;
};

} // namespace rw
