#include "Platform/Engine.h"

#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/HierarchyCache.h"
#include "Platform/Resources.h"
#include "Platform/SceneLoader.h"
#include "Platform/SceneManager.h"
#include "Platform/Time.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <utility>

#ifndef ROADWISE_CONTENT_DIR
#define ROADWISE_CONTENT_DIR "Content"
#endif
#ifndef ROADWISE_INSTALLED_CONTENT
#define ROADWISE_INSTALLED_CONTENT "../share/roadwise/Content"
#endif

namespace rw {
namespace {
Engine* current = nullptr;
// Frames longer than this run no more fixed steps than this allows, so a stall does not snowball.
constexpr double MaximumStepSeconds = 1.0 / 3.0;
} // namespace

Engine::Engine(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)), previous_(current) {
    current = this;
    Time::Reset();
    try {
        resources_ = std::make_unique<Resources>(contentDir_ / "Resources");
        scenes_ = std::make_unique<SceneManager>(*this, contentDir_ / "Scenes");
        sceneLoader_ = std::make_unique<SceneLoader>(*scenes_);
    } catch (...) {
        // An engine whose content cannot be used never ran: what outlives it must not reach into it.
        current = previous_;
        throw;
    }
}

Engine::~Engine() {
    // Every object ends as it would in a scene change, its components disabled and destroyed, so that
    // what they left behind them (a static instance, a registration) goes with them. Components may
    // still reach the engine while they are torn down.
    for (auto& c : coroutines_)
        if (c.handle) c.handle.destroy();
    coroutines_.clear();
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform().parent()) roots.push_back(o.get());
    for (GameObject* root : roots) DestroyNow(*root);
    sceneLoader_.reset();
    keptLists_.clear();
    objects_.clear();
    systems_.clear();
    current = previous_;
}

Engine& Engine::Current() {
    if (!current) throw std::logic_error("no engine is running");
    return *current;
}

bool Engine::Running() {
    return current != nullptr;
}

std::uint64_t CurrentHierarchyVersion() {
    return Engine::Current().hierarchyVersion();
}

std::filesystem::path Engine::DefaultContentDir() {
    if (const char* dir = std::getenv("ROADWISE_CONTENT"); dir && *dir) return dir;
    // An installed program's content lies beside it; a program of the build tree has none there and
    // takes the source tree's. (A page's program has no file of its own: its content is its package's.)
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed =
            (program.parent_path() / ROADWISE_INSTALLED_CONTENT).lexically_normal();
        if (std::filesystem::is_directory(installed / "Scenes", error)) return installed;
    }
    return ROADWISE_CONTENT_DIR;
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    HierarchyChanged();
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
    GameObject& object = *objects_.back();
    object.serial_ = ++objectsMade_;
    Track(object);
    if (parent) object.transform().SetParent(parent, false);
    return object;
}

namespace {
// A component goes with its object as soon as the object is destroyed.
bool Gone(const Component& component) {
    return component.isDestroyed() || component.gameObject().isDestroyed();
}
} // namespace

