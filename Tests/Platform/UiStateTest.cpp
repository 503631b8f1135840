/*
 * Checks the state of the controls themselves, without pointers: what they accept, what they
 * announce and where they are laid out. Most of the event tests build a JSON scene with
 * ControlScene and Call, load it into a StateWorld and set off the control's event. The calls
 * written in the scene then reach TestCallRecorder through its reflected operations, and its list
 * shows which ran, in what order and with which arguments. Scene text is checked on loading as far
 * as it can be, and what shows up later is logged when the event fires. The last two tests cover
 * switching objects and the geometry of UiRect and Canvas.
 */
#include "Platform/Debug.h"
#include "Platform/Reflection.h"
#include "Platform/UI/ActiveSwitch.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/UiRect.h"
#include "Tests/Platform/StateWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <tuple>

namespace rw {
namespace {

using test::ContentErrorOf;
using test::StateWorld;

// Notes each call it gets, for the events to call.
class TestCallRecorder : public Component {
public:
    // Operations and the tests' own listeners write to the same list, so it also shows their order
    // among each other.
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
    void Say(std::string s) { calls.push_back("Say " + s); }
    void Take(float v) {
        // A stream prints 0.25 as "0.25", where std::to_string would give "0.250000".
        std::ostringstream out;
        out << "Take " << v;
        calls.push_back(out.str());
    }
};

// Runs during static initialisation, so the type and its operations are known by name before a
// test loads a scene. An operation missing here cannot be called from one.
const auto recorderRegistration = Reflect<TestCallRecorder>("TestCallRecorder")
                                      .Operation("Ping", &TestCallRecorder::Ping)
                                      .Operation("Add", &TestCallRecorder::Add)
                                      .Operation("Say", &TestCallRecorder::Say)
                                      .Operation("Take", &TestCallRecorder::Take);

// A scene with a recorder ("menu"), an object without one ("plain") and a control of `controlType`
// whose `eventField` holds `calls`.
std::string ControlScene(const std::string& controlType, const std::string& eventField,
                         const std::string& calls, const std::string& moreFields = "") {
    // The control is the third object and its component the first, which gives the
    // /objects/2/components/0 path expected in error messages. `moreFields` is pasted straight
    // after the list of calls, so it has to bring its own leading comma.
    return R"({"objects": [
        {"id": "menu", "name": "Menu", "components": [{"type": "TestCallRecorder"}]},
        {"id": "plain", "name": "Plain"},
        {"name": "Control", "components": [{"type": ")" +
           controlType + R"(", ")" + eventField + R"(": [)" + calls + "]" + moreFields + "}]}]}";
}

std::string Call(const std::string& op, const std::string& args = "", const std::string& target = "menu") {
    // `args` is the text of a JSON array. When it is empty the property is left out altogether,
    // and the call then takes the event's own value, if the event has one.
    return R"({"target": {"ref": ")" + target + R"("}, "component": "TestCallRecorder", "op": ")" + op +
           R"(")" + (args.empty() ? "" : R"(, "args": )" + args) + "}";
}

TEST(Button, PressRunsItsCallsInOrderWhileInteractableAndActive) {
    StateWorld world;
    world.Load(ControlScene("Button", "onClick",
                            Call("Ping") + "," + Call("Add", "[3]") + "," + Call("Say", R"(["hi"])")));
    auto& button = world.Get<Button>("Control");
    auto& recorder = world.Get<TestCallRecorder>("Menu");
    // Added after loading, yet also meant to run last: the scene's calls come before listeners
    // added in code.
    button.onClick.AddListener([&] { recorder.calls.push_back("listener"); });

    button.Press();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Ping", "Add 3", "Say hi", "listener"}));

    // Each of the three states is undone before the next is set, so each has to block the press by
    // itself.
    recorder.calls.clear();
    button.interactable = false;
    button.Press();
    button.interactable = true;
    button.gameObject().SetActive(false);
    button.Press();
    button.gameObject().SetActive(true);
    button.SetEnabled(false);
    button.Press();
    EXPECT_TRUE(recorder.calls.empty());

    // Scene files and events may press it too.
    button.SetEnabled(true);
    // Goes through the reflected operation by name, with no arguments, as a call from a scene
    // would. The three calls and the listener make four entries.
    button.typeInfo()->FindOperation("Press")->call(button, {});
    EXPECT_EQ(recorder.calls.size(), 4u);
}

