#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/MaterialLibrary.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/QualitySettings.h"
#include "Tests/Platform/StateWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rw {
namespace {

using test::ContentErrorOf;
using test::StateWorld;

// CarPaint gives three colour components and Glass four, so both forms are read. Only Glass has an
// emission colour and only CarPaint a glossiness, which the HasProperty checks rely on.
const std::string library = R"({
    "CarPaint": {"color": [0.8, 0.1, 0.1], "textures": {"_MainTex": "cars/paint"}, "floats": {"_Glossiness": 0.6}},
    "Glass": {"color": [0.6, 0.8, 1, 0.4], "colors": {"_EmissionColor": [0, 0, 0.2]}}
})";

// Two objects with the same two materials in the same slots, so a change that leaks from one to
// the other shows.
const std::string twoCars = R"({"objects": [
    {"name": "CarA", "components": [{"type": "MeshRenderer", "materials": ["CarPaint", "Glass"]}]},
    {"name": "CarB", "components": [{"type": "MeshRenderer", "materials": ["CarPaint", "Glass"]}]}
]})";

TEST(MaterialLibrary, ReadsEveryPropertyGroup) {
    const MaterialLibrary lib = MaterialLibrary::Parse(library, "Materials.json");
    const auto paint = lib.Get("CarPaint");
    EXPECT_EQ(paint->name, "CarPaint");
    // The text gives no alpha for this colour; a missing fourth component becomes 1.
    EXPECT_EQ(paint->color(), (Color{0.8f, 0.1f, 0.1f, 1}));
    EXPECT_EQ(paint->mainTexture(), "cars/paint");
    EXPECT_FLOAT_EQ(paint->GetFloat("_Glossiness"), 0.6f);
    EXPECT_TRUE(paint->HasProperty("_Glossiness"));
    EXPECT_FALSE(paint->HasProperty("_EmissionColor"));
    EXPECT_EQ(lib.Get("Glass")->GetColor("_EmissionColor"), (Color{0, 0, 0.2f, 1}));
    // Find answers an unknown name with null instead of throwing.
    EXPECT_EQ(lib.Find("Chrome"), nullptr);
}

TEST(MaterialLibrary, RejectsMalformedFilesNamingThePlace) {
    // Each pair holds a faulty text and the part of the message that must point at the fault: a
    // path down to the property where there is one, otherwise a description.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"A": {"color": [1, 0]}})", "/A/color"},
        {R"({"A": {"floats": {"_Glossiness": "high"}}})", "/A/floats/_Glossiness"},
        {R"({"A": {"textures": {"_MainTex": 3}}})", "/A/textures/_MainTex"},
        {R"({"A": {"shininess": 1}})", "unknown material property group 'shininess'"},
        {R"({"A": [1, 2]})", "/A: expected a material description"},
        {R"(["A"])", "expected an object of materials"},
        {R"({"A": )", "malformed JSON"},
    };
    for (const auto& [text, fragment] : cases) {
        SCOPED_TRACE(text);
        // The init-capture gives the lambda an ordinary variable, since C++17 doesn't let a lambda
        // capture a structured binding by name.
        const std::string message =
            ContentErrorOf([&text = text] { MaterialLibrary::Parse(text, "Materials.json"); });
        EXPECT_CONTAINS(message, "Materials.json");
        EXPECT_CONTAINS(message, fragment);
    }
}

TEST(MeshRenderer, SharesLibraryMaterialsUntilAskedForItsOwn) {
    StateWorld world(library);
    world.Load(twoCars);
    auto& a = world.Get<MeshRenderer>("CarA");
    auto& b = world.Get<MeshRenderer>("CarB");
    // The same pointers the scene's renderers should hold, so the comparisons below test identity
    // and not equal contents.
    const auto paint = MaterialLibrary::Current().Get("CarPaint");
    const auto glass = MaterialLibrary::Current().Get("Glass");
    ASSERT_EQ(a.sharedMaterials.size(), 2u);
    EXPECT_EQ(a.sharedMaterials[0], paint);
    EXPECT_EQ(b.sharedMaterials[1], glass);

    // A's own copies: changing them leaves the library and B alone, and A draws with them.
    Material* own = a.material();
    // The first call to material() copies slot 0 and puts the copy in the renderer's own list, so
    // sharedMaterial() returns it from then on.
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, paint.get());
    EXPECT_EQ(own->mainTexture(), "cars/paint");
    own->SetColor(Color::green());
    // materials() gives copies for the whole list, but slot 0 already has one and keeps it:
    // sharedMaterial() is still `own` afterwards.
    a.materials()[1]->SetFloat("_Glossiness", 1);
    EXPECT_EQ(paint->color(), (Color{0.8f, 0.1f, 0.1f, 1}));
    EXPECT_FALSE(glass->HasProperty("_Glossiness"));
    EXPECT_EQ(b.sharedMaterials[0], paint);
    EXPECT_EQ(a.sharedMaterial(), own);

    // Asking again gives the same copies, not fresh ones.
    EXPECT_EQ(a.material(), own);
    EXPECT_EQ(a.material()->color(), Color::green());

    // Changing the shared material changes every object still sharing it.
    paint->SetColor(Color::white());
    EXPECT_EQ(b.sharedMaterial()->color(), Color::white());
    EXPECT_EQ(own->color(), Color::green());

    // A shared material put back in place is shared again until copied again.
    a.SetSharedMaterial(0, glass);
    EXPECT_EQ(a.sharedMaterial(), glass.get());
    // The slot holds a library material again, so the earlier copy no longer counts and a new one
    // is made, this time from Glass.
    Material* second = a.material();
    EXPECT_NE(second, glass.get());
    EXPECT_EQ(second->name, "Glass");
}