template <class T> void Engine::Track(T& thing) {
    std::uint32_t slot;
    if (freeSlots_.empty()) {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    HandleSlot& entry = slots_[slot];
    ++entry.generation;
    if constexpr (std::is_same_v<T, GameObject>)
        entry.object = &thing;
    else
        entry.component = &thing;
    thing.handle_ = {slot, entry.generation};
    if (addressesKept_) slotsByAddress_.Insert(&thing, slot);
}

template <class T> void Engine::Untrack(T& thing) {
    if (thing.handle_.generation == 0) return;
    HandleSlot& entry = slots_[thing.handle_.slot];
    entry = {nullptr, nullptr, entry.generation};
    freeSlots_.push_back(thing.handle_.slot);
    if (addressesKept_) slotsByAddress_.Erase(&thing);
    thing.handle_ = {};
}

const AddressTable& Engine::SlotsByAddress() const {
    if (!addressesKept_) {
        for (const auto& object : objects_)
            if (object->handle_.generation) slotsByAddress_.Insert(object.get(), object->handle_.slot);
        for (const Component* component : components_)
            if (component->handle_.generation) slotsByAddress_.Insert(component, component->handle_.slot);
        addressesKept_ = true;
    }
    return slotsByAddress_;
}

bool Engine::Alive(ObjectHandle handle) const {
    if (handle.generation == 0 || handle.slot >= slots_.size()) return false;
    const HandleSlot& entry = slots_[handle.slot];
    if (entry.generation != handle.generation) return false;
    if (entry.object) return !entry.object->destroyRequested_;
    return entry.component && !Gone(*entry.component);
}

bool Engine::Alive(const GameObject* object) const {
    const auto slot = SlotsByAddress().Find(object);
    const GameObject* live = slot ? slots_[*slot].object : nullptr;
    return live && !live->destroyRequested_;
}

bool Engine::Alive(const Component* component) const {
    const auto slot = SlotsByAddress().Find(component);
    const Component* live = slot ? slots_[*slot].component : nullptr;
    return live && !Gone(*live);
}

ObjectHandle HandleOf(const GameObject* object) {
    return object->handle_;
}

ObjectHandle HandleOf(const Component* component) {
    return component->handle_;
}

ObjectHandle HandleOf(const Transform* transform) {
    return transform->gameObject().handle_;
}

bool HandleAlive(ObjectHandle handle) {
    return Engine::Running() && Engine::Current().Alive(handle);
}

Component* Engine::FindService(std::type_index type) const {
    const auto found = services_.find(type);
    if (found == services_.end() || !Alive(found->second)) return nullptr;
    return const_cast<Component*>(slots_[found->second.slot].component);
}

void Engine::SetService(std::type_index type, Component* component) {
    if (component)
        services_[type] = HandleOf(component);
    else
        services_.erase(type);
}

void Engine::RegisterComponent(Component& c) {
    HierarchyChanged();
    c.serial_ = ++componentsMade_;
    Track(c);
    components_.push_back(&c);
    for (const auto& kept : keptLists_)
        if (kept->isOfType(c)) Keep(*kept, c);
    if (c.steps_ & Component::FixedUpdateStep) fixedUpdaters_.all.push_back(&c);
    if (c.steps_ & Component::UpdateStep) updaters_.all.push_back(&c);
    if (c.steps_ & Component::LateUpdateStep) lateUpdaters_.all.push_back(&c);
    if (!building() && c.gameObject().activeInHierarchy()) ActivateComponent(c);
}

Engine::KeptList& Engine::Kept(std::type_index type, bool (*isOfType)(const Component&)) {
    for (const auto& kept : keptLists_)
        if (kept->type == type) return *kept;
    auto& kept = *keptLists_.emplace_back(std::make_unique<KeptList>(KeptList{type, isOfType, {}, {}, 0}));
    for (const auto& o : objects_)
        for (const auto& c : o->components_)
            if (isOfType(*c)) kept.all.push_back(c.get());
    return kept;
}

void Engine::Keep(KeptList& kept, Component& c) {
    const auto before = [](const Component* a, const Component* b) {
        return std::pair(a->gameObject_->serial_, a->serial_) <
               std::pair(b->gameObject_->serial_, b->serial_);
    };
    // Most come on the newest object; one added to an older object takes its place among the others.
    if (kept.all.empty() || before(kept.all.back(), &c))
        kept.all.push_back(&c);
    else
        kept.all.insert(std::upper_bound(kept.all.begin(), kept.all.end(), &c, before), &c);
    kept.enabledFor = 0;
}

const std::vector<Component*>& Engine::EnabledOf(KeptList& kept) {
    if (kept.enabledFor != runnersVersion_) {
        kept.enabled.clear();
        for (Component* c : kept.all)
            if (c->isActiveAndEnabled()) kept.enabled.push_back(c);
        kept.enabledFor = runnersVersion_;
    }
    return kept.enabled;
}

void Engine::ActivateComponent(Component& c) {
    if (c.destroyRequested_) return;
    // The flags are set before the callbacks, so a callback that leads back here does not run
    // Awake or OnEnable twice. Awake runs even on a disabled component; OnEnable and Start wait
    // until it is enabled.
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Awake may have deactivated the object or disabled the component.
    if (c.enabled_ && !c.enabledCalled_ && c.gameObject().activeInHierarchy()) {
        c.enabledCalled_ = true;
        c.OnEnable();
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStarts_.push_back(&c);
        }
    }
}

