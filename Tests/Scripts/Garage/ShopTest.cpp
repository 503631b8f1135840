#include "Platform/ColorPrefs.h"
#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshFilter.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleWheel.h"
#include "Platform/Vehicle/WheelCollider.h"
#include "Scripts/Garage/EnginePrefab.h"
#include "Scripts/Garage/PrintPrefab.h"
#include "Scripts/Garage/ShinyColorPrefab.h"
#include "Scripts/Garage/SpoilersPrefab.h"
#include "Scripts/Garage/StickersPrefab.h"
#include "Scripts/Garage/SuspensionPrefab.h"
#include "Scripts/Garage/WheelsPrefab.h"
#include "Tests/Scripts/Garage/CarOnShow.h"
#include "Tests/Scripts/Garage/TestMaterials.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace rw;
using namespace rw::test;

namespace {

// The key literals in the tests, such as "CarWheelsCurrent_5", spell this number out, so changing
// it here means changing them too.
constexpr int Car = 5;
// What an item shows.
struct Display {
    bool fitted = false;
    bool priceShown = false;
    std::string label;
    // Lets a single EXPECT_EQ compare all three fields at once.
    bool operator==(const Display&) const = default;
};
// Google Test finds this through the argument's namespace and uses it to print both sides of a
// failed comparison.
std::ostream& operator<<(std::ostream& out, const Display& d) {
    return out << (d.fitted ? "fitted" : "not fitted") << ", price " << (d.priceShown ? "shown" : "hidden")
               << " \"" << d.label << "\"";
}
// The label is empty because Shown leaves it empty when no price is visible.
const Display Fitted{true, false, ""};
// The label is either a price such as "100" or the word "USE" for an entry that costs nothing
// more; both appear in the same price text.
Display Offer(const std::string& label) {
    return {false, true, label};
}

// The order is relied on: the values index the names just below and the table of store keys in the
// display test.
enum class Kind { Wheels, Prints, Stickers, Spoilers };
std::ostream& operator<<(std::ostream& out, Kind kind) {
    const char* names[] = {"wheels", "prints", "stickers", "spoilers"};
    return out << names[static_cast<int>(kind)];
}

// A garage showing car 5: a body, four wheels (and a spare wheel component), two stickers, three
// spoilers; in each part list entry 0 free, entry 1 for 100 coins and entry 2 for 200; three engine
// levels (100, 200, 300 coins) and a suspension save for 50.
struct ShopTest : ::testing::Test {
    ShopTest() {
        shown.applier.CarId = Car;
        noCoins.SetActive(false);
        CarSelection::instance->NotEnoughCoinsPopup = &noCoins;
        CarCustomization& car = shown.applier;
        vehicle = &shown.car.AddComponent<VehicleController>();
        vehicle->runEngineAtAwake = false;
        body = &GameObject::Create("Body", &shown.car.transform());
        body->AddComponent<MeshRenderer>().sharedMaterials = {Named("Plastic"), paint};
        paint->SetFloat("_Glossiness", Authored);
        paint->SetFloat("_Metallic", Authored);
        car.CarBodyColor = body;
        car.CarBodyTextureNbr = 1;
        Ref<WheelCollider>* slots[] = {&vehicle->FrontLeftWheelCollider, &vehicle->FrontRightWheelCollider,
                                       &vehicle->RearLeftWheelCollider, &vehicle->RearRightWheelCollider};
        for (Ref<WheelCollider>* slot : slots) {
            GameObject& wheel = GameObject::Create("Wheel", &shown.car.transform());
            *slot = &wheel.AddComponent<WheelCollider>();
            wheel.AddComponent<VehicleWheel>();
            GameObject& visual = GameObject::Create("wheel", &wheel.transform());
            visual.AddComponent<MeshFilter>().SetMesh({"wheels/own", "Rim"});
            visual.AddComponent<MeshRenderer>().sharedMaterials = {Named("OwnFinish"), Named("OwnTrim")};
            car.Wheels.push_back(&wheel);
        }
        GameObject::Create("SpareWheel", &shown.car.transform()).AddComponent<VehicleWheel>();
        for (int i = 0; i < 2; ++i) {
            GameObject& sticker = GameObject::Create("Sticker", &shown.car.transform());
            sticker.AddComponent<Image>().sprite = "authored";
            car.Stickers.push_back(&sticker);
        }
        for (int i = 0; i < 3; ++i)
            car.Spoilers.push_back(&GameObject::Create("Spoiler", &shown.car.transform()));
        for (int k = 0; k < 3; ++k) {
            const std::string n = std::to_string(k);
            car.wheelsCollection.push_back(
                {{"wheels/rim" + n, "Rim"}, Named("Finish" + n), Named("Trim" + n), "wheels/" + n, 100 * k});
            car.printsCollection.push_back({"prints/" + n, "printTexture" + n, 100 * k});
            car.stickersCollection.push_back({"stickers/" + n, "", 100 * k});
            car.spoilerCollection.push_back({100 * k, "spoilers/" + n, ""});
            car.engineCollection.push_back({"engine/" + n, "", 100 * (k + 1)});
        }
        car.suspensionCollection.push_back({50});
    }