TEST(Button, LoadingRejectsCallsThatCannotBeMade) {
    // Each pair is one faulty call and a piece of the message it must cause.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"target": {"ref": "menu"}, "component": "NoSuchScript", "op": "Ping"})",
         "no component type named 'NoSuchScript'"},
        {Call("Pong"), "TestCallRecorder has no operation 'Pong'"},
        {Call("Ping", "[1]"), "TestCallRecorder.Ping takes 0 argument(s), the call gives 1"},
        {Call("Add"), "TestCallRecorder.Add takes 1 argument(s), the call gives 0"},
        {Call("Add", "[1, 2]"), "takes 1 argument(s), the call gives 2"},
        {Call("Ping", "", "plain"), "object 'Plain' has no TestCallRecorder component"},
        {R"({"component": "TestCallRecorder", "op": "Ping"})", "needs a \"target\" object"},
        {R"({"target": null, "component": "TestCallRecorder", "op": "Ping"})", "needs a \"target\" object"},
        {Call("Add", R"([{"n": 1}])"), "numbers, booleans or texts"},
        {R"({"target": {"ref": "menu"}, "component": "TestCallRecorder", "operation": "Ping"})",
         "unknown call property 'operation'"},
        {R"({"target": {"ref": "menu"}, "component": "TestCallRecorder"})",
         "needs the \"op\" operation name"},
    };
    for (const auto& [call, fragment] : cases) {
        SCOPED_TRACE(call);
        // A new world for each case, so that nothing of a half-loaded scene reaches the next one.
        StateWorld world;
        // `call` is a structured binding, which C++17 does not let a lambda capture by a plain
        // [&], hence the named reference.
        const std::string message = ContentErrorOf(
            [&, &call = call] { world.Load(ControlScene("Button", "onClick", Call("Ping") + "," + call)); });
        EXPECT_CONTAINS(message, "test-scene.json: /objects/2/components/0/onClick");
        // Calls count from 0, and the good Ping in front makes the faulty one number 1. The
        // message thus has to point at the right call and not just at the list.
        EXPECT_CONTAINS(message, "call 1: ");
        EXPECT_CONTAINS(message, fragment);
    }
}

TEST(Button, ACallThatFailsWhenPressedIsLoggedAndTheOthersStillRun) {
    StateWorld world;
    // Three calls: one whose target will be gone, one with a text where Add needs a whole number,
    // and a good one. The text gets through loading, as texts are allowed as arguments, and fails
    // when Add is called.
    world.Load(R"({"objects": [
        {"id": "gone", "name": "Gone", "components": [{"type": "TestCallRecorder"}]},
        {"id": "menu", "name": "Menu", "components": [{"type": "TestCallRecorder"}]},
        {"name": "Control", "components": [{"type": "Button", "onClick": [)" +
               Call("Ping", "", "gone") + "," + Call("Add", R"(["three"])") + "," + Call("Ping") + "]}]}]}");
    GameObject::Destroy(GameObject::Find("Gone"));
    // The step lets the removal take effect, so the press meets a target that no longer exists.
    world.engine.Step(0.02f);

    // Has to exist before the press, since it gathers what is logged during its life.
    LogCapture log;
    world.Get<Button>("Control").Press();
    EXPECT_EQ(world.Get<TestCallRecorder>("Menu").calls, (std::vector<std::string>{"Ping"}));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "TestCallRecorder.Ping was not made: its target object is gone"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "TestCallRecorder.Add on 'Menu' failed: expected a whole number"));
}

TEST(Slider, FitsItsValueToTheRangeAndAnnouncesOnlyChanges) {
    StateWorld world;
    GameObject& object = GameObject::Create("Slider");
    auto& slider = object.AddComponent<Slider>();
    // The lower end stays at its default of 0, which the steps below rely on.
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    std::vector<float> heard;
    slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    // One change: whether to announce, the number given, the value that must result and whether
    // listeners must hear of it.
    struct Step {
        bool notify;
        float set;
        float value;
        bool announced;
    };
    // The value carries over from step to step. After 3.4 has become 3, both 3.2 and 2.6 round to
    // 3 again and stay silent. 12 and -1 are held to 10 and 0, the silent 5 makes the next 5 no
    // change, and NaN ends at the minimum.
    const Step steps[] = {
        {true, 3.4f, 3, true}, {true, 3.2f, 3, false}, {true, 2.6f, 3, false},
        {true, 12, 10, true},  {true, -1, 0, true},    {false, 5, 5, false},
        {true, 5, 5, false},   {true, 5.6f, 6, true},  {true, NAN, 0, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.set);
        heard.clear();
        if (step.notify)
            slider.SetValue(step.set);
        else
            slider.SetValueWithoutNotify(step.set);
        EXPECT_EQ(slider.value(), step.value);
        // Listeners get the fitted value and not the number given: 12 is heard as 10.
        EXPECT_EQ(heard, step.announced ? std::vector<float>{step.value} : std::vector<float>{});
    }

    slider.wholeNumbers = false;
    slider.minValue = 2;
    // A quarter of the way from 2 to 10 is 2 + 0.25 * 8 = 4.
    slider.SetNormalizedValue(0.25f);
    EXPECT_FLOAT_EQ(slider.value(), 4);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.25f);
}