void Engine::DeactivateComponent(Component& c) {
    // Pairs OnDisable with an earlier OnEnable: a component that was never enabled gets neither.
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
}

// An object's own components wake before its children's. A child that one of them switches off is
// skipped by the check at the top of its own call.
void Engine::WakeUp(GameObject& root) {
    if (!root.activeInHierarchy()) return;
    // Copy: Awake may add components or children.
    std::vector<Component*> own;
    for (auto& c : root.components_) own.push_back(c.get());
    for (Component* c : own) ActivateComponent(*c);
    const auto children = root.transform().children();
    for (Transform* child : children) WakeUp(child->gameObject());
}

void Engine::SetHierarchyActive(GameObject& object, bool parentActive) {
    const bool nowActive = parentActive && object.activeSelf_;
    // The children's state follows from this one, so an unchanged value ends the walk. Switching
    // on a parent leaves a child whose own flag is off, and all below it, untouched.
    if (nowActive == object.activeInHierarchy_) return;
    object.activeInHierarchy_ = nowActive;
    RunnersChanged();
    if (!building()) {
        std::vector<Component*> own;
        for (auto& c : object.components_) own.push_back(c.get());
        for (Component* c : own) {
            if (nowActive) {
                ActivateComponent(*c);
            } else {
                DeactivateComponent(*c);
                StopCoroutines(*c);
            }
        }
    }
    const auto children = object.transform().children();
    // Passes the stored state rather than nowActive, because a callback above may have switched
    // this object again.
    for (Transform* child : children) SetHierarchyActive(child->gameObject(), object.activeInHierarchy_);
}

void Engine::RequestDestroy(GameObject& object) {
    if (object.destroyRequested_) return;
    HierarchyChanged();
    RunnersChanged();
    // The whole subtree is marked at once, so that its objects stop running and count as dead
    // right away. Only the top object is queued, as DestroyNow goes down to the children itself.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyRequested_ = true;
        for (Transform* child : o->transform().children()) stack.push_back(&child->gameObject());
    }
    pendingObjectDestroys_.push_back(&object);
}

void Engine::RequestDestroy(Component& component) {
    if (component.destroyRequested_) return;
    HierarchyChanged();
    RunnersChanged();
    component.destroyRequested_ = true;
    pendingComponentDestroys_.push_back(&component);
}

void Engine::TearDown(Component& c) {
    if (c.tornDown_) return;
    HierarchyChanged();
    RunnersChanged();
    // Set before the callbacks, so a second teardown started from one of them returns at once.
    // OnDestroy comes after OnDisable and runs only if Awake did.
    c.tornDown_ = true;
    c.destroyRequested_ = true;
    DeactivateComponent(c);
    StopCoroutines(c);
    c.CancelInvoke();
    if (c.awoken_) c.OnDestroy();
    needsCompaction_ = true;
}

void Engine::DestroyNow(GameObject& object) {
    if (object.tornDown_) return;
    HierarchyChanged();
    RunnersChanged();
    object.tornDown_ = true;
    object.destroyRequested_ = true;
    const auto children = object.transform().children();
    for (Transform* child : children) DestroyNow(child->gameObject());
    // Goes by index because OnDestroy may add a component to this very list. The object then
    // leaves its parent, which may live on and must not keep a pointer to it.
    for (std::size_t i = 0; i < object.components_.size(); ++i) TearDown(*object.components_[i]);
    object.transform().SetParent(nullptr, true);
    needsCompaction_ = true;
}

void Engine::DestroySceneObjects() {
    ProcessDestroys();
    std::vector<GameObject*> roots;
    // Only the root's persistent flag is asked, so children share the fate of their root. Roots
    // are collected first, since destroying them runs callbacks that may change the object list.
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->persistent_) roots.push_back(o.get());
    for (GameObject* root : roots) DestroyNow(*root);
    ProcessDestroys();
    Compact();
}

