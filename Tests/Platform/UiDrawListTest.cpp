#include "Platform/UI/UiDrawList.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ModalLayer.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/Toggle.h"
#include "Tests/Platform/StateWorld.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

using test::StateWorld;

// A reference of {0, 0} leaves the layout unscaled, so the touch tests can give positions in
// window pixels.
GameObject& Canvased(const char* name, int order, Vector2 reference) {
    GameObject& root = GameObject::Create(name);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = order;
    canvas.referenceResolution = reference;
    return root;
}

// Both anchors are the same point, so the rectangle doesn't stretch with its parent and sizeDelta
// is its full size. It is centred on the anchor.
GameObject& Child(GameObject& parent, const char* name, Vector2 anchor, Vector2 size) {
    GameObject& object = GameObject::Create(name, &parent.transform());
    auto& rect = object.AddComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.sizeDelta = size;
    return object;
}

// Compares with a small tolerance, since scaled values such as 887.8 have no exact float.
void ExpectRect(const Rect& got, const Rect& expected) {
    EXPECT_FLOAT_EQ(got.x, expected.x);
    EXPECT_FLOAT_EQ(got.y, expected.y);
    EXPECT_FLOAT_EQ(got.width, expected.width);
    EXPECT_FLOAT_EQ(got.height, expected.height);
}

TEST(UiDrawList, LaysAnAnchoredPanelOutForTheWindow) {
    StateWorld world;
    GameObject& root = Canvased("Canvas", 0, {1280, 720});
    GameObject& panel = Child(root, "Panel", {0.5f, 0.8f}, {560, 84});
    panel.AddComponent<Image>().color = {0.75f, 0.1f, 0.1f, 1};
    GameObject& caption = GameObject::Create("Caption", &panel.transform());
    auto& text = caption.AddComponent<Text>(); // no UiRect: it takes the panel's rectangle
    text.text = "Fasten your seat belt!";
    text.fontSize = 28;
    // An active image here would make a third item; its absence shows that inactive objects are
    // skipped.
    GameObject& hidden = Child(root, "Hidden", {0.5f, 0.5f}, {10, 10});
    hidden.AddComponent<Image>();
    hidden.SetActive(false);

    // The designed size, then a portrait phone half as wide (the scale follows the width).
    const std::tuple<Vector2, Rect, float> cases[] = {
        {{1280, 720}, {360, 534, 560, 84}, 28},
        {{640, 1136}, {180, 887.8f, 280, 42}, 14},
    };
    // In the designed window the panel's centre is (640, 576), and half its size taken off gives
    // (360, 534). At 640 wide the scale is 0.5: the centre is (320, 908.8), the size 280 by 42,
    // the corner (180, 887.8) and the font 14. The height of 1136 moves the anchor but not the
    // scale.
    for (const auto& [window, panelRect, fontPixels] : cases) {
        SCOPED_TRACE(window.x);
        const auto items = UiDrawList::Build(window);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].kind, UiDrawItem::Kind::Image);
        ExpectRect(items[0].rect, panelRect);
        EXPECT_EQ(items[1].kind, UiDrawItem::Kind::Text);
        ExpectRect(items[1].rect, panelRect);
        EXPECT_EQ(items[1].text, "Fasten your seat belt!");
        EXPECT_FLOAT_EQ(items[1].fontPixels, fontPixels);
    }
}

