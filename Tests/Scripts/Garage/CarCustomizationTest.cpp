#include "Scripts/Garage/CarCustomization.h"

#include "Platform/ColorPrefs.h"
#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshFilter.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/UI/Image.h"
#include "Platform/Vehicle/NetworkSync.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleWheel.h"
#include "Platform/Vehicle/WheelCollider.h"
#include "Tests/Scripts/Garage/TestMaterials.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace rw;
using namespace rw::test;

namespace {

// A car built in code with everything the applier dresses: a body whose paint is its second
// material, windows, four wheels, two stickers and three spoilers (the middle one left on), and
// three entries in each part list. Its number is 7.
struct CarCustomizationTest : ::testing::Test {
    void SetUp() override {
        car = &GameObject::Create("car");
        vehicle = &car->AddComponent<VehicleController>();
        vehicle->runEngineAtAwake = false;
        vehicle->maxEngineTorque = 200;
        sync = &car->AddComponent<NetworkSync>();
        sync->SetEnabled(false);

        body = &GameObject::Create("Body", &car->transform());
        auto& bodyRenderer = body->AddComponent<MeshRenderer>();
        bodyRenderer.sharedMaterials = {Named("Plastic"), paintAsset};
        paintAsset->SetTexture(Material::MainTexture, "authored");
        paintAsset->SetFloat("_Glossiness", Authored);
        paintAsset->SetFloat("_Metallic", Authored);
        windows = &GameObject::Create("Windows", &car->transform());
        windows->AddComponent<MeshRenderer>().sharedMaterials = {Named("Glass")};

        Ref<WheelCollider>* slots[] = {&vehicle->FrontLeftWheelCollider, &vehicle->FrontRightWheelCollider,
                                       &vehicle->RearLeftWheelCollider, &vehicle->RearRightWheelCollider};
        for (Ref<WheelCollider>* slot : slots) {
            GameObject& wheel = GameObject::Create("Wheel", &car->transform());
            *slot = &wheel.AddComponent<WheelCollider>();
            wheel.AddComponent<VehicleWheel>().camber = 9;
            GameObject& visual = GameObject::Create("wheel", &wheel.transform());
            visual.AddComponent<MeshFilter>().SetMesh({"wheels/own", "Rim"});
            visual.AddComponent<MeshRenderer>().sharedMaterials = {Named("OwnFinish"), Named("OwnTrim")};
            wheels.push_back(&wheel);
        }
        for (int i = 0; i < 2; ++i) {
            GameObject& sticker = GameObject::Create("Sticker", &car->transform());
            auto& image = sticker.AddComponent<Image>();
            image.sprite = "authored";
            stickers.push_back(&sticker);
        }
        for (int i = 0; i < 3; ++i) {
            spoilers.push_back(&GameObject::Create("Spoiler" + std::to_string(i), &car->transform()));
            spoilers.back()->SetActive(i == 1);
        }

        applier = &car->AddComponent<CarCustomization>();
        applier->CarId = 7;
        applier->CarBodyColor = body;
        applier->CarBodyTextureNbr = 1;
        applier->CarWindowsColor = windows;
        applier->Wheels.assign(wheels.begin(), wheels.end());
        applier->Stickers.assign(stickers.begin(), stickers.end());
        applier->Spoilers.assign(spoilers.begin(), spoilers.end());
        for (int k = 0; k < 3; ++k) {
            const std::string n = std::to_string(k);
            applier->wheelsCollection.push_back(
                {{"wheels/rim" + n, "Rim"}, Named("Finish" + n), Named("Trim" + n), "wheels/" + n, 100 * k});
            applier->printsCollection.push_back({"prints/" + n, "prints/" + n, 100});
            applier->stickersCollection.push_back({"stickers/" + n, "stickers/" + n, 100});
            applier->spoilerCollection.push_back({100, "spoilers/" + n, "spoilers/" + n});
        }
    }

