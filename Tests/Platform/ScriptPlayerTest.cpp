// What a script's "print" of a field shows.

#include "Platform/ScriptPlayer.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Text.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace rw;
using namespace rw::test;

namespace {

// One field for each kind of value that print tells apart. The test fills the references in and
// leaves `nothing` null and `count` at 7, so those two cases rest on the defaults here.
class PrintProbe : public Component {
public:
    Text* label = nullptr;
    GameObject* labelObject = nullptr;
    Transform* labelPlace = nullptr;
    GameObject* plainObject = nullptr;
    GameObject* nothing = nullptr;
    Recorder* recorderBesideALabel = nullptr;
    int count = 7;
};

// Runs during static initialisation, before any test. The script names the component and its
// fields by these strings, so they must match the field names in the cases below.
const auto printProbeRegistration = Reflect<PrintProbe>("PrintProbe")
                                        .Field("label", &PrintProbe::label)
                                        .Field("labelObject", &PrintProbe::labelObject)
                                        .Field("labelPlace", &PrintProbe::labelPlace)
                                        .Field("plainObject", &PrintProbe::plainObject)
                                        .Field("nothing", &PrintProbe::nothing)
                                        .Field("recorderBesideALabel", &PrintProbe::recorderBesideALabel)
                                        .Field("count", &PrintProbe::count);

// A field that holds a text label prints the label's text; any other reference prints the path of
// its object, and a value prints itself.
TEST(ScriptPlayerTest, PrintOfAFieldShowsTheTextOfTheLabelItHolds) {
    World world;
    GameObject& panel = GameObject::Create("Panel");
    // Makes a child of Panel that carries a Text, so the object has both a text and the path
    // "Panel/<name>" and the printed value shows which was chosen.
    auto labelled = [&](const char* name, const char* text) -> GameObject& {
        GameObject& o = GameObject::Create(name, &panel.transform());
        o.AddComponent<Text>().text = text;
        return o;
    };
    auto& probe = GameObject::Create("Probe").AddComponent<PrintProbe>();
    // The label is reached in three ways: by the Text itself, by its object and by its transform.
    // All three must print the text.
    probe.label = labelled("Coins", "1234").GetComponent<Text>();
    probe.labelObject = &labelled("Counter", "4/15");
    probe.labelPlace = &labelled("Caption", "Parking").transform();
    // This object has no Text, so its path is printed.
    probe.plainObject = &GameObject::Create("Lock", &panel.transform());
    GameObject& recorded = labelled("Recorded", "not this");
    // The object has a Text, but the field points at another component on it. The path must be
    // printed, not the neighbour's text.
    probe.recorderBesideALabel = &recorded.AddComponent<Recorder>();

    // Json keeps each expected value's type: text, null for the empty reference and a number for
    // the count.
    struct Case {
        const char* field;
        Json printed;
    };
    const Case cases[] = {{"label", "1234"},
                          {"labelObject", "4/15"},
                          {"labelPlace", "Parking"},
                          {"plainObject", "Panel/Lock"},
                          {"nothing", nullptr},
                          {"recorderBesideALabel", "Panel/Recorded"},
                          {"count", 7}};
    const TempDir dir;
    {
        // The inner block closes the stream, which writes the buffered lines out before the player
        // opens the file.
        std::ofstream script(dir / "print.jsonl");
        for (const Case& c : cases)
            script << R"({"at": 0, "do": "print", "component": "PrintProbe", "field": ")" << c.field
                   << "\"}\n";
    }
    std::vector<Json> printed;
    // The player hands each event to this callback. The values are collected in script order, so
    // they line up with the cases by index.
    ScriptPlayer player(dir / "print.jsonl", [&](Json event) {
        EXPECT_EQ(event["event"], "print") << event.dump();
        printed.push_back(event["value"]);
    });
    // Every step is set for time 0, so a run of no length still prints them all.
    player.Run(0, "");
    // Stops the test on a mismatch, because the loop below indexes the cases by the number of
    // printed values.
    ASSERT_EQ(printed.size(), std::size(cases));
    for (std::size_t i = 0; i < printed.size(); ++i)
        EXPECT_EQ(printed[i], cases[i].printed) << cases[i].field;
}

} // namespace