void Engine::RunPendingStarts() {
    // Start may enable further components: take the list as it grows.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        // Cleared before the checks, so that a component skipped as inactive can be queued again.
        c->startQueued_ = false;
        if (c->destroyRequested_ || c->started_) continue;
        if (!c->isActiveAndEnabled()) continue; // queued again on its next activation
        c->started_ = true;
        RunnersChanged();
        c->Start();
    }
    pendingStarts_.clear();
}

void Engine::StartCoroutine(Component& owner, Task sequence) {
    Task::Handle handle = sequence.Release();
    if (!handle) return;
    // Listed before its first run, so that StopCoroutines can find it even then. The entry is
    // reached by index, as the sequence may start another one and make the list reallocate; outer
    // restores the sequence that started this one. A finished entry stays, emptied, until
    // ResumeCoroutines removes it, which keeps the indexes of callers valid.
    coroutines_.push_back({&owner, handle});
    const std::size_t index = coroutines_.size() - 1;
    Task::Handle outer = resuming_;
    resuming_ = handle;
    handle.resume();
    resuming_ = outer;
    RunningCoroutine& entry = coroutines_[index];
    if (handle.done() || entry.stopped) {
        handle.destroy();
        entry.handle = nullptr;
        entry.stopped = true;
    }
}

void Engine::StopCoroutines(const Component& owner) {
    for (auto& c : coroutines_) {
        if (c.owner != &owner || c.stopped) continue;
        c.stopped = true;
        // A sequence that stops its own object is torn down once it has suspended.
        if (c.handle != resuming_) {
            c.handle.destroy();
            c.handle = nullptr;
        }
    }
}

void Engine::ResumeCoroutines() {
    // Sequences started during this pass lie beyond count and are first looked at in the next
    // frame. One that waited for the next frame in frame 7 is not ready while the count is 7 and
    // resumes at 8.
    const std::size_t count = coroutines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (coroutines_[i].stopped) continue;
        Task::Handle handle = coroutines_[i].handle;
        const WaitCondition& wait = handle.promise().wait;
        bool ready = false;
        switch (wait.kind) {
        case WaitCondition::Kind::NextFrame:
            ready = Time::frameCount() > wait.frame;
            break;
        case WaitCondition::Kind::GameTime:
            // The small allowance keeps rounding in the summed time from costing a frame.
            ready = Time::time() + 1e-9 >= wait.until;
            break;
        case WaitCondition::Kind::UnscaledTime:
            ready = Time::unscaledTime() + 1e-9 >= wait.until;
            break;
        }
        if (!ready) continue;
        resuming_ = handle;
        handle.resume();
        resuming_ = nullptr;
        RunningCoroutine& entry = coroutines_[i];
        // A finished coroutine stays suspended at its end, so its frame has to be destroyed by
        // hand.
        if (handle.done() || entry.stopped) {
            handle.destroy();
            entry.handle = nullptr;
            entry.stopped = true;
        }
    }
    std::erase_if(coroutines_, [](const RunningCoroutine& c) { return c.stopped && !c.handle; });
}

void Engine::ProcessDestroys() {
    // Destruction may request more destruction: run until settled.
    while (!pendingComponentDestroys_.empty() || !pendingObjectDestroys_.empty()) {
        // Moves the list out before walking it, so requests made by the callbacks land in a fresh
        // list for the next round.
        auto components = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        for (Component* c : components) TearDown(*c);
        auto objects = std::move(pendingObjectDestroys_);
        pendingObjectDestroys_.clear();
        for (GameObject* o : objects) DestroyNow(*o);
    }
    if (needsCompaction_) Compact();
}

void Engine::Compact() {
    needsCompaction_ = false;
    HierarchyChanged();
    RunnersChanged();
    const auto destroyed = [](Component* c) { return c->destroyRequested_; };
    for (Component* c : components_)
        if (c->destroyRequested_) Untrack(*c);
    std::erase_if(components_, destroyed);
    for (StepList* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_}) std::erase_if(list->all, destroyed);
    for (const auto& kept : keptLists_) std::erase_if(kept->all, destroyed);
    std::erase_if(pendingStarts_, destroyed);
    for (auto& o : objects_) {
        if (o->destroyRequested_) continue;
        std::erase_if(o->components_,
                      [](const std::unique_ptr<Component>& c) { return c->destroyRequested_; });
    }
    for (auto& o : objects_)
        if (o->destroyRequested_) Untrack(*o);
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyRequested_; });
}

