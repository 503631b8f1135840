// Every reader of outside JSON (scene, template, build order, materials, script) turns a bad input
// into one clear error naming the file: numbers past what the program can hold, nesting deep enough
// to run the stack out, field values that make no sense.

#include "Platform/ContentError.h"
#include "Platform/ContentFile.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Rendering/MaterialLibrary.h"
#include "Platform/Resources.h"
#include "Platform/SceneManager.h"
#include "Platform/ScriptPlayer.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace rw;
using namespace rw::test;
namespace fs = std::filesystem;

namespace {

// Chooses the file name and the reader in ErrorOf. Scene and Template go through the same two
// calls and differ in the kind they pass.
enum class Reader { Scene, Template, BuildOrder, Materials, Script };

// Zero times gives an empty text. times must not be negative, as the cast would make a huge size
// of it for reserve.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// `inner` inside `depth` arrays.
std::string InArrays(int depth, const std::string& inner = "") {
    // InArrays(2, "5") is [[5]]; without inner the innermost array is empty.
    return Repeat("[", depth) + inner + Repeat("]", depth);
}

// A scene of objects nested `depth` deep as children of each other.
std::string NestedChildren(int depth) {
    // A depth of 2 gives {"objects": [{"children": [{"children": []}]}]}. Each step opens an
    // object and an array, so it counts twice towards a limit on nesting.
    return "{\"objects\": [" + Repeat("{\"children\": [", depth) + Repeat("]}", depth) + "]}";
}

// One input and the whole error it must give. found is added to the output of a failed check and
// takes no part in the comparison.
struct BadInput {
    Reader reader;
    std::string text;
    // What the error says, with <file> for the file the reader was given.
    std::string message;
    // How the fault showed before the readers refused it.
    const char* found = "";
};

// GoogleTest finds this by its name and parameter type when it prints a parameter. Some texts are
// hundreds of thousands of characters long, so at most 80 are shown.
void PrintTo(const BadInput& input, std::ostream* out) {
    *out << input.text.substr(0, 80) << (input.text.size() > 80 ? "..." : "");
}

// Writes the text to a file in a temporary folder, since the readers take paths, and gives back
// the error as one string, whether it came as an exception or as an event of the script player.
class ContentInputTest : public ::testing::TestWithParam<BadInput> {
protected:
    // The error the reader gives for the text, with the file's name put back as <file>; empty when it
    // takes the text.
    std::string ErrorOf(Reader reader, const std::string& text) {
        World world;
        // SceneManager is handed the folder and not the file, so its input has to carry the name
        // BuildOrder.json. The other readers are given this path.
        const fs::path file = dir_ / (reader == Reader::BuildOrder  ? "BuildOrder.json"
                                      : reader == Reader::Materials ? "Materials.json"
                                      : reader == Reader::Script    ? "script.jsonl"
                                                                    : "content.json");
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before a reader opens it. Binary mode keeps the line breaks as they are in
        // the text, on which the expected lines and columns depend.
        std::ofstream(file, std::ios::binary) << text;
        std::string error;
        try {
            switch (reader) {
            case Reader::Scene:
            case Reader::Template: {
                const auto content = ContentFile::Read(
                    file, reader == Reader::Scene ? ContentFile::Kind::Scene : ContentFile::Kind::Template,
                    &world.engine.resources());
                // Building is part of the check: a file that parses but can't be built counts as
                // refused too.
                ObjectBuilder::Build(world.engine, *content, nullptr, world.engine.resources());
                break;
            }
            case Reader::BuildOrder:
                SceneManager(world.engine, dir_.path());
                break;
            case Reader::Materials:
                MaterialLibrary::Read(file);
                break;
            case Reader::Script:
                // The player reports a bad line as an event. The first error is kept, so a later
                // one can't overwrite it.
                ScriptPlayer(file, [&](Json event) {
                    if (error.empty() && event["event"] == "error") error = event["message"];
                }).Run(0, "");
                break;
            }
        } catch (const ContentError& e) {
            error = e.what();
        }
        for (std::size_t at; (at = error.find(file.string())) != std::string::npos;)
            error.replace(at, file.string().size(), "<file>");
        return error;
    }