    // The applier starts with the car's first frame.
    void StartCar() { world.engine.Step(1.0f / 60); }

    // Read from the renderer on each call, not from paintAsset, because the applier may have put a
    // copy of the material there.
    Material& Paint() const { return *body->GetComponent<MeshRenderer>()->sharedMaterials[1]; }
    Material& FirstBodyMaterial() const { return *body->GetComponent<MeshRenderer>()->sharedMaterials[0]; }
    Material& Glass() const { return *windows->GetComponent<MeshRenderer>()->sharedMaterials[0]; }
    // The child is used without a check, so this works only for wheels built as in SetUp.
    static GameObject& Visual(GameObject* wheel) { return wheel->transform().Find("wheel")->gameObject(); }
    static MeshRenderer& WheelRenderer(GameObject* wheel) {
        return *Visual(wheel).GetComponent<MeshRenderer>();
    }
    // Front left, front right, rear left, rear right: the expected lists below rely on this order.
    std::vector<float> Suspensions() const {
        return {vehicle->FrontLeftWheelCollider->suspensionDistance,
                vehicle->FrontRightWheelCollider->suspensionDistance,
                vehicle->RearLeftWheelCollider->suspensionDistance,
                vehicle->RearRightWheelCollider->suspensionDistance};
    }
    std::vector<float> Cambers() const {
        std::vector<float> out;
        for (GameObject* wheel : wheels) out.push_back(wheel->GetComponent<VehicleWheel>()->camber);
        return out;
    }
    // Reads each spoiler's own switch, in the order in which they were built.
    std::vector<bool> SpoilersShown() const {
        std::vector<bool> out;
        for (GameObject* spoiler : spoilers) out.push_back(spoiler->activeSelf());
        return out;
    }
    // Every wheel wears `mesh` in (finish, trim).
    void ExpectWheels(const std::string& mesh, const std::string& finish, const std::string& trim) const {
        // All four wheels are compared, so a change that reaches just one axle fails.
        for (GameObject* wheel : wheels) {
            EXPECT_EQ(Visual(wheel).GetComponent<MeshFilter>()->reference(), (MeshReference{mesh, "Rim"}));
            EXPECT_EQ(WheelRenderer(wheel).sharedMaterials[0]->name, finish);
            EXPECT_EQ(WheelRenderer(wheel).sharedMaterials[1]->name, trim);
        }
    }
    void ExpectStickers(const std::string& sprite, Color tint) const {
        for (GameObject* sticker : stickers) {
            EXPECT_EQ(sticker->GetComponent<Image>()->sprite, sprite);
            EXPECT_EQ(sticker->GetComponent<Image>()->color, tint);
        }
    }