    // An item of a list, enabled (so it shows itself) once its fields are set.
    template <class T> T& Item(int number) {
        GameObject& object = GameObject::Create("Item");
        // The component is added and wired while its object is inactive; otherwise it would show
        // itself before its number and widgets were set.
        object.SetActive(false);
        T& item = object.AddComponent<T>();
        item.ItemNbr = number;
        item.Price = &object.AddComponent<Text>();
        item.ItemImage = &GameObject::Create("Image", &object.transform()).AddComponent<Image>();
        item.SelectedObj = &GameObject::Create("Selected", &object.transform());
        item.PriceObj = &GameObject::Create("PriceHolder", &object.transform());
        item.CoinObj = &GameObject::Create("Coin", &object.transform());
        // The other item types lack these two fields. The branch is discarded at compile time for
        // them, so the template still compiles.
        if constexpr (std::is_same_v<T, EnginePrefab>) {
            item.BuyBtn = &GameObject::Create("Buy", &object.transform());
            item.UpgradedObj = &GameObject::Create("Upgraded", &object.transform());
        }
        object.SetActive(true);
        return item;
    }
    // Turns a kind known only at run time into the matching item type, so one table can cover all
    // four part lists.
    PartShopItem& Item(Kind kind, int number) {
        switch (kind) {
        case Kind::Wheels:
            return Item<WheelsPrefab>(number);
        case Kind::Prints:
            return Item<PrintPrefab>(number);
        case Kind::Stickers:
            return Item<StickersPrefab>(number);
        // Leaves the switch for the return below it, so that every path through the function ends
        // in a return.
        case Kind::Spoilers:
            break;
        }
        return Item<SpoilersPrefab>(number);
    }
    // The coin icon must be visible exactly when the price is. The text is read only while it is
    // visible, so a stale label behind a hidden price cannot spoil a comparison with Fitted. Wheel
    // entry 1 with no key stored gives not fitted, shown, "100".
    static Display Shown(const ShopItem& item) {
        EXPECT_EQ(item.PriceObj->activeSelf(), item.CoinObj->activeSelf());
        const bool priced = item.PriceObj->activeSelf();
        return {item.SelectedObj->activeSelf(), priced, priced ? item.Price->text : ""};
    }
    // The wheel must have a child named "wheel", as the lookup result is used without a null
    // check.
    static GameObject& Visual(GameObject* wheel) { return wheel->transform().Find("wheel")->gameObject(); }
    // Checks each of the four wheels, so a change that reaches just some of them fails. The tint
    // is compared in slot 0 alone, channel by channel and exactly.
    void ExpectWheels(const std::string& mesh, const std::string& slot0, const std::string& slot1,
                      Color tint) {
        for (GameObject* wheel : shown.applier.Wheels) {
            EXPECT_EQ(Visual(wheel).GetComponent<MeshFilter>()->reference(), (MeshReference{mesh, "Rim"}));
            auto& renderer = *Visual(wheel).GetComponent<MeshRenderer>();
            EXPECT_EQ(renderer.materials()[0]->name, slot0);
            EXPECT_EQ(renderer.materials()[1]->name, slot1);
            const Color c = renderer.materials()[0]->color();
            EXPECT_EQ((std::array{c.r, c.g, c.b, c.a}), (std::array{tint.r, tint.g, tint.b, tint.a}));
        }
    }
    int Coins() const { return PrefsStore::GetInt("Coins"); }
    // A fresh store for the next case of a table.
    void ClearStore() {
        // The old scope ends before the new one begins, so the two never overlap. The car and the
        // items already open are left as they are.
        store.reset();
        store.emplace();
    }
    // Empty until the first ClearStore. Being optional, it can be ended and begun again in the
    // middle of a test, and being declared first, it outlives the members below.
    std::optional<ScopedPrefs> store;