TEST(MeshRenderer, AnUnknownMaterialNameFailsTheLoad) {
    StateWorld world; // no Materials.json: an empty library
    const std::string message = ContentErrorOf([&] { world.Load(twoCars); });
    EXPECT_CONTAINS(message, "test-scene.json");
    EXPECT_CONTAINS(message, "/objects/0/components/0/materials");
    EXPECT_CONTAINS(message, "no material named 'CarPaint'");
    // Current() follows the world just opened, so materials loaded by another test don't remain.
    EXPECT_EQ(MaterialLibrary::Current().size(), 0u);
}

TEST(QualitySettings, ClampsTheLevelAndFollowsItsProperties) {
    QualitySettings::Reset();
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    // There are three levels, so the valid indexes are 0 to 2: -5 is raised to 0, and 3 and 100
    // are lowered to 2.
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {100, 2}};
    for (const auto& [asked, level] : cases) {
        SCOPED_TRACE(asked);
        QualitySettings::SetQualityLevel(asked);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), level);
        EXPECT_EQ(QualitySettings::current().name, QualitySettings::names()[level]);
    }
    QualitySettings::SetQualityLevel(0);
    EXPECT_FALSE(QualitySettings::shadows());
    EXPECT_LT(QualitySettings::resolutionScale(), 1.0f);

    QualitySettings::SetQualityLevel(2);
    EXPECT_TRUE(QualitySettings::shadows());
    EXPECT_EQ(QualitySettings::resolutionScale(), 1.0f);
    // Sample counts fall to the nearest supported one below: 3 becomes 2, and 100 becomes 8.
    QualitySettings::SetAntiAliasing(3);
    EXPECT_EQ(QualitySettings::antiAliasing(), 2);
    QualitySettings::SetAntiAliasing(100);
    EXPECT_EQ(QualitySettings::antiAliasing(), 8);
    // A new level brings its own anti-aliasing back.
    QualitySettings::SetQualityLevel(0);
    QualitySettings::SetQualityLevel(2);
    EXPECT_EQ(QualitySettings::antiAliasing(), 4);
    QualitySettings::Reset();
}

TEST(Camera, MainIsTheFirstEnabledCameraOnAnActiveTaggedObject) {
    StateWorld world;
    EXPECT_EQ(Camera::main(), nullptr);
    auto makeCamera = [](const char* name, const char* tag) -> Camera& {
        GameObject& object = GameObject::Create(name);
        object.tag = tag;
        return object.AddComponent<Camera>();
    };
    // Three cameras fail one condition each: this one the tag, Hidden the active object, Off the
    // enabled flag. Its higher depth must not matter to main().
    Camera& untagged = makeCamera("Untagged", "Untagged");
    Camera& hidden = makeCamera("Hidden", "MainCamera");
    hidden.gameObject().SetActive(false);
    Camera& off = makeCamera("Off", "MainCamera");
    off.SetEnabled(false);
    Camera& main = makeCamera("Main", "MainCamera");
    untagged.depth = 5;
    main.depth = -1;

    EXPECT_EQ(Camera::main(), &main);
    // Ordered by depth, -1 before 5, although Main was created last. The tag plays no part here,
    // while Hidden and Off are left out.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&main, &untagged}));
    off.SetEnabled(true);
    // Off was made before Main and keeps the default depth; once enabled it takes over.
    EXPECT_EQ(Camera::main(), &off);
}

// On a screen narrower than 16:9 the view keeps the width it has at 16:9 and opens up and down; at
// 16:9 and wider it is the camera's own angle.
TEST(Camera, KeepsTheWidthOfViewOfTheDesignedScreenOnNarrowerOnes) {
    Camera camera;
    camera.fieldOfView = 60;
    const auto halfWidth = [&](float aspect) {
        return std::tan(camera.VerticalFieldOfView(aspect) * 0.5f * Mathf::Deg2Rad) * aspect;
    };
    for (float wide : {16.0f / 9, 2400.0f / 1080, 21.0f / 9})
        EXPECT_FLOAT_EQ(camera.VerticalFieldOfView(wide), 60);
    for (float narrow : {4.0f / 3, 1.0f, 3.0f / 4}) {
        EXPECT_GT(camera.VerticalFieldOfView(narrow), 60) << narrow;
        EXPECT_NEAR(halfWidth(narrow), halfWidth(16.0f / 9), 1e-4f) << narrow;
    }
    EXPECT_LE(camera.VerticalFieldOfView(0.01f), 179);
    EXPECT_FLOAT_EQ(camera.VerticalFieldOfView(0), 60) << "no screen yet";
}

} // namespace
} // namespace rw
