// The main menu's screens as a landscape phone and a 720p window show them: every button on the
// screen, big enough for a finger, clear of the others and reached by a touch on its middle; every
// text at the size it is written at inside its box.

#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/TextLayout.h"
#include "Platform/UI/UiDrawList.h"
#include "Scripts/Flow/LevelMenu.h"
#include "Scripts/Flow/LvlFinishCounter.h"
#include "Scripts/Flow/MenuScreens.h"
#include "Tests/Content/ScreenLayout.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace rw {
namespace {

constexpr Vector2 MenuScreenSizes[] = {{1280, 720}, {2400, 1080}, {1024, 768}, {2960, 1440}};
// Layout units a finger needs, at 720 of them to the screen's height.
constexpr float FingerUnits = 80;

struct ShownScreen {
    const char* name;
    void (MenuScreens::*show)();
    // A shop list opened over the garage, if any.
    const char* shop = nullptr;
};

struct MenuScreenLayout : ::testing::TestWithParam<ShownScreen> {
    void SetUp() override {
        PrefsStore::SetInt("0_LevelFinished", 4);
        PrefsStore::SetInt("firstCarUnlocked", 1);     // the screens themselves, without the first-car offer
        PrefsStore::SetString("drivername", "Tester"); // and without the name popup
        world.engine.scenes().LoadScene("Menu");
        world.engine.scenes().FrameEnd();
        ASSERT_EQ(world.engine.scenes().activeScene(), "Menu");
        world.engine.Step(1.0f / 60); // the menu starts and hides the locks
        screens = GameObject::FindObjectOfType<MenuScreens>();
        ASSERT_NE(screens, nullptr);
        (screens->*GetParam().show)();
        if (GetParam().shop) screens->ShowShop(GetParam().shop);
        world.engine.Step(1.0f / 60);
    }
    test::World world{test::GameContent()};
    MenuScreens* screens = nullptr;
};

TEST_P(MenuScreenLayout, ButtonsAreOnTheScreenApartAndBigEnoughForAFinger) {
    const std::vector<Button*> buttons = GameObject::FindObjectsOfType<Button>();
    ASSERT_FALSE(buttons.empty());
    for (Vector2 screen : MenuScreenSizes) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        // Pixels per layout unit: the designed 1280 x 720 fits the screen whatever its shape.
        const float unit = std::min(screen.x / 1280, screen.y / 720);
        for (const Button* button : buttons) {
            const GameObject& o = button->gameObject();
            const Rect r = UiDrawList::RectOf(o, screen);
            EXPECT_TRUE(Inside(r, screen)) << o.path();
            EXPECT_GE(std::min(r.width, r.height), FingerUnits * unit) << o.path();
            EXPECT_EQ(UiDrawList::HitTest(screen, r.center()), button) << o.path() << " is covered";
            for (const Button* other : buttons) {
                if (other == button) continue;
                EXPECT_FALSE(Overlap(r, UiDrawList::RectOf(other->gameObject(), screen)))
                    << o.path() << " and " << other->gameObject().path();
            }
        }
    }
}

TEST_P(MenuScreenLayout, TextsFitTheirBoxesAtTheirOwnSize) {
    for (Vector2 screen : MenuScreenSizes) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        for (const UiDrawItem& item : UiDrawList::Build(screen)) {
            if (item.kind != UiDrawItem::Kind::Text) continue;
            const int pixels = static_cast<int>(std::lround(item.fontPixels));
            const TextFit fit = FitText(item.text, item.rect.width, item.rect.height, pixels, test::BoldFont);
            EXPECT_TRUE(fit.fits && fit.pixels == pixels && fit.lines.size() == 1) << '"' << item.text << '"';
            EXPECT_TRUE(Inside(item.rect, screen)) << '"' << item.text << '"';
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuScreenLayout,
                         ::testing::Values(ShownScreen{"First", &MenuScreens::ShowFirstScreen},
                                           ShownScreen{"LevelSelect", &MenuScreens::ShowLevelSelect},
                                           ShownScreen{"Garage", &MenuScreens::ShowGarage},
                                           ShownScreen{"Settings", &MenuScreens::ShowSettings},
                                           ShownScreen{"Wheels", &MenuScreens::ShowGarage, "wheels"},
                                           ShownScreen{"Prints", &MenuScreens::ShowGarage, "prints"},
                                           ShownScreen{"Stickers", &MenuScreens::ShowGarage, "stickers"},
                                           ShownScreen{"Spoilers", &MenuScreens::ShowGarage, "spoilers"},
                                           ShownScreen{"Engine", &MenuScreens::ShowGarage, "engine"},
                                           ShownScreen{"Suspension", &MenuScreens::ShowGarage, "suspension"},
                                           ShownScreen{"Finish", &MenuScreens::ShowGarage, "finish"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each popup of the menu, shown over the screen it opens on, dims it and blocks every control behind it.
TEST(MenuPopupTest, APopupDimsAndBlocksEverythingBehindIt) {
    struct Case {
        void (MenuScreens::*show)();
        const char* popup;
    };
    for (const Case c : {Case{&MenuScreens::ShowGarage, "CarSelectionScreen/NotEnoughCoinsPopup"},
                         Case{&MenuScreens::ShowGarage, "CarSelectionScreen/CarUnlockedPopup"},
                         Case{&MenuScreens::ShowGarage, "CarUnlock/CarUnlockPopup"},
                         Case{&MenuScreens::ShowFirstScreen, "OnlineOffer/OnlineOfferPopup"},
                         Case{&MenuScreens::ShowFirstScreen, "DriverNamePopup"}}) {
        SCOPED_TRACE(c.popup);
        test::World world{test::GameContent()};
        PrefsStore::SetInt("firstCarUnlocked", 1);
        PrefsStore::SetString("drivername", "Tester");
        world.engine.scenes().LoadScene("Menu");
        world.engine.scenes().FrameEnd();
        world.engine.Step(1.0f / 60);
        auto* screens = GameObject::FindObjectOfType<MenuScreens>();
        ASSERT_NE(screens, nullptr);
        (screens->*c.show)();
        Transform* popup = GameObject::Find("Canvas")->transform().Find(c.popup);
        ASSERT_NE(popup, nullptr);
        popup->gameObject().SetActive(true);
        world.engine.Step(1.0f / 60);
        for (Vector2 screen : MenuScreenSizes) ExpectPopupBlocksWhatIsBehindIt(popup->gameObject(), screen);
    }
}

// The level select has a button for every lesson that can be opened, each with its lock and three
// stars, and a counter for each mode with levels.
TEST(MenuSceneTest, LevelSelectHoldsEveryLessonAndACounterPerMode) {
    test::World world{test::GameContent()};
    world.engine.scenes().LoadScene("Menu");
    world.engine.scenes().FrameEnd();
    std::set<int> lessons;
    for (const LevelMenu* button : GameObject::FindObjectsOfType<LevelMenu>(true)) {
        lessons.insert(button->LevelNbr);
        EXPECT_NE(button->Locker, nullptr) << button->LevelNbr;
        EXPECT_EQ(button->stars.size(), 3u) << button->LevelNbr;
    }
    std::set<int> expected;
    for (int n = 1; n <= 15; ++n) expected.insert(n);
    EXPECT_EQ(lessons, expected);
    std::set<int> modes;
    for (const LvlFinishCounter* counter : GameObject::FindObjectsOfType<LvlFinishCounter>(true))
        modes.insert(counter->GameType);
    EXPECT_EQ(modes, (std::set<int>{0, -1, -2, -3}));
}

} // namespace
} // namespace rw