    World world;
    // The test keeps its own hold on the material first given to the car, so that it can check
    // later that the car's changes did not reach it.
    std::shared_ptr<Material> paintAsset = Named("CarPaint");
    GameObject* car = nullptr;
    GameObject* body = nullptr;
    GameObject* windows = nullptr;
    std::vector<GameObject*> wheels, stickers, spoilers;
    VehicleController* vehicle = nullptr;
    NetworkSync* sync = nullptr;
    CarCustomization* applier = nullptr;
};

// Having no keys does not mean that nothing happens. Paint, windows and engine stay as built, but
// stickers, wheels, suspension, camber and spoilers are set to their defaults.
TEST_F(CarCustomizationTest, CarWithNoSavedKeysKeepsItsLookOnWheelSetZero) {
    LogCapture log;
    StartCar();
    EXPECT_EQ(Paint().color(), Color::white());
    EXPECT_EQ(Paint().mainTexture(), "authored");
    EXPECT_EQ(Paint().GetFloat("_Glossiness"), Authored);
    EXPECT_EQ(Glass().color(), Color::white());
    // Without a key the stickers are taken off: the "authored" sprite is emptied and the colour
    // made fully transparent.
    ExpectStickers("", Color::clear());
    // The wheel number defaults to 0, so the car's own wheels are replaced by the first set.
    ExpectWheels("wheels/rim0", "Finish0", "Trim0");
    EXPECT_EQ(vehicle->maxEngineTorque, 200);
    EXPECT_FALSE(vehicle->useTurbo);
    EXPECT_EQ(Suspensions(), (std::vector<float>{0.15f, 0.15f, 0.15f, 0.15f}));
    // SetUp gave the wheels a camber of 9, so these zeros were written by the applier.
    EXPECT_EQ(Cambers(), (std::vector<float>{0, 0, 0, 0}));
    // The middle spoiler was on before the start, so a car without a spoiler key has its spoilers
    // hidden, not left alone.
    EXPECT_EQ(SpoilersShown(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(sync->enabled());
    EXPECT_TRUE(applier->canStickerBePainted);
    EXPECT_EQ(CarCustomization::instance, applier);
    // Missing keys are a normal case and must not be reported.
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(paintAsset->color(), Color::white()) << "the shared material is never changed";
}

// One row of the table: `store` writes the keys before the car starts, and `expect` looks at the
// car afterwards. PrintTo makes the test library show the row's name, as it has no readable form
// for the two functions.
struct SavedLook {
    const char* name;
    friend void PrintTo(const SavedLook& c, std::ostream* os) { *os << c.name; }
    std::function<void()> store;
    std::function<void(CarCustomizationTest&)> expect;
};

class AppliesSavedLook : public CarCustomizationTest, public ::testing::WithParamInterface<SavedLook> {};

// The keys go in before the start, because that is when the applier reads them.
TEST_P(AppliesSavedLook, WhenTheCarStarts) {
    GetParam().store();
    StartCar();
    GetParam().expect(*this);
}

// Blue is opaque and Tint is half transparent, so a tint test also shows whether alpha is carried
// over. They are constants at namespace level, so the lambdas in the tables can use them without a
// capture.
const Color Blue{0.1f, 0.2f, 0.9f, 1}, Tint{0.8f, 0.3f, 0.1f, 0.5f};

INSTANTIATE_TEST_SUITE_P(
    Keys, AppliesSavedLook,
    ::testing::Values(SavedLook{"PaintWithGlossAndMetallic",
                                [] {
                                    // The "_7" at the end is the car number set in SetUp.
                                    ColorPrefs::SetColor("CarColor_7", Blue);
                                    PrefsStore::SetFloat("CarShine_7", 0.9f);
                                    PrefsStore::SetFloat("CarMetallic_7", 0.1f);
                                },
                                [](CarCustomizationTest& t) {
                                    EXPECT_EQ(t.Paint().color(), Blue);
                                    EXPECT_EQ(t.Paint().GetFloat("_Glossiness"), 0.9f);
                                    EXPECT_EQ(t.Paint().GetFloat("_Metallic"), 0.1f);
                                    // The material at index 0 must not take the paint.
                                    EXPECT_EQ(t.FirstBodyMaterial().color(), Color::white());
                                }},
                      SavedLook{"GlossAndMetallicWithoutPaint",
                                [] {
                                    // Gloss and metallic count only together with a saved paint
                                    // colour. With no "CarColor_7" they are ignored and the
                                    // material keeps its own values.
                                    PrefsStore::SetFloat("CarShine_7", 0.9f);
                                    PrefsStore::SetFloat("CarMetallic_7", 0.1f);
                                },
                                [](CarCustomizationTest& t) {
                                    EXPECT_EQ(t.Paint().GetFloat("_Glossiness"), Authored);
                                    EXPECT_EQ(t.Paint().GetFloat("_Metallic"), Authored);
                                }},
                      SavedLook{"WindowTint", [] { ColorPrefs::SetColor("CarWindowsColor_7", Tint); },
                                [](CarCustomizationTest& t) { EXPECT_EQ(t.Glass().color(), Tint); }},
                      SavedLook{"Print", [] { PrefsStore::SetInt("CarPrintsCurrent_7", 2); },
                                [](CarCustomizationTest& t) {
                                    EXPECT_EQ(t.Paint().mainTexture(), "prints/2");
                                    // A saved print goes on the paint at index 1, so the plastic
                                    // stays without a texture.
                                    EXPECT_EQ(t.FirstBodyMaterial().mainTexture(), "");
                                }},
                      SavedLook{"NoPrint", [] { PrefsStore::SetInt("CarPrintsCurrent_7", -1); },
                                [](CarCustomizationTest& t) { EXPECT_EQ(t.Paint().mainTexture(), ""); }},
                      SavedLook{
                          "StickerWithoutTint", [] { PrefsStore::SetInt("CarStickersCurrent_7", 1); },
                          [](CarCustomizationTest& t) { t.ExpectStickers("stickers/1", Color::white()); }},
                      SavedLook{"StickerWithTint",
                                [] {
                                    PrefsStore::SetInt("CarStickersCurrent_7", 2);
                                    ColorPrefs::SetColor("CarStickersColor_7", Tint);
                                },
                                [](CarCustomizationTest& t) { t.ExpectStickers("stickers/2", Tint); }},
                      SavedLook{"NoSticker",
                                [] {
                                    // The number -1 means no sticker and wins over the saved tint:
                                    // the stickers end up transparent, not tinted.
                                    PrefsStore::SetInt("CarStickersCurrent_7", -1);
                                    ColorPrefs::SetColor("CarStickersColor_7", Tint);
                                },
                                [](CarCustomizationTest& t) { t.ExpectStickers("", Color::clear()); }},
                      SavedLook{"WheelSetAndColour",
                                [] {
                                    PrefsStore::SetInt("CarWheelsCurrent_7", 2);
                                    ColorPrefs::SetColor("CarWheelsColor_7", Blue);
                                },
                                [](CarCustomizationTest& t) {
                                    t.ExpectWheels("wheels/rim2", "Finish2", "Trim2");
                                    for (GameObject* wheel : t.wheels) {
                                        // The saved colour goes on the finish at index 0, while
                                        // the trim at index 1 keeps its white.
                                        EXPECT_EQ(t.WheelRenderer(wheel).sharedMaterials[0]->color(), Blue);
                                        EXPECT_EQ(t.WheelRenderer(wheel).sharedMaterials[1]->color(),
                                                  Color::white());
                                    }
                                }},
                      SavedLook{"EngineLevel0", [] { PrefsStore::SetInt("CarEngine_7", 0); },
                                [](CarCustomizationTest& t) {
                                    // Level 0 is already an upgrade: 200 + 50 = 250, without
                                    // turbo.
                                    EXPECT_EQ(t.vehicle->maxEngineTorque, 250);
                                    EXPECT_FALSE(t.vehicle->useTurbo);
                                }},
                      SavedLook{"EngineLevel1", [] { PrefsStore::SetInt("CarEngine_7", 1); },
                                [](CarCustomizationTest& t) {
                                    // 200 + 100 = 300; turbo starts at this level.
                                    EXPECT_EQ(t.vehicle->maxEngineTorque, 300);
                                    EXPECT_TRUE(t.vehicle->useTurbo);
                                    EXPECT_FALSE(t.vehicle->useNOS);
                                }},
                      SavedLook{"EngineLevel2", [] { PrefsStore::SetInt("CarEngine_7", 2); },
                                [](CarCustomizationTest& t) {
                                    // 200 + 150 = 350; this level adds NOS to the turbo.
                                    EXPECT_EQ(t.vehicle->maxEngineTorque, 350);
                                    EXPECT_TRUE(t.vehicle->useTurbo);
                                    EXPECT_TRUE(t.vehicle->useNOS);
                                }},
                      SavedLook{"EngineLevelUnknown", [] { PrefsStore::SetInt("CarEngine_7", 3); },
                                [](CarCustomizationTest& t) { EXPECT_EQ(t.vehicle->maxEngineTorque, 200); }},
                      SavedLook{"SuspensionAndCamber",
                                [] {
                                    // A stored 0 is a real setting and must not be taken for a
                                    // missing key.
                                    PrefsStore::SetFloat("CarSuspensionFront_7", 0);
                                    PrefsStore::SetFloat("CarCamberFront_7", -2);
                                    PrefsStore::SetFloat("CarCamberRear_7", 1.5f);
                                },
                                [](CarCustomizationTest& t) {
                                    // The front pair takes the stored 0; the rear has no key and
                                    // gets the default of 0.15.
                                    EXPECT_EQ(t.Suspensions(), (std::vector<float>{0, 0, 0.15f, 0.15f}));
                                    // Camber is stored for each axle, so the wheels come in pairs,
                                    // and negative values pass through unchanged.
                                    EXPECT_EQ(t.Cambers(), (std::vector<float>{-2, -2, 1.5f, 1.5f}));
                                }},
                      SavedLook{"Spoiler", [] { PrefsStore::SetInt("CarSpoiler_7", 2); },
                                [](CarCustomizationTest& t) {
                                    // The one fitted is shown; the others stay as they were.
                                    EXPECT_EQ(t.SpoilersShown(), (std::vector<bool>{false, true, true}));
                                }},
                      SavedLook{"NoSpoiler", [] { PrefsStore::SetInt("CarSpoiler_7", -1); },
                                [](CarCustomizationTest& t) {
                                    // The middle spoiler was on when the car was built, so -1 has
                                    // to hide it.
                                    EXPECT_EQ(t.SpoilersShown(), (std::vector<bool>{false, false, false}));
                                }},
                      SavedLook{"AnotherCarsKeys",
                                [] {
                                    // Keys of cars 8 and 17. The second also ends in 7, so it
                                    // would be picked up if just the end of the key were compared.
                                    ColorPrefs::SetColor("CarColor_8", Blue);
                                    PrefsStore::SetInt("CarEngine_17", 2);
                                },
                                [](CarCustomizationTest& t) {
                                    EXPECT_EQ(t.Paint().color(), Color::white());
                                    EXPECT_EQ(t.vehicle->maxEngineTorque, 200);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// Refreshing is not free of side effects: the bonus goes on top of the current torque, not the
// original one. Level 2 adds 150 at the start and 150 again in RefreshCar, so 200 becomes 500.
TEST_F(CarCustomizationTest, EngineBonusAddsUpOnEveryRefreshOfTheSameCar) {
    PrefsStore::SetInt("CarEngine_7", 2);
    StartCar();
    applier->RefreshCar();
    EXPECT_EQ(vehicle->maxEngineTorque, 200 + 300);
}

TEST_F(CarCustomizationTest, OnlineCarSwitchesItsSynchronisationOn) {
    PrefsStore::SetInt("isMultiplayer", 1);
    // The key was stored after the component was added. Switching the car off and on makes the
    // applier look again, and the check follows without a frame in between.
    car->SetActive(false);
    car->SetActive(true);
    EXPECT_TRUE(sync->enabled());
}

TEST_F(CarCustomizationTest, WheelColourStepsNeedTheirFlagAndTheColourKey) {
    StartCar();
    applier->ChangeWheelColorsPrefs(true); // no colour saved: nothing
    EXPECT_EQ(WheelRenderer(wheels[0]).sharedMaterials[0]->color(), Color::white());
    ColorPrefs::SetColor("CarWheelsColor_7", Blue);
    PrefsStore::SetInt("CarWheelsCurrent_7", 1);
    // With the flag false both calls do nothing, although the colour and the wheel number are
    // stored by now.
    applier->ChangeWheelColorsPrefs(false);
    applier->ChangeWheelsPrefs(false);
    ExpectWheels("wheels/rim0", "Finish0", "Trim0");
    // The wheel set goes on before the colour, because it brings its own finish material; a colour
    // given earlier would stay behind on the old one.
    applier->ChangeWheelsPrefs(true);
    applier->ChangeWheelColorsPrefs(true);
    ExpectWheels("wheels/rim1", "Finish1", "Trim1");
    // The last wheel is checked here, to show that the colour reaches beyond the first.
    EXPECT_EQ(WheelRenderer(wheels[3]).sharedMaterials[0]->color(), Blue);
}

// A stored number that the car's lists do not have is reported and leaves the car as it was.
TEST_F(CarCustomizationTest, StoredEntryTheCarDoesNotHaveIsAnErrorLine) {
    // Each list has three entries, 0 to 2, so 3 is the first number past the end. For the spoiler,
    // -1 still means none, so -2 is the first bad number below.
    PrefsStore::SetInt("CarWheelsCurrent_7", 3);
    PrefsStore::SetInt("CarStickersCurrent_7", 9);
    PrefsStore::SetInt("CarPrintsCurrent_7", 5);
    PrefsStore::SetInt("CarSpoiler_7", -2);
    // Capturing starts before the car does, since the error lines are written during the start.
    LogCapture log;
    StartCar();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CarWheelsCurrent_7 is 3"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CarStickersCurrent_7 is 9"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CarPrintsCurrent_7 is 5"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "spoiler number is -2"));
    // A bad number does not fall back to set 0 as a missing key does: the car keeps the wheels it
    // was built with.
    ExpectWheels("wheels/own", "OwnFinish", "OwnTrim");
    ExpectStickers("authored", Color::white());
    EXPECT_EQ(Paint().mainTexture(), "authored");
}

// One row of the table: `apply` makes the call on a started car, and `expect` looks at the result.
struct MultiStep {
    const char* name;
    friend void PrintTo(const MultiStep& c, std::ostream* os) { *os << c.name; }
    std::function<void(CarCustomization&)> apply;
    std::function<void(CarCustomizationTest&)> expect;
};

class AppliesGivenLook : public CarCustomizationTest, public ::testing::WithParamInterface<MultiStep> {};

TEST_P(AppliesGivenLook, AndStoresNothing) {
    // The car starts first, so each step works on a car that already has its defaults: wheel set
    // 0, no stickers and no spoiler.
    StartCar();
    // Counted after the start, so that keys written while starting, if any, are not blamed on the
    // step.
    const std::size_t keys = PrefsStore::Database().size();
    GetParam().apply(*applier);
    GetParam().expect(*this);
    EXPECT_EQ(PrefsStore::Database().size(), keys);
}

INSTANTIATE_TEST_SUITE_P(
    Multi, AppliesGivenLook,
    ::testing::Values(
        MultiStep{"Paint",
                  [](CarCustomization& c) {
                      // Three colour parts are given without alpha; the result must equal Blue,
                      // whose alpha is 1.
                      c.ChangeCarColorMulti({0.1f, 0.2f, 0.9f});
                  },
                  [](CarCustomizationTest& t) { EXPECT_EQ(t.Paint().color(), Blue); }},
        MultiStep{"Windows",
                  [](CarCustomization& c) {
                      // The alpha comes as a separate argument and must end up in the glass
                      // colour, as in Tint.
                      c.ChangeWindowsColorMulti({0.8f, 0.3f, 0.1f}, 0.5f);
                  },
                  [](CarCustomizationTest& t) { EXPECT_EQ(t.Glass().color(), Tint); }},
        MultiStep{"PrintGoesOnTheFirstMaterial", [](CarCustomization& c) { c.ChangePrintsColorMulti(1); },
                  [](CarCustomizationTest& t) {
                      // This differs from a saved print, which goes on the material chosen by
                      // CarBodyTextureNbr: here index 0 gets the texture and the paint keeps its
                      // own.
                      EXPECT_EQ(t.FirstBodyMaterial().mainTexture(), "prints/1");
                      EXPECT_EQ(t.Paint().mainTexture(), "authored");
                  }},
        MultiStep{"Sticker",
                  [](CarCustomization& c) {
                      c.ChangeStickersColorMulti(1, {0.8f, 0.3f, 0.1f}, 0.5f);
                  },
                  [](CarCustomizationTest& t) { t.ExpectStickers("stickers/1", Tint); }},
        MultiStep{"NoSticker",
                  [](CarCustomization& c) {
                      // An opaque white is passed along, but -1 still makes the stickers
                      // transparent.
                      c.ChangeStickersColorMulti(-1, {1, 1, 1}, 1);
                  },
                  [](CarCustomizationTest& t) { t.ExpectStickers("", Color::clear()); }},
        MultiStep{"Wheels", [](CarCustomization& c) { c.ChangeWheelsMulti(2); },
                  [](CarCustomizationTest& t) { t.ExpectWheels("wheels/rim2", "Finish2", "Trim2"); }},
        MultiStep{"NoWheelsBelowZero", [](CarCustomization& c) { c.ChangeWheelsMulti(-1); },
                  [](CarCustomizationTest& t) { t.ExpectWheels("wheels/rim0", "Finish0", "Trim0"); }},
        MultiStep{"WheelColour",
                  [](CarCustomization& c) {
                      c.ChangeWheelColorsMulti({0.8f, 0.3f, 0.1f}, 0.5f);
                  },
                  [](CarCustomizationTest& t) {
                      EXPECT_EQ(t.WheelRenderer(t.wheels[2]).sharedMaterials[0]->color(), Tint);
                  }},
        MultiStep{"EngineNumberedOneHigher",
                  [](CarCustomization& c) {
                      // Here 1, 2 and 3 stand for the stored levels 0, 1 and 2, while 0 and 4 add
                      // nothing. The bonuses pile up on one car: 200 + 50 + 100 + 150 = 500.
                      for (int n : {0, 1, 2, 3, 4}) c.AddEnginePowerMulti(n);
                  },
                  [](CarCustomizationTest& t) {
                      EXPECT_EQ(t.vehicle->maxEngineTorque, 200 + 50 + 100 + 150);
                      // Only the torque changes; turbo stays off even for the numbers whose stored
                      // levels would switch it on.
                      EXPECT_FALSE(t.vehicle->useTurbo);
                  }},
        MultiStep{"SuspensionFromItsFloor", [](CarCustomization& c) { c.AddSuspensionMulti(0.05f, 0.049f); },
                  [](CarCustomizationTest& t) {
                      // The front value of 0.05 is just enough to be applied. The rear value of
                      // 0.049 is below that floor, so the rear keeps the 0.15 from the start.
                      EXPECT_EQ(t.Suspensions(), (std::vector<float>{0.05f, 0.05f, 0.15f, 0.15f}));
                  }},
        MultiStep{"Spoiler", [](CarCustomization& c) { c.AddSpoilersMulti(0); },
                  [](CarCustomizationTest& t) {
                      // The start has already hidden the middle spoiler, so only the one asked for
                      // is showing.
                      EXPECT_EQ(t.SpoilersShown(), (std::vector<bool>{true, false, false}));
                  }},
        MultiStep{"NoSpoiler",
                  [](CarCustomization& c) {
                      // A spoiler is fitted first, because the start leaves them all hidden and -1
                      // alone would have nothing to hide.
                      c.AddSpoilersMulti(2);
                      c.AddSpoilersMulti(-1);
                  },
                  [](CarCustomizationTest& t) {
                      EXPECT_EQ(t.SpoilersShown(), (std::vector<bool>{false, false, false}));
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
