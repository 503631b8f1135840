#include "Platform/ContentFile.h"
#include "Platform/ContentError.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Resources.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/Text.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace rw;
using namespace rw::test;

namespace {

// Has a reference to an object, one to a component and a list of objects, and notes in Awake what
// the component reference led to at that moment. The note isn't registered as a field below, so it
// is Awake that writes it and not the content.
class Linker : public Component {
public:
    GameObject* object = nullptr;
    Text* label = nullptr;
    std::vector<GameObject*> many;
    std::string labelTextAtAwake;
    void Awake() override { labelTextAtAwake = label ? label->text : "(none)"; }
};

// Runs while the program's globals are set up, before a test parses content that names "Linker".
// The strings are the keys the JSON uses for the fields.
const auto linkerRegistration = Reflect<Linker>("Linker")
                                    .Field("object", &Linker::object)
                                    .Field("label", &Linker::label)
                                    .Field("many", &Linker::many);

TEST(ContentFileTest, SceneBuildsObjectsTemplatesAndReferencesBeforeAnyAwake) {
    World world;
    world.engine.scenes().LoadScene("Target");
    world.engine.scenes().FrameEnd();
    EXPECT_EQ(world.engine.scenes().activeScene(), "Target");

    GameObject* root = GameObject::Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag, "Player");
    EXPECT_EQ(root->layer, 3);
    EXPECT_EQ(root->transform().position(), (Vector3{1, 2, 3}));
    // With the root turned, 5 along its own z axis becomes 5 along the world's x axis: x is 1 + 5
    // = 6, while z stays 3. The rotation isn't exact in floats, hence the tolerance.
    const Vector3 carPosition =
        root->transform().Find("Car")->position(); // 5 ahead of a root turned 90 degrees
    EXPECT_NEAR(carPosition.x, 6, 1e-4);
    EXPECT_NEAR(carPosition.z, 3, 1e-4);
    EXPECT_NE(root->transform().Find("Car/wheel"), nullptr); // the template's own child

    auto* linker = GameObject::Find("Pointer")->GetComponent<Linker>();
    GameObject* hidden = &root->transform().Find("Hidden")->gameObject();
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_EQ(linker->object, hidden);
    EXPECT_EQ(linker->label, hidden->GetComponent<Text>());
    // Awake has seen the label's text, so both the reference and the fields of the component it
    // leads to were filled in before it ran. With the reference still unset it would have noted
    // "(none)".
    EXPECT_EQ(linker->labelTextAtAwake, "secret");
    // The null keeps its place in the list instead of being dropped.
    EXPECT_EQ(linker->many, (std::vector<GameObject*>{root, nullptr, hidden}));
}

TEST(ContentFileTest, TemplateInstantiatesAsAChildAndAMissingOneIsAnErrorLine) {
    World world;
    GameObject& parent = GameObject::Create("Spawn");
    parent.transform().SetLocalPosition({0, 1, 0});
    GameObject* box = Resources::Instantiate("Box", &parent.transform());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->transform().parent(), &parent.transform());
    EXPECT_EQ(box->transform().position(), (Vector3{0, 1, 0}));
    EXPECT_NE(box->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(Resources::Instantiate("Box"), box); // each call builds a new copy

    LogCapture log;
    EXPECT_EQ(Resources::Instantiate("NoSuchCar"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchCar"));
}

TEST(ContentFileTest, AReferenceWithAPathNamesAnObjectBelowTheOneWithTheId) {
    World world;
    const auto file = ContentFile::Parse(
        R"({"objects": [{"id": "car", "children": [{"name": "Model", "children": [{"name": "Body"}]}]},
                        {"name": "Pointer", "components": [{"type": "Linker", "object": {"ref": "car", "path": "Model/Body"}}]}]})",
        "paths.json", ContentFile::Kind::Scene, &world.engine.resources());
    // The roots come back in the order of the "objects" array: 0 is the car, 1 is Pointer. The
    // path starts below the object with the id, so it doesn't name the car itself.
    const auto roots = ObjectBuilder::Build(world.engine, *file, nullptr, world.engine.resources());
    EXPECT_EQ(roots[1]->GetComponent<Linker>()->object,
              &roots[0]->transform().Find("Model/Body")->gameObject());
}