TEST(Slider, FromASceneItsValueFitsAndReachesCallsWithoutArguments) {
    StateWorld world;
    // Fields are read in whatever order: the value still fits the range.
    world.Load(ControlScene("Slider", "onValueChanged", Call("Add") + "," + Call("Say", R"(["moved"])"),
                            R"(, "value": 9, "minValue": 1, "maxValue": 5, "wholeNumbers": true)"));
    auto& slider = world.Get<Slider>("Control");
    auto& recorder = world.Get<TestCallRecorder>("Menu");
    // 9 lies above the maximum, although "value" stands before the limits in the scene.
    EXPECT_EQ(slider.value(), 5);

    slider.SetValue(2.2f);
    // Add has no arguments of its own and gets the slider's value, 2.2 rounded to 2, while Say
    // keeps its "moved". There are no further entries, so fitting the value on loading called
    // nothing.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Add 2", "Say moved"}));
}

TEST(Slider, ANonWholeValueReachesAnOperationTakingANumber) {
    StateWorld world;
    world.Load(ControlScene("Slider", "onValueChanged", Call("Take")));
    // Without whole numbers the value arrives as it is, not cut to 0.
    world.Get<Slider>("Control").SetValue(0.25f);
    EXPECT_EQ(world.Get<TestCallRecorder>("Menu").calls, (std::vector<std::string>{"Take 0.25"}));
}

TEST(InputField, KeepsToItsCharacterLimitAndAnnouncesChangesAndTheEnd) {
    StateWorld world;
    world.Load(
        ControlScene("InputField", "onEndEdit", Call("Say"), R"(, "characterLimit": 4, "text": "Ünïcode")"));
    auto& field = world.Get<InputField>("Control");
    // The limit counts characters and not bytes: these four take six bytes in UTF-8.
    EXPECT_EQ(field.text(), "Ünïc");

    std::vector<std::string> changes;
    field.onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    // Cut to four characters this is the text already there, so it must not be announced.
    field.SetText("Ünïcorn"); // the same first four characters
    field.SetText("Ann");
    // Shortened to "Anna" before it is compared and announced.
    field.SetText("Annabel");
    EXPECT_EQ(changes, (std::vector<std::string>{"Ann", "Anna"}));

    // EndEdit hands the current text to the call, which gives no arguments itself.
    field.EndEdit();
    EXPECT_EQ(world.Get<TestCallRecorder>("Menu").calls, (std::vector<std::string>{"Say Anna"}));
}