    TempDir dir_;
};

TEST_P(ContentInputTest, IsOneErrorNamingTheFile) {
    EXPECT_EQ(ErrorOf(GetParam().reader, GetParam().text), GetParam().message) << GetParam().found;
}

const std::string tooDeep = "nested deeper than 256 arrays and objects";

// The largest double is about 1.8e308, so 1e400 can't be held. The column is that of the number's
// last character: in the first case 27 characters come before 1e400, which ends at column 32. For
// the script the line is counted through the file, giving 2, although each line is JSON of its
// own.
INSTANTIATE_TEST_SUITE_P(
    NumbersPastADouble, ContentInputTest,
    ::testing::Values(
        BadInput{Reader::Scene, "{\"objects\": [{\"position\": [1e400, 0, 0]}]}",
                 "<file>: line 1, column 32: malformed JSON: number overflow parsing '1e400'",
                 "roadwise --headless with 1e400 in Scenes/Start.json: abort (uncaught out_of_range)"},
        BadInput{Reader::Template,
                 "{\"object\": {\"components\": [{\"type\": \"Rigidbody\",\n \"mass\": 1e400}]}}",
                 "<file>: line 2, column 14: malformed JSON: number overflow parsing '1e400'",
                 "roadwise --headless with 1e400 in Resources/car15.json: abort"},
        BadInput{Reader::BuildOrder, "{\"scenes\": [\"Start\", -1e400]}",
                 "<file>: line 1, column 27: malformed JSON: number overflow parsing '-1e400'",
                 "roadwise --headless with -1e400 in Scenes/BuildOrder.json: abort"},
        BadInput{Reader::Materials, "{\"Paint\": {\"floats\": {\"_Glossiness\": 1e400}}}",
                 "<file>: line 1, column 42: malformed JSON: number overflow parsing '1e400'",
                 "roadwise --headless with 1e400 in Materials.json: abort"},
        BadInput{Reader::Script, "{\"at\": 0, \"do\": \"print\"}\n{\"at\": 1e999, \"do\": \"print\"}",
                 "<file>: line 2, column 12: malformed JSON: number overflow parsing '1e999'"}));

// 256 open brackets are allowed, and the column is that of the 257th. In the first case
// {"objects": [ takes 13 characters and 2 levels, and each {"children": [ takes 14 characters and
// 2 levels more. 127 of those reach level 256 at column 13 + 127 * 14 = 1791, so the bracket at
// 1792 is refused. In the template 11 characters and 1 level come first, 255 arrays fill columns
// 12 to 266, and 267 is refused.
INSTANTIATE_TEST_SUITE_P(
    DeepNesting, ContentInputTest,
    ::testing::Values(
        BadInput{Reader::Scene, NestedChildren(20000), "<file>: line 1, column 1792: " + tooDeep,
                 "roadwise --headless with Scenes/Start.json of children nested 20000 deep: stack overflow"},
        BadInput{Reader::Scene,
                 "{\"objects\": [{\"components\": [{\"type\": \"Text\", \"text\": " + InArrays(30000) +
                     "}]}]}",
                 "<file>: line 1, column 306: " + tooDeep,
                 "roadwise --headless with a field value of arrays nested 30000 deep: stack overflow"},
        BadInput{Reader::Template, "{\"object\": " + InArrays(300) + "}",
                 "<file>: line 1, column 267: " + tooDeep},
        BadInput{Reader::BuildOrder, "{\"scenes\": " + InArrays(100000, "\"Start\"") + "}",
                 "<file>: line 1, column 267: " + tooDeep},
        BadInput{Reader::Materials, "{\"Paint\": {\"color\": " + InArrays(100000) + "}}",
                 "<file>: line 1, column 275: " + tooDeep},
        BadInput{Reader::Script, "{\"at\": 0, \"do\": \"print\", \"x\": " + InArrays(200000) + "}",
                 "<file>: line 1, column 286: " + tooDeep,
                 "roadwise --headless --script S, S one line of arrays nested 200000 deep: stack overflow"},
        // Brackets inside texts are not nesting.
        BadInput{Reader::Scene, "{\"objects\": [{\"name\": \"" + Repeat("[{\\\"", 1000) + "\", \"tag\": 5}]}",
                 "<file>: /objects/0/tag: expected a tag text"}));

// These texts are valid JSON, and the fault is in what a field can hold. 1e39 and 1e300 fit a
// double but not a float, whose largest value is about 3.40282e38. 4294967310 is 2^32 + 14, which
// cut to 32 bits is 14. A constraint of 1 can't be a sum of flags that begin at 2.
INSTANTIATE_TEST_SUITE_P(
    ValuesPastTheirField, ContentInputTest,
    ::testing::Values(
        BadInput{Reader::Scene, "{\"objects\": [{\"template\": \"" + Repeat("car", 100) + "\"}]}",
                 "<file>: /objects/0/template: no template named '" + Repeat("car", 100) + "'",
                 "a template name too long for a file name: abort (uncaught filesystem_error)"},
        BadInput{Reader::Scene, R"({"objects": [{"components": [{"type": "Rigidbody", "mass": 0}]}]})",
                 "<file>: /objects/0/components/0/mass: expected a number above 0",
                 "a car of mass 0 drives to a NaN position"},
        BadInput{Reader::Template, R"({"object": {"components": [{"type": "Rigidbody", "mass": -5}]}})",
                 "<file>: /object/components/0/mass: expected a number above 0"},
        BadInput{Reader::Scene, R"({"objects": [{"components": [{"type": "WheelCollider", "radius": 0}]}]})",
                 "<file>: /objects/0/components/0/radius: expected a number above 0"},
        BadInput{Reader::Scene,
                 R"({"objects": [{"components": [{"type": "WheelCollider", "suspensionDistance": -0.2}]}]})",
                 "<file>: /objects/0/components/0/suspensionDistance: expected a number of at least 0"},
        BadInput{Reader::Scene,
                 R"({"objects": [{"components": [{"type": "VehicleController", "maxEngineTorque": -200}]}]})",
                 "<file>: /objects/0/components/0/maxEngineTorque: expected a number of at least 0"},
        BadInput{Reader::Scene, R"({"objects": [{"components": [{"type": "Rigidbody", "drag": 1e300}]}]})",
                 "<file>: /objects/0/components/0/drag: expected a number from -3.40282e+38 to 3.40282e+38"},
        BadInput{Reader::Scene,
                 R"({"objects": [{"components": [{"type": "Text", "fontSize": 4294967310}]}]})",
                 "<file>: /objects/0/components/0/fontSize: expected a whole number from -2147483648 to "
                 "2147483647",
                 "a font size past an int became 14"},
        BadInput{Reader::Scene, R"({"objects": [{"components": [{"type": "Camera", "cullingMask": -1}]}]})",
                 "<file>: /objects/0/components/0/cullingMask: expected a whole number from 0 to 4294967295"},
        BadInput{Reader::Scene,
                 R"({"objects": [{"components": [{"type": "VehicleController", "drive": 3}]}]})",
                 "<file>: /objects/0/components/0/drive: expected 0 to 2"},
        BadInput{
            Reader::Scene, R"({"objects": [{"components": [{"type": "Rigidbody", "constraints": 1}]}]})",
            "<file>: /objects/0/components/0/constraints: expected a sum of the flags 2, 4, 8, 16, 32, 64"},
        BadInput{
            Reader::Scene, R"({"objects": [{"position": [0, 1e300, 0]}]})",
            "<file>: /objects/0/position: expected numbers from -3.40282e+38 to 3.40282e+38 in the array"},
        BadInput{Reader::Template, R"({"object": {"components": [{"type": "Text", "color": [1, 1e39, 1]}]}})",
                 "<file>: /object/components/0/color: expected numbers from -3.40282e+38 to 3.40282e+38 in "
                 "the array"},
        BadInput{Reader::Materials, R"({"Paint": {"colors": {"_EmissionColor": [0, 0, -1e39]}}})",
                 "<file>: /Paint/colors/_EmissionColor: expected numbers from -3.40282e+38 to 3.40282e+38 in "
                 "the array"},
        BadInput{Reader::Materials, R"({"Paint": {"floats": {"_Glossiness": 1e39}}})",
                 "<file>: /Paint/floats/_Glossiness: expected a number from -3.40282e+38 to 3.40282e+38"}));

INSTANTIATE_TEST_SUITE_P(ScriptLines, ContentInputTest,
                         ::testing::Values(BadInput{Reader::Script,
                                                    "{\"at\": 0, \"scene\": 5, \"do\": \"print\"}",
                                                    "<file>: line 1: \"scene\" must be a scene name",
                                                    "every later line waited for the scene 5"},
                                           BadInput{Reader::Script, "{\"at\": 0, \"do\": \"print\"}\n\n[1]",
                                                    "<file>: line 3: not a JSON object"},
                                           BadInput{Reader::Script, "{\"at\": 0,\n",
                                                    "<file>: line 1, column 10: malformed JSON: syntax error "
                                                    "while parsing object key - unexpected end of input; "
                                                    "expected string literal"}));

// Reading and building a file recurse into the templates it includes, so templates that include
// each other in a chain are refused past ContentFile::MaxTemplateNesting, whichever part of the chain
// was read first. Found as: a scene including t0 of 20000 templates, each including the next: stack
// overflow.
TEST(TemplateChainTest, IsRefusedPastSixteenIncludes) {
    const TempDir dir;
    const fs::path& folder = dir.path();
    constexpr int last = 20;
    // t0 includes t1 and so on up to t20, which includes nothing. A template's nesting is the
    // number of includes below it: 20 - 4 = 16 for t4, the most allowed, and 17 for t3.
    for (int i = 0; i <= last; ++i)
        std::ofstream(folder / ("t" + std::to_string(i) + ".json"))
            << (i == last ? std::string(R"({"object": {}})")
                          : R"({"object": {"template": "t)" + std::to_string(i + 1) + "\"}}");
    // Gives the error's text, or an empty one when the template is accepted, which then fails the
    // checks on the ending below.
    const auto refusal = [](Resources& store, const std::string& name) -> std::string {
        try {
            store.Template(name);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    };
    Resources store(folder);
    EXPECT_EQ(store.Template("t4")->templateNesting(), 16u);
    // t4 has already been asked of this store, and the refusal falls on the include in t3 itself.
    const std::string afterPart = refusal(store, "t3");
    EXPECT_TRUE(afterPart.ends_with("t3.json: /object/template: templates nest deeper than 16")) << afterPart;
    // A second store starts with nothing read. From t0 the chain is followed in one go, and the
    // check leaves open which file the error names.
    Resources fresh(folder);
    const std::string atOnce = refusal(fresh, "t0");
    EXPECT_TRUE(atOnce.ends_with(": templates nest deeper than 16")) << atOnce;
}

// The script's "set" goes through the field's reader: a value out of range is an error line, and the
// field keeps its value.
TEST(ScriptSetTest, RefusesAValueOutOfRangeAndKeepsTheField) {
    World world;
    auto& body = GameObject::Create("Car").AddComponent<Rigidbody>();
    const TempDir dir;
    const fs::path script = dir / "set.jsonl";
    std::ofstream(script)
        << R"({"at": 0, "do": "set", "object": "Car", "component": "Rigidbody", "field": "mass", "value": 0}
{"at": 0, "do": "set", "object": "Car", "component": "Rigidbody", "field": "mass", "value": 1e300}
{"at": 0, "do": "set", "object": "Car", "component": "Rigidbody", "field": "angularDrag", "value": 0.5}
)";
    std::vector<std::string> errors;
    ScriptPlayer player(script, [&](Json event) {
        if (event["event"] == "error") errors.push_back(event["message"]);
    });
    player.Run(0, "");
    // Errors of "set" name the component and the field after the script's line. The third line
    // takes effect after two refused ones, so an error doesn't stop the script.
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  script.string() + ": line 1: Rigidbody.mass: expected a number above 0",
                  script.string() + ": line 2: Rigidbody.mass: expected a number from -3.40282e+38 to "
                                    "3.40282e+38"}));
    // 1 is the mass the body had before the script ran; neither 0 nor 1e300 got through.
    EXPECT_EQ(body.mass, 1.0f);
    EXPECT_EQ(body.angularDrag, 0.5f);
}

} // namespace