TEST(ContentFileTest, ManyObjectsWithIdsReferToEachOtherAndAnIdUsedAgainIsFound) {
    World world;
    // Each object refers to the one before it, the first to the last.
    constexpr int count = 500;
    // Adding count before taking the remainder keeps the first index from going negative: for i =
    // 0 it is (0 + 500 - 1) % 500 = 499. That reference points forward, to the id that comes last
    // in the text.
    Json objects = Json::array();
    for (int i = 0; i < count; ++i)
        objects.push_back(
            {{"id", "o" + std::to_string(i)},
             {"components",
              {{{"type", "Linker"}, {"object", {{"ref", "o" + std::to_string((i + count - 1) % count)}}}}}}});
    const auto file = ContentFile::Parse(Json{{"objects", objects}}.dump(), "many.json",
                                         ContentFile::Kind::Scene, &world.engine.resources());
    const auto roots = ObjectBuilder::Build(world.engine, *file, nullptr, world.engine.resources());
    ASSERT_EQ(roots.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(roots[i]->GetComponent<Linker>()->object, roots[(i + count - 1) % count]) << i;

    // The extra object has index 500 and repeats the id of index 321; the error gives the place of
    // the second use.
    objects.push_back({{"id", "o321"}});
    try {
        ContentFile::Parse(Json{{"objects", objects}}.dump(), "many.json", ContentFile::Kind::Scene,
                           &world.engine.resources());
        FAIL() << "no error for an id used twice";
    } catch (const ContentError& e) {
        EXPECT_EQ(std::string(e.what()), "many.json: /objects/500/id: the id 'o321' is used twice");
    }
}

struct BadFile {
    const char* text;
    const char* message; // what the error must say after "<file>: "
};

class BadContentTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadContentTest, NamesTheFileThePositionAndWhatIsWrong) {
    World world;
    // Parse and Build share the try, so a case needn't say which of the two refuses it. FAIL is
    // reached only when both took the file.
    try {
        const auto file = ContentFile::Parse(GetParam().text, "bad.json", ContentFile::Kind::Scene,
                                             &world.engine.resources());
        ObjectBuilder::Build(world.engine, *file, nullptr, world.engine.resources());
        FAIL() << "no error for " << GetParam().text;
    } catch (const ContentError& e) {
        EXPECT_EQ(std::string(e.what()), std::string("bad.json: ") + GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadContentTest,
    ::testing::Values(
        BadFile{"{\"objects\": [\n  {\"name\": \"A\",}\n]}",
                "line 2, column 16: malformed JSON: syntax error while parsing object key - unexpected '}'; "
                "expected string literal"},
        BadFile{"{\"things\": []}", "/: a scene needs an \"objects\" array"},
        BadFile{R"({"objects": [{"name": "A", "colour": 1}]})",
                "/objects/0/colour: unknown object property 'colour'"},
        BadFile{R"({"objects": [{"components": [{"type": "Txt"}]}]})",
                "/objects/0/components/0/type: unknown component 'Txt'"},
        BadFile{R"({"objects": [{"components": [{"type": "Text", "txt": "a"}]}]})",
                "/objects/0/components/0/txt: Text has no field 'txt'"},
        BadFile{R"({"objects": [{"components": [{"type": "Text", "text": 5}]}]})",
                "/objects/0/components/0/text: expected a text"},
        BadFile{
            R"({"objects": [{"children": [{"components": [{"type": "Linker", "object": {"ref": "nowhere"}}]}]}]})",
            "/objects/0/children/0/components/0/object: reference to a missing id 'nowhere'"},
        BadFile{
            R"({"objects": [{"id": "r", "children": [{"name": "A"}]}, {"components": [{"type": "Linker", "object": {"ref": "r", "path": "A/B"}}]}]})",
            "/objects/1/components/0/object: no object 'A/B' below the object 'r'"},
        BadFile{
            R"({"objects": [{"id": "r", "components": [{"type": "Linker", "object": {"ref": "r", "path": 3}}]}]})",
            "/objects/0/components/0/object/path: expected a path of names below the object "
            "(\"car15/Body\")"},
        BadFile{R"({"objects": [{"id": "a"}, {"id": "a"}]})", "/objects/1/id: the id 'a' is used twice"},
        BadFile{R"({"objects": [{"id": "t", "components": [{"type": "Linker", "label": {"ref": "t"}}]}]})",
                "/objects/0/components/0/label: object 'GameObject' has no Text component"},
        BadFile{R"({"objects": [{"template": "Nope"}]})", "/objects/0/template: no template named 'Nope'"},
        BadFile{R"({"objects": [{"position": [1, 2]}]})",
                "/objects/0/position: expected an array of 3 numbers"},
        BadFile{R"({"objects": [{"name": "P"}, {"children": [{"name": "A"}, {"components": [{"type": "Text"},
                {"type": "Text", "enabled": false, "text": 5}]}]}]})",
                "/objects/1/children/1/components/1/text: expected a text"},
        BadFile{R"({"objects": [{"components": [{"type": "Linker", "many": [null, {"ref": 5}]}]}]})",
                "/objects/0/components/0/many/1/ref: expected an id text"},
        // A fault of an object is told once the whole text is known to be JSON of a scene's shape, and
        // of the later "objects" when the key stands twice.
        BadFile{R"({"objects": [{"colour": 1}, {"name": "A",}]})",
                "line 1, column 42: malformed JSON: syntax error while parsing object key - unexpected '}'; "
                "expected string literal"},
        BadFile{R"({"objects": [{"colour": 1}], "objects": {}})", "/: a scene needs an \"objects\" array"},
        BadFile{R"({"objects": [{"colour": 1}], "objects": [{"id": "a"}, {"id": "a"}]})",
                "/objects/1/id: the id 'a' is used twice"}));

TEST(ContentFileTest, UnknownSceneNameIsLoggedAndIgnored) {
    World world;
    LogCapture log;
    // The request and the step after it are both inside the capture, so the error line counts
    // whichever of them writes it.
    world.engine.scenes().LoadScene("Nowhere");
    world.engine.Step(0.01f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene 'Nowhere' couldn't be loaded"));
    EXPECT_EQ(world.engine.scenes().activeScene(), "");
}

TEST(ContentFileTest, SceneChangeKeepsPersistentObjectsOnly) {
    World world;
    world.engine.scenes().LoadScene("Target");
    world.engine.Step(0.01f);
    // Marked once its scene is up and before the next one is asked for. Root comes from the same
    // scene, isn't marked and has to be gone.
    GameObject::DontDestroyOnLoad(GameObject::Find("Pointer"));
    world.engine.scenes().LoadScene("Other");
    world.engine.Step(0.01f);
    EXPECT_EQ(GameObject::Find("Root"), nullptr);
    EXPECT_NE(GameObject::Find("Pointer"), nullptr);
    EXPECT_NE(GameObject::Find("Other"), nullptr);
}

} // namespace
