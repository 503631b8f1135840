#include "Platform/ContentError.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <random>

using namespace rw;
using namespace rw::test;

namespace {

class LifecycleTest : public ::testing::Test {
protected:
    // The World of an earlier test may have written OnDisable and OnDestroy entries as it ended,
    // after that test's last Take.
    void SetUp() override { Recorder::journal.clear(); }
    // Hands over the entries so far and leaves the journal empty, so each expectation covers only
    // what came since the last call.
    std::vector<std::string> Take() { return std::exchange(Recorder::journal, {}); }
    World world;
};

Recorder& AddRecorder(GameObject& o, std::string label) {
    return o.AddComponent<Recorder>(std::move(label));
}

// Shorter than a fixed step, so that only frame updates run.
constexpr float Short = 0.001f;

TEST_F(LifecycleTest, FirstFrameRunsStartBeforeFixedAndFrameUpdates) {
    GameObject& o = GameObject::Create("A");
    AddRecorder(o, "a");
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    // Long enough for one fixed step, which is why FixedUpdate appears here and not after the
    // Short step below.
    world.engine.Step(0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    world.engine.Step(Short); // no fixed step is due yet
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

// Steps a class has through its base or keeps private still run, each in its place in the frame, and
// the order of the components is the order they came in whichever steps they have.
class HiddenUpdate : public Component {
    // Private here, so the engine can reach it only as a virtual call through Component.
    void Update() override { Recorder::journal.push_back("hidden.Update"); }
};
class LateOnly : public Component {
public:
    void LateUpdate() override { Recorder::journal.push_back("late.LateUpdate"); }
};
// Declares no step of its own; its LateUpdate comes from LateOnly alone.
class InheritsLate : public LateOnly {};
// Registers the type as the program starts, so the name is known when the test looks it up.
const auto hiddenRegistration = Reflect<HiddenUpdate>("TestHiddenUpdate");

TEST_F(LifecycleTest, StepsFromBaseClassesAndPrivateOverridesRunInTheOrderComponentsCame) {
    GameObject& o = GameObject::Create("A");
    o.AddComponent(*TypeRegistry::Instance().Find("TestHiddenUpdate"));
    o.AddComponent<InheritsLate>();
    AddRecorder(o, "a");
    // The first frame also brings a.Start, so its entries are dropped and the second frame shows
    // the updates alone. One kind of update goes through all the components before the next kind
    // begins.
    world.engine.Step(Short);
    Take();
    world.engine.Step(Short);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"hidden.Update", "a.Update", "late.LateUpdate", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivatedAndDisablesOnEachDeactivation) {
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", &parent.transform());
    // The child stays active in itself but not in the hierarchy, so its Recorder is added without
    // an Awake; that comes with the parent's activation.
    parent.SetActive(false);
    AddRecorder(child, "c");
    world.engine.Step(0.02f);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
    world.engine.Step(0.02f);
    EXPECT_EQ(Take().front(), "c.Start"); // Awake and Start run once only
    parent.SetActive(false);
    parent.SetActive(true);
    world.engine.Step(0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.FixedUpdate", "c.Update",
                                                "c.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivationDuringAFrameSkipsTheRestOfThatFrame) {
    GameObject& first = GameObject::Create("First");
    GameObject& second = GameObject::Create("Second");
    Recorder& a = AddRecorder(first, "a");
    AddRecorder(second, "b");
    world.engine.Step(Short);
    Take();
    // The Recorder a comes before b, so the change lands before b's turn. b.OnDisable is written
    // at once, inside a's update, and b then misses both Update and LateUpdate.
    a.duringUpdate = [&] { second.SetActive(false); };
    world.engine.Step(Short);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "b.OnDisable", "a.LateUpdate"}));
}

// What an update does to a later component holds for the rest of the frame, and the components after it
// still run: a component disabled or destroyed misses its steps, one enabled or activated again runs them.
TEST(LifecycleChangeDuringAFrameTest, HoldsForTheLaterComponentsOfThatFrame) {
    struct Case {
        const char* what;
        // The first is applied between frames, the second from a's update in the frame that is
        // recorded; both get the second object and its Recorder b.
        std::function<void(GameObject&, Recorder&)> before, during;
        std::vector<std::string> frame;
    };
    const auto nothing = [](GameObject&, Recorder&) {};
    // A destroyed component misses its updates at once, yet its OnDisable and OnDestroy come only
    // after the late updates.
    const std::vector<Case> cases{
        {"disabled",
         nothing,
         [](GameObject&, Recorder& b) { b.SetEnabled(false); },
         {"a.Update", "b.OnDisable", "c.Update", "a.LateUpdate", "c.LateUpdate"}},
        {"destroyed",
         nothing,
         [](GameObject&, Recorder& b) { GameObject::Destroy(&b); },
         {"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate", "b.OnDisable", "b.OnDestroy"}},
        {"enabled again",
         [](GameObject&, Recorder& b) { b.SetEnabled(false); },
         [](GameObject&, Recorder& b) { b.SetEnabled(true); },
         {"a.Update", "b.OnEnable", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}},
        {"activated again",
         [](GameObject& second, Recorder&) { second.SetActive(false); },
         [](GameObject& second, Recorder&) { second.SetActive(true); },
         {"a.Update", "b.OnEnable", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        Recorder& a = AddRecorder(GameObject::Create("First"), "a");
        GameObject& second = GameObject::Create("Second");
        Recorder& b = AddRecorder(second, "b");
        AddRecorder(GameObject::Create("Third"), "c");
        // Gets every Start out of the way, so none shows up in the recorded frame.
        world.engine.Step(Short);
        c.before(second, b);
        // Lets a whole frame pass first, so a component switched off above has already missed one
        // when it is brought back.
        world.engine.Step(Short);
        // Drops the entries of the two frames above and those the previous case's World wrote as
        // it ended.
        Recorder::journal.clear();
        a.duringUpdate = [&] { c.during(second, b); };
        world.engine.Step(Short);
        EXPECT_EQ(std::exchange(Recorder::journal, {}), c.frame);
    }
}

TEST_F(LifecycleTest, ComponentAddedDuringAFrameStartsOnTheNextFrame) {
    GameObject& o = GameObject::Create("O");
    Recorder& a = AddRecorder(o, "a");
    world.engine.Step(Short);
    Take();
    // Awake and OnEnable run as the component is added, in the middle of the frame; Start and the
    // updates wait for the next one.
    a.duringUpdate = [&] { AddRecorder(GameObject::Create("New"), "n"); };
    world.engine.Step(Short);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "n.Awake", "n.OnEnable", "a.LateUpdate"}));
    world.engine.Step(Short);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"n.Start", "a.Update", "n.Update", "a.LateUpdate", "n.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoStartUntilEnabled) {
    GameObject& o = GameObject::Create("O");
    Recorder& a = AddRecorder(o, "a");
    a.SetEnabled(false);
    world.engine.Step(0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    // Enabling writes OnEnable at once; the Start that was held back follows in the next frame,
    // before the first Update.
    a.SetEnabled(true);
    world.engine.Step(Short);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndTakesTheChildren) {
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", &parent.transform());
    Recorder& p = AddRecorder(parent, "p");
    AddRecorder(child, "c");
    world.engine.Step(Short);
    Take();
    // isDestroyed is true as soon as Destroy returns, though the callbacks wait for the end of the
    // frame. The remaining updates of both objects are skipped, and the child's component ends
    // before the parent's.
    p.duringUpdate = [&] {
        GameObject::Destroy(&parent);
        EXPECT_TRUE(parent.isDestroyed());
    };
    world.engine.Step(Short);
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.Update", "c.OnDisable", "c.OnDestroy", "p.OnDisable",
                                                "p.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("Parent"), nullptr);
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
    EXPECT_EQ(world.engine.objects().size(), 0u);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    GameObject& o = GameObject::Create("O");
    Recorder& a = AddRecorder(o, "a");
    AddRecorder(o, "b");
    world.engine.Step(Short);
    Take();
    // Called between frames: the lookup below skips this component at once, but its OnDisable and
    // OnDestroy wait for the end of the next frame.
    GameObject::Destroy(&a);
    EXPECT_EQ(o.GetComponent<Recorder>()->label, "b"); // a destroyed component is no longer found
    world.engine.Step(Short);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b.Update", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(o.components().size(), 1u);
}

TEST_F(LifecycleTest, LookupByNameTagTypeAndHierarchy) {
    GameObject& car = GameObject::Create("Car");
    car.tag = "PlayerCar";
    GameObject& wheel = GameObject::Create("wheel", &car.transform());
    GameObject& hub = GameObject::Create("hub", &wheel.transform());
    AddRecorder(hub, "hub");
    AddRecorder(car, "car");
    EXPECT_EQ(GameObject::FindWithTag("PlayerCar"), &car);
    EXPECT_EQ(GameObject::Find("hub"), &hub);
    EXPECT_EQ(car.transform().Find("wheel/hub"), &hub.transform());
    EXPECT_EQ(hub.path(), "Car/wheel/hub");
    EXPECT_EQ(hub.GetComponentInParent<Recorder>()->label, "hub");
    // wheel has no Recorder, so the search climbs to Car; for hub it ended on the object itself.
    EXPECT_EQ(wheel.GetComponentInParent<Recorder>()->label, "car");
    EXPECT_EQ(car.GetComponentsInChildren<Recorder>().size(), 2u);
    // Takes hub out of the active hierarchy too. That leaves car's Recorder as the only one found,
    // unless a lookup asks for inactive ones as well.
    wheel.SetActive(false);
    EXPECT_EQ(GameObject::Find("hub"), nullptr);
    EXPECT_EQ(car.GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(car.GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(GameObject::FindObjectsOfType<Recorder>().size(), 1u);
}

// Something done to the placements of a parent and its child, and whether the child's listener hears
// of it.
struct PlacementChange {
    const char* name;
    friend void PrintTo(const PlacementChange& c, std::ostream* os) { *os << c.name; }
    std::function<void(Transform& parent, Transform& child)> act;
    bool heard;
};

class ChildListenerTest : public ::testing::TestWithParam<PlacementChange> {
protected:
    struct Tally final : TransformListener {
        std::vector<Transform*> moved;
        void TransformMoved(Transform& t) override { moved.push_back(&t); }
    };
    // Outlives the objects, which may still move as the world goes.
    Tally tally;
    World world;
};

TEST_P(ChildListenerTest, HearsEveryChangeOfItsPlaceInTheWorld) {
    Transform& parent = GameObject::Create("Parent").transform();
    Transform& child = GameObject::Create("Child").transform();
    child.SetParent(&parent);
    child.SetLocalPosition({1, 2, 3});
    child.SetListener(&tally);
    GetParam().act(parent, child);
    EXPECT_EQ(tally.moved, GetParam().heard ? std::vector<Transform*>{&child} : std::vector<Transform*>{});
}

INSTANTIATE_TEST_SUITE_P(LifecycleTest, ChildListenerTest,
                         ::testing::Values(PlacementChange{"OwnPosition",
                                                           [](Transform&, Transform& c) {
                                                               c.SetLocalPosition({4, 5, 6});
                                                           },
                                                           true},
                                           PlacementChange{"OwnRotation",
                                                           [](Transform&, Transform& c) {
                                                               c.Rotate({0, 90, 0});
                                                           },
                                                           true},
                                           PlacementChange{"OwnScale",
                                                           [](Transform&, Transform& c) {
                                                               c.SetLocalScale({2, 2, 2});
                                                           },
                                                           true},
                                           PlacementChange{"WorldPosition",
                                                           [](Transform&, Transform& c) {
                                                               c.SetPosition({0, 0, 9});
                                                           },
                                                           true},
                                           PlacementChange{"ParentPosition",
                                                           [](Transform& p, Transform&) {
                                                               p.SetLocalPosition({0, 1, 0});
                                                           },
                                                           true},
                                           PlacementChange{"ParentRotation",
                                                           [](Transform& p, Transform&) {
                                                               p.SetEulerAngles({0, 45, 0});
                                                           },
                                                           true},
                                           PlacementChange{"ParentScale",
                                                           [](Transform& p, Transform&) {
                                                               p.SetLocalScale({3, 1, 1});
                                                           },
                                                           true},
                                           PlacementChange{
                                               "LeftInPlace",
                                               [](Transform&, Transform& c) { c.SetParent(nullptr); }, true},
                                           PlacementChange{"SamePositionAgain",
                                                           [](Transform&, Transform& c) {
                                                               c.SetLocalPosition({1, 2, 3});
                                                           },
                                                           false},
                                           PlacementChange{"SiblingMoved",
                                                           [](Transform& p, Transform&) {
                                                               Transform& sibling =
                                                                   GameObject::Create("Sibling").transform();
                                                               sibling.SetParent(&p);
                                                               sibling.SetLocalPosition({7, 0, 0});
                                                           },
                                                           false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, ReparentingKeepsWorldPlacementAndFollowsTheNewParentsActivation) {
    GameObject& a = GameObject::Create("A");
    a.transform().SetLocalPosition({10, 0, 0});
    a.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    GameObject& b = GameObject::Create("B");
    b.transform().SetLocalPosition({10, 0, 5});
    b.transform().SetParent(&a.transform());
    const Vector3 p = b.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    EXPECT_NEAR(b.transform().localPosition().x, -5,
                1e-4); // 5 ahead in world = 5 to the left of a turned parent
    a.SetActive(false);
    GameObject& c = GameObject::Create("C");
    c.transform().SetParent(&a.transform());
    EXPECT_FALSE(c.activeInHierarchy());
    a.transform().SetParent(&b.transform()); // a cycle is refused
    EXPECT_EQ(a.transform().parent(), nullptr);
}

// The lists of enabled components the engine keeps by type hold, after every change, what a search of
// every object finds active and enabled, in the same order: subclasses among them, components added to
// older objects in their objects' places, through activation, disabling, reparenting and destruction,
// whether a list was first asked for before the changes or after them.
class Shown : public Component {};
class ShownPart : public Shown {};
class Unshown : public Component {};

template <class T> std::vector<T*> FoundActiveAndEnabled() {
    std::vector<T*> found = GameObject::FindObjectsOfType<T>();
    std::erase_if(found, [](const T* c) { return !c->isActiveAndEnabled(); });
    return found;
}

template <class T> std::vector<T*> Kept(Engine& engine) {
    const auto list = engine.EnabledComponents<T>();
    return {list.begin(), list.end()};
}

TEST_F(LifecycleTest, EnabledComponentsKeptByTypeAreWhatASearchFindsInItsOrder) {
    EXPECT_TRUE(Kept<Shown>(world.engine).empty()); // asked for before anything is made
    std::mt19937 random(24);
    std::vector<GameObject*> objects;
    const auto any = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const auto someObject = [&]() -> GameObject& { return *objects[any(objects.size())]; };
    for (int change = 0; change < 600; ++change) {
        if (objects.empty() || any(6) == 0) {
            Transform* parent = objects.empty() || any(2) == 0 ? nullptr : &someObject().transform();
            objects.push_back(&GameObject::Create("O" + std::to_string(change), parent));
        }
        GameObject& o = someObject();
        const std::vector<Shown*> shown = o.GetComponents<Shown>();
        switch (any(9)) {
        case 0:
        case 1:
            o.AddComponent<Shown>();
            break;
        case 2:
            o.AddComponent<ShownPart>();
            break;
        case 3:
            o.AddComponent<Unshown>();
            break;
        case 4:
            if (!shown.empty()) shown[any(shown.size())]->SetEnabled(any(2) == 0);
            break;
        case 5:
            o.SetActive(!o.activeSelf());
            break;
        case 6:
            o.transform().SetParent(any(3) == 0 ? nullptr : &someObject().transform());
            break;
        case 7:
            if (!shown.empty() && any(3) == 0) GameObject::Destroy(shown[any(shown.size())]);
            break;
        case 8:
            if (any(8) == 0) {
                GameObject::Destroy(&o);
                std::erase_if(objects, [](const GameObject* gone) { return gone->isDestroyed(); });
            }
            break;
        }
        if (any(4) == 0) world.engine.Step(Short);
        ASSERT_EQ(Kept<Shown>(world.engine), FoundActiveAndEnabled<Shown>()) << "after change " << change;
        // The subclass's list is first asked for halfway.
        if (change >= 300) {
            ASSERT_EQ(Kept<ShownPart>(world.engine), FoundActiveAndEnabled<ShownPart>())
                << "after " << change;
        }
    }
    EXPECT_GT(Kept<Shown>(world.engine).size(), 20u);
}

// An engine that ends destroys what is left in it as a scene change does, kept objects too, so that
// what its components registered goes with them.
TEST(EngineEndTest, DisablesAndDestroysEveryComponentLeft) {
    Recorder::journal.clear();
    {
        World world;
        AddRecorder(GameObject::Create("Scene"), "s");
        GameObject& kept = GameObject::Create("Kept");
        GameObject::DontDestroyOnLoad(&kept);
        AddRecorder(kept, "k");
        world.engine.Step(0.02f);
        // From here on, only the end of the World at the closing brace adds entries.
        Recorder::journal.clear();
    }
    std::vector<std::string> ends = std::exchange(Recorder::journal, {});
    // Sorted because the order in which the two objects end is not part of the expectation.
    // OnDestroy stands before OnDisable below by spelling alone.
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(ends, (std::vector<std::string>{"k.OnDestroy", "k.OnDisable", "s.OnDestroy", "s.OnDisable"}));
}

// An engine whose content cannot be used is not made, and leaves no engine running behind it: what
// ends after it (the online session, the store) finds no engine to reach into.
TEST(EngineEndTest, AnEngineThatCannotBeMadeLeavesNoEngineRunning) {
    const TempDir content;
    std::filesystem::create_directories(content / "Scenes");
    EXPECT_THROW(Engine{content.path()}, ContentError);
    EXPECT_FALSE(Engine::Running());
    {
        World outer;
        EXPECT_THROW(Engine{content.path()}, ContentError);
        EXPECT_EQ(&Engine::Current(), &outer.engine);
    }
    EXPECT_FALSE(Engine::Running());
}

} // namespace