TEST(UiDrawList, TheTopMostControlTakesTheTouch) {
    StateWorld world;
    // Added first but sorted on top.
    GameObject& popups = Canvased("Popups", 10, {0, 0});
    GameObject& dashboard = Canvased("Dashboard", 0, {0, 0});
    GameObject& lights = Child(dashboard, "Lights", {0, 0}, {100, 100});
    auto& lightsImage = lights.AddComponent<Image>();
    lights.AddComponent<Button>();
    GameObject& belt = Child(dashboard, "Belt", {0, 0}, {100, 100});
    // Its centre moves to (200, 0), so it spans 150 to 250 across, the same place as Next on the
    // other canvas.
    belt.GetComponent<UiRect>()->anchoredPosition = {200, 0};
    belt.AddComponent<Image>();
    belt.AddComponent<Toggle>();
    GameObject& next = Child(popups, "Next", {0, 0}, {100, 100});
    next.GetComponent<UiRect>()->anchoredPosition = {200, 0};
    next.AddComponent<Image>();
    auto& nextButton = next.AddComponent<Button>();
    GameObject& label = Child(next, "Caption", {0.5f, 0.5f}, {20, 20});
    label.AddComponent<Text>().text = "Next";
    const Vector2 window{800, 600};

    // Lays the window out anew on each call, so changes made between the checks count at once.
    const auto hit = [&](Vector2 p) { return UiDrawList::HitTest(window, p); };
    EXPECT_EQ(hit({10, 10}), lights.GetComponent<Button>());
    EXPECT_EQ(hit({210, 10}), &nextButton); // the popup canvas is on top of the belt
    EXPECT_EQ(hit({200, 0}), &nextButton);  // a text hands the touch to its button
    EXPECT_EQ(hit({500, 500}), nullptr);

    // Hides the caption along with the button, which leaves the belt as the top graphic at this
    // point.
    next.SetActive(false);
    EXPECT_EQ(hit({210, 10}), belt.GetComponent<Toggle>());
    // A disabled button doesn't take the touch, and nothing else here does.
    lights.GetComponent<Button>()->interactable = false;
    EXPECT_EQ(hit({10, 10}), nullptr);
    lights.GetComponent<Button>()->interactable = true;
    // Touches are caught by graphics, so a working button whose image ignores them can't be hit.
    lightsImage.raycastTarget = false;
    EXPECT_EQ(hit({10, 10}), nullptr);

    // A graphic that belongs to no control stops the touch before the controls beneath it.
    lightsImage.raycastTarget = true;
    // Centred on the canvas corner, it reaches 25 pixels each way: it covers (10, 10) but not (40,
    // 40), which is still within the 50 of Lights.
    GameObject& cover = Child(popups, "Cover", {0, 0}, {50, 50});
    auto& coverImage = cover.AddComponent<Image>();
    EXPECT_EQ(hit({10, 10}), nullptr);
    coverImage.color.a = 0; // invisible, it still catches touches
    EXPECT_EQ(hit({10, 10}), nullptr);
    // Next is still inactive and Cover has an alpha of 0, so neither is drawn, though Cover goes
    // on blocking touches.
    EXPECT_EQ(UiDrawList::Build(window).size(), 2u); // the lights and the belt
    EXPECT_EQ(hit({40, 40}), lights.GetComponent<Button>());
}

// A popup in a low canvas stands over a higher one while it shows: drawn last on its dimmed screen,
// it takes the touches meant for everything behind it, and a popup inside it goes over it.
TEST(UiDrawList, APopupStandsOverEveryCanvasOnADimmedScreen) {
    StateWorld world;
    GameObject& garage = Canvased("Garage", 0, {0, 0});
    GameObject& pause = Canvased("Pause", 20, {0, 0});
    GameObject& pauseButton = Child(pause, "PauseButton", {0, 0}, {100, 100});
    pauseButton.AddComponent<Image>();
    auto& pausePress = pauseButton.AddComponent<Button>();
    GameObject& popup = Child(garage, "Popup", {0.5f, 0.5f}, {0, 0});
    popup.GetComponent<UiRect>()->Stretch();
    popup.AddComponent<ModalLayer>().dim = {0, 0, 0, 0.7f};
    GameObject& ok = Child(popup, "Ok", {0.5f, 0.5f}, {100, 100});
    ok.AddComponent<Image>().color = {0.2f, 0.6f, 0.3f, 1};
    auto& okPress = ok.AddComponent<Button>();
    const Vector2 window{800, 600};

    EXPECT_EQ(UiDrawList::HitTest(window, {10, 10}), nullptr) << "the pause button is behind the popup";
    EXPECT_EQ(UiDrawList::HitTest(window, {400, 300}), &okPress);
    auto items = UiDrawList::Build(window);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].graphic, pauseButton.GetComponent<Image>());
    EXPECT_EQ(items[1].graphic, nullptr);
    ExpectRect(items[1].rect, {0, 0, 800, 600});
    EXPECT_FLOAT_EQ(items[1].color.a, 0.7f);
    EXPECT_EQ(items[2].graphic, ok.GetComponent<Image>());

    GameObject& inner = Child(popup, "Done", {0.5f, 0.5f}, {0, 0});
    inner.GetComponent<UiRect>()->Stretch();
    inner.AddComponent<ModalLayer>();
    EXPECT_EQ(UiDrawList::HitTest(window, {400, 300}), nullptr) << "the popup is behind the one inside it";

    popup.SetActive(false);
    EXPECT_EQ(UiDrawList::HitTest(window, {10, 10}), &pausePress);
    EXPECT_EQ(UiDrawList::Build(window).size(), 1u);
}

} // namespace
} // namespace rw