TEST(ActiveSwitch, ShowsOneOfItsObjectsAtATime) {
    StateWorld world;
    world.Load(R"({"objects": [
        {"id": "a", "name": "A"}, {"id": "b", "name": "B", "active": false}, {"id": "c", "name": "C"},
        {"name": "Switch", "components": [{"type": "ActiveSwitch", "objects": [{"ref": "a"}, {"ref": "b"}, {"ref": "c"}]}]}]})");
    auto& panels = world.Get<ActiveSwitch>("Switch");
    // An index and the object it must leave visible. A and C both start visible, so the first step
    // has to hide two objects. Repeating an index changes nothing, and 3 and -1, on either side of
    // the range, hide them all.
    const std::pair<int, const char*> steps[] = {{1, "B"}, {1, "B"}, {2, "C"}, {3, ""}, {0, "A"}, {-1, ""}};
    for (const auto& [index, shown] : steps) {
        panels.Show(index);
        std::string active;
        // The names are joined, so two objects visible at once would read "AC" and fail the
        // comparison.
        for (const GameObject* object : panels.objects)
            if (object->activeSelf()) active += object->name;
        EXPECT_EQ(active, shown) << index;
    }
    panels.Show(2);
    panels.HideAll();
    EXPECT_FALSE(panels.objects[2]->activeSelf());
}

TEST(UiRect, LaysAPhoneScreenOutInAnyWindow) {
    StateWorld world;
    GameObject& root = GameObject::Create("Canvas");
    auto& canvas = root.AddComponent<Canvas>();
    canvas.referenceResolution = {1080, 1920};
    root.AddComponent<UiRect>();
    // The return type is spelled out because a lambda would otherwise return a copy of the rect,
    // and the changes and addresses below need the real one.
    auto child = [](Transform& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                    Vector2 size) -> UiRect& {
        auto& rect = GameObject::Create("Child", &parent).AddComponent<UiRect>();
        rect.anchorMin = anchorMin, rect.anchorMax = anchorMax, rect.pivot = pivot;
        rect.anchoredPosition = position, rect.sizeDelta = size;
        return rect;
    };
    // Hangs by its upper right corner, 20 units in from the canvas's. At half scale its right edge
    // is 540 - 10 = 530 and its top 960 - 10 = 950, so with 100 x 50 pixels it starts at (430,
    // 900).
    auto& corner = child(root.transform(), {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
    // With stretched anchors the size is a difference to the parent's: -40 takes off 20 units a
    // side, or 10 pixels at half scale.
    auto& panel = child(root.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
    // Placed in the panel and not in the canvas: the middle is (270, 480), less 25 pixels each
    // way.
    auto& centred = child(panel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto& bar = child(root.transform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 200});

    // Half the designed size: everything at half scale.
    const Vector2 phone{540, 960};
    const std::pair<const UiRect*, Rect> cases[] = {
        {root.GetComponent<UiRect>(), {0, 0, 540, 960}},
        {&corner, {430, 900, 100, 50}},
        {&panel, {10, 10, 520, 940}},
        {&centred, {245, 455, 50, 50}},
        {&bar, {0, 0, 540, 100}},
    };
    for (const auto& [rect, expected] : cases) {
        SCOPED_TRACE(rect->gameObject().path());
        const Rect got = rect->WorldRect(phone);
        EXPECT_FLOAT_EQ(got.x, expected.x);
        EXPECT_FLOAT_EQ(got.y, expected.y);
        EXPECT_FLOAT_EQ(got.width, expected.width);
        EXPECT_FLOAT_EQ(got.height, expected.height);
    }

    // The scale follows the width, the height or a blend of the two.
    const std::tuple<float, Vector2, float> scales[] = {
        {0, {540, 960}, 0.5f},
        {1, {1080, 1080}, 0.5625f},
        {0, {1080, 1080}, 1},
        {0.5f, {2160, 960}, 1},
    };
    for (const auto& [match, window, scale] : scales) {
        SCOPED_TRACE(match);
        // 0 takes the width's ratio, 540 / 1080 = 0.5, and 1 the height's, 1080 / 1920 = 0.5625.
        // Halfway between ratios of 2 and 0.5 the result is 1, so the blend is by factors and not
        // the plain average of 1.25.
        canvas.matchWidthOrHeight = match;
        EXPECT_FLOAT_EQ(canvas.ScaleFactor(window), scale);
    }
    // Without a reference size there is nothing to divide by, and the scale falls back to 1.
    canvas.referenceResolution = {0, 0};
    EXPECT_EQ(canvas.ScaleFactor(phone), 1);
}

} // namespace
} // namespace rw