bool Engine::Runs(const Component& c) {
    return c.started_ && c.enabled_ && !c.destroyRequested_ && c.gameObject_->activeInHierarchy_ &&
           !c.gameObject_->destroyRequested_;
}

template <class Call> void Engine::RunStep(StepList& steppers, Call step) {
    // The list is rebuilt only when the version has moved, which saves asking every component on
    // every step.
    if (steppers.runnersFor != runnersVersion_) {
        steppers.runners.clear();
        for (Component* c : steppers.all)
            if (Runs(*c)) steppers.runners.push_back(c);
        steppers.runnersFor = runnersVersion_;
    }
    // Components added during the step wait for the next frame; destroyed ones stay in the list until
    // the end of the frame but no longer run. Once a step has changed who runs, each of the rest is
    // asked as it comes, those that did not run before among them.
    Component* const* runners = steppers.runners.data();
    const std::size_t runnerCount = steppers.runners.size();
    const std::size_t count = steppers.all.size();
    const std::uint64_t version = runnersVersion_;
    for (std::size_t i = 0; i < runnerCount; ++i) {
        step(*runners[i]);
        if (runnersVersion_ != version) [[unlikely]] {
            // The runners come in the order of all, so this one stands at i or after it.
            std::size_t k = i;
            while (steppers.all[k] != runners[i]) ++k;
            // With A, B, C, D in all and A, C, D running, a first step of A that enables an
            // already started B leads to B, C and D each being asked in turn. Had C enabled B, B
            // would have to wait, since the walk goes on after C.
            for (++k; k < count; ++k)
                if (Runs(*steppers.all[k])) step(*steppers.all[k]);
            return;
        }
    }
}

void Engine::Step(float frameSeconds) {
    Time::inFixedStep_ = false;
    Time::unscaledDeltaTime_ = frameSeconds;
    Time::deltaTime_ = frameSeconds * Time::timeScale_;
    Time::unscaledTime_ += frameSeconds;
    Time::time_ += Time::deltaTime_;
    ++Time::frameCount_;

    RunPendingStarts();
    // Delayed calls that are due run before this frame's physics, so that what a rule zone shows again
    // on each step stays shown even when an earlier call hides it now.
    invokes_.RunDue(Time::time_);

    // A frame of 0.05 s at a step of 0.02 runs two fixed steps and carries 0.01 over. A frame of 1
    // s counts as a third of a second and gives 16 steps. Scaled time is used, so a time scale of
    // 0 adds nothing.
    fixedAccumulator_ += std::min<double>(Time::deltaTime_, MaximumStepSeconds);
    const double fixedStep = Time::fixedDeltaTime_;
    while (fixedAccumulator_ + 1e-9 >= fixedStep) {
        fixedAccumulator_ -= fixedStep;
        Time::inFixedStep_ = true;
        RunStep(fixedUpdaters_, [](Component& c) { c.FixedUpdate(); });
        // A system may be added while the systems run (physics is made on first use).
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(Time::fixedDeltaTime_);
        Time::inFixedStep_ = false;
    }

    // Takes in components enabled since the first pass, by delayed calls or fixed steps, so that
    // they get Start before this frame's Update.
    RunPendingStarts();
    RunStep(updaters_, [](Component& c) { c.Update(); });
    // Runs between the two update steps, so LateUpdate sees what the sequences changed in this
    // frame.
    ResumeCoroutines();
    RunStep(lateUpdaters_, [](Component& c) { c.LateUpdate(); });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->FrameEnd();

    // Memory is freed here, after the step lists have been walked, because RunStep holds plain
    // pointers to components.
    ProcessDestroys();
    sceneLoader_->FrameEnd();
    scenes_->FrameEnd();
}

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    // Gives fifty fixed steps per second of game time. Step raises the frame count before it runs
    // anything, so the first frame is number 1.
    fixedDeltaTime_ = 0.02f;
    time_ = unscaledTime_ = 0;
    timeScale_ = 1;
    frameCount_ = 0;
    inFixedStep_ = false;
}

} // namespace rw