    // Members are constructed in the order of declaration, so the world exists before the car and
    // the popup are created and is destroyed after them.
    World world;
    CarOnShow shown{Car};
    GameObject& noCoins = GameObject::Create("NotEnoughCoins");
    VehicleController* vehicle = nullptr;
    GameObject* body = nullptr;
    // Shared with the body's renderer; it is initialised before the constructor body, which puts
    // it into slot 1.
    std::shared_ptr<Material> paint = Named("Paint");
};

struct DisplayCase {
    Kind kind;
    // Empty means that no key exists, which differs from -1, the stored choice of the none item.
    std::optional<int> current; // the stored current number, if any
    int item;
    Display expected;
};

// Each case stores at most one key and opens one new item; no button is pressed, so the display
// comes from the item enabling itself. With {Stickers, 1, 1} the key "CarStickersCurrent_5" holds
// 1 and item 1 must show as fitted.
TEST_F(ShopTest, ItemsShowFittedUseOrPriceFromTheCurrentKey) {
    const DisplayCase cases[] = {
        // No key: entry 0 is fitted, except in the sticker list, where the none item is.
        {Kind::Wheels, {}, 0, Fitted},
        {Kind::Wheels, {}, 1, Offer("100")},
        {Kind::Prints, {}, -1, Offer("USE")},
        {Kind::Prints, {}, 0, Fitted},
        {Kind::Spoilers, {}, -1, Offer("USE")},
        {Kind::Spoilers, {}, 2, Offer("200")},
        {Kind::Stickers, {}, -1, Fitted},
        {Kind::Stickers, {}, 0, Offer("USE")},
        {Kind::Stickers, {}, 1, Offer("100")},
        // A stored key names the fitted item; the none item shows "USE" unless it holds -1.
        {Kind::Stickers, 1, 1, Fitted},
        {Kind::Stickers, 1, -1, Offer("USE")},
        {Kind::Stickers, -1, -1, Fitted},
        {Kind::Prints, -1, -1, Fitted},
        {Kind::Prints, -1, 0, Offer("USE")},
        {Kind::Wheels, 2, 0, Offer("USE")},
        {Kind::Wheels, 2, 2, Fitted},
    };
    // Indexed by Kind. The spoiler key does not follow the naming of the other three.
    const char* keys[] = {"CarWheelsCurrent_5", "CarPrintsCurrent_5", "CarStickersCurrent_5", "CarSpoiler_5"};
    for (const auto& c : cases) {
        // 99 in the trace stands for a case without a stored key.
        SCOPED_TRACE(::testing::Message()
                     << c.kind << ", current " << c.current.value_or(99) << ", item " << c.item);
        ClearStore();
        // This has to come before the item is created, because the item reads the key while it is
        // being enabled.
        if (c.current) PrefsStore::SetInt(keys[static_cast<int>(c.kind)], *c.current);
        PartShopItem& item = Item(c.kind, c.item);
        EXPECT_EQ(Shown(item), c.expected);
        // The fixture never sets the item's car number, so the item must have taken it from the
        // car on show.
        EXPECT_EQ(item.CarId, Car);
        // The none item has no picture of its own: its sprite is cleared and its image is dimmed
        // to an alpha of 50/255, about 0.2.
        if (c.item == -1) {
            EXPECT_EQ(item.ItemImage->sprite, "");
            EXPECT_FLOAT_EQ(item.ItemImage->color.a, 50.0f / 255);
        } else {
            EXPECT_NE(item.ItemImage->sprite, "");
        }
    }
}

struct BuyCase {
    const char* what;
    int coins;
    int item;
    int coinsAfter;
    // Empty means that the purchase must leave no current key behind.
    std::optional<int> currentAfter;
    // Whether an unlock key must exist afterwards. A free entry is fitted without one.
    bool unlocked;
    bool popup;
};

// Entry 2 costs 200. With 199 coins nothing is taken, no key is written and the popup appears;
// with exactly 200 the balance drops to 0 and both keys are written. Entry 0 costs nothing, so 30
// coins stay 30 and only the current key is written.
TEST_F(ShopTest, ABuyPaysForAnEntryNotOwnedAndFitsIt) {
    // The car is shared by the cases: the short one first finds it as built.
    const BuyCase cases[] = {
        {"one coin short", 199, 2, 199, {}, false, true},
        {"a free entry", 30, 0, 30, 0, false, false},
        {"exactly enough coins", 200, 2, 0, 2, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearStore();
        // The refused case leaves the popup open, so it is closed again before the next one.
        noCoins.SetActive(false);
        PrefsStore::SetInt("Coins", c.coins);
        auto& item = Item<WheelsPrefab>(c.item);
        item.Buy();
        EXPECT_EQ(Coins(), c.coinsAfter);
        EXPECT_EQ(PrefsStore::HasKey("CarWheelsCurrent_5"), c.currentAfter.has_value());
        if (c.currentAfter) {
            EXPECT_EQ(PrefsStore::GetInt("CarWheelsCurrent_5"), *c.currentAfter);
        }
        EXPECT_EQ(PrefsStore::HasKey("CarWheelsUnlocked_" + std::to_string(c.item) + "_CarId_5"), c.unlocked);
        EXPECT_EQ(noCoins.activeSelf(), c.popup);
        // A refused purchase must leave the car's own wheels on. This can be checked only while no
        // earlier case has fitted others, hence the order of the table.
        if (c.popup)
            ExpectWheels("wheels/own", "OwnFinish", "OwnTrim", Color::white());
        else
            EXPECT_EQ(Shown(item), Fitted);
    }
}

// Buying entry 2 stores it as current, which ends the default that showed entry 0 as fitted. Entry
// 0 is not owned and now costs 50, so its open item must change to that price without being
// touched itself.
TEST_F(ShopTest, ABuyRefreshesEveryOpenItemOfTheList) {
    shown.applier.wheelsCollection[0].Price = 50; // entry 0 shows as fitted only because no key exists
    auto& first = Item<WheelsPrefab>(0);
    auto& free = Item<WheelsPrefab>(1);
    // Changed after the item opened and showed 100, so the "USE" expected below can come only from
    // the refresh that the purchase triggers.
    shown.applier.wheelsCollection[1].Price = 0;
    auto& last = Item<WheelsPrefab>(2);
    PrefsStore::SetInt("Coins", 500);
    last.Buy();
    EXPECT_EQ(Shown(first), Offer("50"));
    EXPECT_EQ(Shown(free), Offer("USE"));
    EXPECT_EQ(Shown(last), Fitted);
    // Changing to a free entry fits it at once, and the item bought before stays owned, so it
    // falls back to "USE" rather than to its price.
    free.Change();
    EXPECT_EQ(Shown(last), Offer("USE"));
    EXPECT_EQ(Shown(free), Fitted);
    EXPECT_FALSE(PrefsStore::HasKey("CarWheelsUnlocked_1_CarId_5"));
}

// The same item is bought for car 5 and then shown for car 6. The unlock key ends in the car's
// number, so the purchase does not carry over and the price of 200 returns.
TEST_F(ShopTest, UnlockKeysBelongToOneCar) {
    PrefsStore::SetInt("Coins", 500);
    auto& item = Item<WheelsPrefab>(2);
    item.Buy();
    ASSERT_TRUE(PrefsStore::HasKey("CarWheelsUnlocked_2_CarId_5"));
    shown.applier.CarId = 6;
    // Reads the car number again; until this call the item still holds the number it was opened
    // with.
    item.UpdatePrices();
    EXPECT_EQ(item.CarId, 6);
    EXPECT_EQ(Shown(item), Offer("200"));
}

// The saved colour runs first, so in the second round the shared car carries red wheels, and the
// expected white shows that the earlier tint does not linger.
TEST_F(ShopTest, ChangedWheelsTakeTheSavedWheelColourOrWhite) {
    const Color red{1, 0, 0, 1};
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved colour" : "no colour");
        ClearStore();
        if (saved) ColorPrefs::SetColor("CarWheelsColor_5", red);
        Item<WheelsPrefab>(0).Change();
        // The shop puts the second material in slot 0.
        ExpectWheels("wheels/rim0", "Trim0", "Finish0", saved ? red : Color::white());
    }
}

struct TryCase {
    Kind kind;
    const char* key;
};

// A try-on changes the car but not the store. The 1000 coins would pay for any entry, so an
// unchanged balance shows that Change never buys.
TEST_F(ShopTest, TryingOnAnEntryNotOwnedShowsItAndStoresNothing) {
    // Starts off so that the check at the end can see the sticker try-on switch it on.
    shown.applier.canStickerBePainted = false;
    const TryCase cases[] = {{Kind::Wheels, "CarWheelsCurrent_5"},
                             {Kind::Prints, "CarPrintsCurrent_5"},
                             {Kind::Stickers, "CarStickersCurrent_5"},
                             {Kind::Spoilers, "CarSpoiler_5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind);
        ClearStore();
        PrefsStore::SetInt("Coins", 1000);
        PartShopItem& item = Item(c.kind, 2);
        item.Change();
        EXPECT_EQ(Coins(), 1000);
        EXPECT_FALSE(PrefsStore::HasKey(c.key));
        // The price stays up although the entry is on the car, because the item goes by the stored
        // choice and not by what is being worn.
        EXPECT_EQ(Shown(item), Offer("200"));
    }
    // What each kind showed: the wheels' materials still come from the stored entry (0).
    ExpectWheels("wheels/rim2", "Trim0", "Finish0", Color::white());
    // Clearing the store between the kinds leaves the car alone, so all four tried entries are
    // still on it here.
    EXPECT_EQ(body->GetComponent<MeshRenderer>()->materials()[0]->mainTexture(), "printTexture2");
    for (GameObject* sticker : shown.applier.Stickers)
        EXPECT_EQ(sticker->GetComponent<Image>()->sprite, "stickers/2");
    EXPECT_TRUE(shown.applier.canStickerBePainted);
    std::vector<bool> spoilers;
    for (GameObject* spoiler : shown.applier.Spoilers) spoilers.push_back(spoiler->activeSelf());
    EXPECT_EQ(spoilers, (std::vector<bool>{false, false, true}));
}

TEST_F(ShopTest, TheNonePrintStoresMinusOneAndClearsTheBody) {
    // The reference is taken before the change, so the later check also requires that the body's
    // material is altered in place and not swapped for another.
    Material& first = *body->GetComponent<MeshRenderer>()->materials()[0];
    // Gives the body a texture to lose; without it, an empty texture afterwards would prove
    // nothing.
    first.SetTexture(Material::MainTexture, "authored");
    auto& none = Item<PrintPrefab>(-1);
    // With no key stored this item opens as fitted, and it must give that up once the none item
    // stores -1.
    auto& print = Item<PrintPrefab>(0);
    none.Change();
    EXPECT_EQ(PrefsStore::GetInt("CarPrintsCurrent_5"), -1);
    EXPECT_EQ(first.mainTexture(), "");
    EXPECT_EQ(Shown(none), Fitted);
    EXPECT_EQ(Shown(print), Offer("USE"));
}

TEST_F(ShopTest, TheNoneStickerHidesEveryStickerAndStopsStickerPainting) {
    // Set by hand so that the final check sees the none sticker switch it off.
    shown.applier.canStickerBePainted = true;
    Item<StickersPrefab>(-1).Change();
    EXPECT_EQ(PrefsStore::GetInt("CarStickersCurrent_5"), -1);
    for (GameObject* sticker : shown.applier.Stickers) {
        EXPECT_EQ(sticker->GetComponent<Image>()->sprite, "");
        EXPECT_EQ(sticker->GetComponent<Image>()->color.a, 0);
    }
    EXPECT_FALSE(shown.applier.canStickerBePainted);
}

// Entry 0 is free, so Change stores it as well as showing it. The sticker images must then take
// the saved tint, including its alpha of 0.5, and not a default one.
TEST_F(ShopTest, AFittedStickerKeepsTheSavedStickerColour) {
    const Color blue{0, 0, 1, 0.5f};
    ColorPrefs::SetColor("CarStickersColor_5", blue);
    Item<StickersPrefab>(0).Change();
    EXPECT_EQ(PrefsStore::GetInt("CarStickersCurrent_5"), 0);
    for (GameObject* sticker : shown.applier.Stickers) {
        const Image& image = *sticker->GetComponent<Image>();
        EXPECT_EQ(image.sprite, "stickers/0");
        EXPECT_EQ((std::array{image.color.b, image.color.a}), (std::array{1.0f, 0.5f}));
    }
}

// The second purchase must hide the spoiler fitted by the first, which is why the list is compared
// whole: {false, false, true}. The none item costs nothing, so its Change stores -1 straight away.
TEST_F(ShopTest, FittingASpoilerShowsItAloneAndTheNoneSpoilerHidesThemAll) {
    PrefsStore::SetInt("Coins", 1000);
    Item<SpoilersPrefab>(1).Buy();
    Item<SpoilersPrefab>(2).Buy();
    std::vector<bool> spoilers;
    for (GameObject* spoiler : shown.applier.Spoilers) spoilers.push_back(spoiler->activeSelf());
    EXPECT_EQ(spoilers, (std::vector<bool>{false, false, true}));
    Item<SpoilersPrefab>(-1).Change();
    EXPECT_EQ(PrefsStore::GetInt("CarSpoiler_5"), -1);
    for (GameObject* spoiler : shown.applier.Spoilers) EXPECT_FALSE(spoiler->activeSelf());
}

enum class Level { ForSale, Bought, Passed, Hidden };

// For a stored level s, items below s are passed, item s is bought, item s + 1 is for sale and the
// rest are hidden; no key acts like s = -1. With 1 stored, level 0 is passed, level 1 is bought
// and level 2 is for sale at 300.
TEST_F(ShopTest, EngineLevelsShowForSaleBoughtPassedOrHiddenInOrder) {
    struct Case {
        std::optional<int> stored;
        Level levels[3];
    };
    const Case cases[] = {{{}, {Level::ForSale, Level::Hidden, Level::Hidden}},
                          {0, {Level::Bought, Level::ForSale, Level::Hidden}},
                          {1, {Level::Passed, Level::Bought, Level::ForSale}},
                          {2, {Level::Passed, Level::Passed, Level::Bought}}};
    for (const auto& c : cases) {
        // -9 in the trace stands for no stored level.
        SCOPED_TRACE(::testing::Message() << "stored " << c.stored.value_or(-9));
        ClearStore();
        if (c.stored) PrefsStore::SetInt("CarEngine_5", *c.stored);
        for (int n = 0; n < 3; ++n) {
            SCOPED_TRACE(n);
            auto& item = Item<EnginePrefab>(n);
            const Level level = c.levels[n];
            // A level counts as hidden when its buy button is. The remaining widgets are not
            // examined in that case.
            EXPECT_EQ(item.BuyBtn->activeSelf(), level != Level::Hidden);
            if (level == Level::Hidden) continue;
            EXPECT_EQ(item.SelectedObj->activeSelf(), level == Level::Bought);
            EXPECT_EQ(item.UpgradedObj->activeSelf(), level == Level::Passed);
            EXPECT_EQ(item.PriceObj->activeSelf(), level == Level::ForSale);
            if (level == Level::ForSale) {
                EXPECT_EQ(item.Price->text, std::to_string(100 * (n + 1)));
            }
        }
    }
}

// With level 1 stored, pressing levels 0 and 1 must neither charge nor lower the stored level.
// Level 2 then costs 300, which leaves 700 of the 1000 coins.
TEST_F(ShopTest, AnEngineBuyAtOrBelowTheStoredLevelTakesNothing) {
    PrefsStore::SetInt("Coins", 1000);
    PrefsStore::SetInt("CarEngine_5", 1);
    auto& level0 = Item<EnginePrefab>(0);
    auto& level1 = Item<EnginePrefab>(1);
    auto& level2 = Item<EnginePrefab>(2);
    level0.BuyCarEngine();
    level1.BuyCarEngine();
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(PrefsStore::GetInt("CarEngine_5"), 1);
    level2.BuyCarEngine();
    EXPECT_EQ(Coins(), 700);
    EXPECT_EQ(PrefsStore::GetInt("CarEngine_5"), 2);
    // Level 1 opened as the bought one and was not pressed again after the sale, so it has to be
    // refreshed by the purchase of level 2.
    EXPECT_TRUE(level1.UpgradedObj->activeSelf());
    EXPECT_TRUE(level2.SelectedObj->activeSelf());
}

// Level 0 costs 100, so 99 coins are one short. No key may be written, since even a stored 0 would
// mean that the level is owned.
TEST_F(ShopTest, AnEngineBuyWithTooFewCoinsShowsThePopup) {
    PrefsStore::SetInt("Coins", 99);
    Item<EnginePrefab>(0).BuyCarEngine();
    EXPECT_TRUE(noCoins.activeSelf());
    EXPECT_EQ(Coins(), 99);
    EXPECT_FALSE(PrefsStore::HasKey("CarEngine_5"));
}

// The suspension panel with sliders from 0 to 0.3 for travel and -10 to 10 for camber.
struct SuspensionTest : ShopTest {
    SuspensionTest() {
        GameObject& object = GameObject::Create("Suspension");
        object.SetActive(false);
        panel = &object.AddComponent<SuspensionPrefab>();
        panel->Price = &object.AddComponent<Text>();
        panel->PriceObj = &GameObject::Create("PriceHolder", &object.transform());
        panel->CoinObj = &GameObject::Create("Coin", &object.transform());
        Ref<Slider>* sliders[] = {&panel->MainSliderFront, &panel->MainSliderRear, &panel->SliderCamberFront,
                                  &panel->SliderCamberRear};
        for (int i = 0; i < 4; ++i) {
            Slider& slider = GameObject::Create("Slider", &object.transform()).AddComponent<Slider>();
            slider.minValue = i < 2 ? 0.0f : -10.0f;
            slider.maxValue = i < 2 ? 0.3f : 10.0f;
            *sliders[i] = &slider;
        }
        object.SetActive(true);
    }
    std::vector<float> Cambers() const {
        std::vector<float> out;
        for (VehicleWheel* wheel : shown.car.GetComponentsInChildren<VehicleWheel>())
            out.push_back(wheel->camber);
        return out;
    }
    SuspensionPrefab* panel = nullptr;
};

TEST_F(SuspensionTest, AFreshCarShowsTheDefaultTravelAndNoCamber) {
    // The fixture never assigns this; the panel has to find the controller on its own.
    EXPECT_EQ(panel->currentCar, vehicle);
    EXPECT_EQ(panel->Price->text, "50");
    EXPECT_FLOAT_EQ(panel->MainSliderFront->value(), 0.05f);
    EXPECT_FLOAT_EQ(panel->MainSliderRear->value(), 0.05f);
    EXPECT_FLOAT_EQ(panel->SliderCamberFront->value(), 0);
    EXPECT_FLOAT_EQ(panel->SliderCamberRear->value(), 0);
}

// Two presses from 0.28 may not carry the slider past its maximum of 0.3, and the front colliders
// must follow the clamped value. The rear ones stay different, and no key appears because moving a
// slider is not a save.
TEST_F(SuspensionTest, PlusAtTheSliderEndKeepsTheEndAndSetsTheFrontWheels) {
    panel->MainSliderFront->SetValue(0.28f);
    panel->PlusValFront();
    panel->PlusValFront();
    EXPECT_FLOAT_EQ(panel->MainSliderFront->value(), 0.3f);
    EXPECT_FLOAT_EQ(vehicle->FrontLeftWheelCollider->suspensionDistance, 0.3f);
    EXPECT_FLOAT_EQ(vehicle->FrontRightWheelCollider->suspensionDistance, 0.3f);
    EXPECT_NE(vehicle->RearLeftWheelCollider->suspensionDistance, 0.3f);
    EXPECT_FALSE(PrefsStore::HasKey("CarSuspensionFront_5"));
}

// The wheels receive the values set on the sliders, 2 and -3. The spare wheel belongs to neither
// axle, yet it takes the rear value, which makes three entries of -3.
TEST_F(SuspensionTest, TheRearCamberReachesEveryWheelButTheFrontOnes) {
    panel->SliderCamberFront->SetValue(2);
    panel->SliderCamberRear->SetValue(-3);
    panel->PlusValCamberFront();
    panel->PlusValCamberRear();
    EXPECT_EQ(Cambers(), (std::vector<float>{2, 2, -3, -3, -3}));
}

// A save costs 50, so 120 coins become 70 and then 20, and the third save is refused with the
// popup. Travel is written even at its default of 0.05, whereas a camber of 0 leaves no key.
TEST_F(SuspensionTest, EverySaveChargesAndStoresOnlyWhatChanged) {
    PrefsStore::SetInt("Coins", 120);
    panel->SliderCamberFront->SetValue(2);
    panel->BuyCarSuspension();
    EXPECT_EQ(Coins(), 70);
    EXPECT_FLOAT_EQ(PrefsStore::GetFloat("CarSuspensionFront_5"), 0.05f);
    EXPECT_FLOAT_EQ(PrefsStore::GetFloat("CarSuspensionRear_5"), 0.05f);
    EXPECT_FLOAT_EQ(PrefsStore::GetFloat("CarCamberFront_5"), 2);
    EXPECT_FALSE(PrefsStore::HasKey("CarCamberRear_5")); // 0, as an absent key reads
    // No slider has moved since the first save, yet the price is charged again.
    panel->BuyCarSuspension();
    EXPECT_EQ(Coins(), 20);
    EXPECT_FALSE(PrefsStore::HasKey("CarCamberRear_5"));
    panel->BuyCarSuspension();
    EXPECT_TRUE(noCoins.activeSelf());
    EXPECT_EQ(Coins(), 20);
}

// The finish panel with sliders from 0 to 1.
struct FinishTest : ShopTest {
    FinishTest() {
        GameObject& object = GameObject::Create("Finish");
        object.SetActive(false);
        panel = &object.AddComponent<ShinyColorPrefab>();
        for (Ref<Slider>* slider : {&panel->MainSliderShiny, &panel->MainSliderMetallic})
            *slider = &GameObject::Create("Slider", &object.transform()).AddComponent<Slider>();
    }
    ShinyColorPrefab* panel = nullptr;
};

// Opening the panel must not count as an edit. The sliders take 0.42 from the paint itself, and
// filling them in may not write that value to the store.
TEST_F(FinishTest, WithNothingStoredTheSlidersShowThePaintAndNothingIsWritten) {
    panel->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(panel->MainSliderShiny->value(), Authored);
    EXPECT_FLOAT_EQ(panel->MainSliderMetallic->value(), Authored);
    EXPECT_FALSE(PrefsStore::HasKey("CarShine_5"));
    EXPECT_FALSE(PrefsStore::HasKey("CarMetallic_5"));
}

// One gloss step from 0.95 must end at 1, both in the store and on the paint. Metallic has nothing
// stored, so its step down starts from the paint's 0.42 and stores about 0.32.
TEST_F(FinishTest, AGlossStepAtTheSliderEndStoresTheClampedValue) {
    PrefsStore::SetFloat("CarShine_5", 0.95f);
    panel->gameObject().SetActive(true);
    panel->PlusValShiny();
    EXPECT_FLOAT_EQ(PrefsStore::GetFloat("CarShine_5"), 1.0f);
    EXPECT_FLOAT_EQ(shown.applier.PaintMaterial()->GetFloat("_Glossiness"), 1.0f);
    panel->MinusValMetallic();
    EXPECT_NEAR(PrefsStore::GetFloat("CarMetallic_5"), Authored - 0.1f, 1e-6f);
}

} // namespace
