/*
 * Checks that ParseJsonElements hands the elements of one top-level array to a callback, in turn
 * and with their numbers, and returns the rest of the document with that array emptied.
 * ReadElements gathers both results for comparison. ErrorOf turns a refusal into its text, so that
 * this read can be held to the same errors as ParseJson.
 */
#include "Platform/Json.h"
#include "Platform/ContentError.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace rw;

namespace {

using Handed = std::vector<std::pair<Json, std::size_t>>;

// The document ParseJsonElements returns for the text, and what it handed on from "objects".
std::pair<Json, Handed> ReadElements(const std::string& text) {
    Handed handed;
    Json document = ParseJsonElements(text, "t.json", "objects", [&](Json& element, std::size_t number) {
        // Copies the element, so what is kept does not depend on what the parser later does with
        // its own object.
        handed.emplace_back(element, number);
    });
    return {std::move(document), std::move(handed)};
}

// Catches ContentError alone; an exception of another type escapes and fails the test.
std::string ErrorOf(auto read) {
    try {
        read();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

TEST(JsonTest, ElementsUnderTheTopLevelKeyAreHandedOnInTurnAndTheRestIsKept) {
    const auto [document, handed] = ReadElements(
        R"({"before": 1, "objects": [{"a": [1, {"objects": [2]}]}, 3, [4, []], null], "after": {"objects": [5]}})");
    EXPECT_EQ(handed, (Handed{{Json::parse(R"({"a": [1, {"objects": [2]}]})"), 0},
                              {3, 1},
                              {Json::parse("[4, []]"), 2},
                              {nullptr, 3}}));
    EXPECT_EQ(document, Json::parse(R"({"before": 1, "objects": [], "after": {"objects": [5]}})"));
}

TEST(JsonTest, AKeyGivenTwiceStartsItsNumbersAgainAndKeepsTheLaterValue) {
    struct Case {
        const char* text;
        Handed handed;
        const char* document;
    };
    // Numbering restarts at 0 with the second array. When the later value is an object it is kept
    // whole, arrays inside it included, and with an array as the root nothing is handed on.
    for (const Case& c :
         {Case{R"({"objects": [1, 2], "objects": [3]})", {{1, 0}, {2, 1}, {3, 0}}, R"({"objects": []})"},
          Case{R"({"objects": [1], "objects": {"x": {"y": [2]}}})",
               {{1, 0}},
               R"({"objects": {"x": {"y": [2]}}})"},
          Case{R"([{"objects": [1]}])", {}, R"([{"objects": [1]}])"}}) {
        const auto [document, handed] = ReadElements(c.text);
        EXPECT_EQ(handed, c.handed) << c.text;
        EXPECT_EQ(document, Json::parse(c.document)) << c.text;
    }
}

TEST(JsonTest, ElementsGiveTheErrorsOfTheWholeParse) {
    for (const std::string& text : std::vector<std::string>{
             "{\"objects\": [1,\n {\"a\": 2,}]}", "{\"objects\": [1e400]}", "{\"objects\": []} x", "",
             "{\"objects\": [" + std::string(300, '[') + std::string(300, ']') + "]}",
             "{\"objects\": [1,, " + std::string(300, '[')}) {
        const std::string whole = ErrorOf([&] { ParseJson(text, "t.json"); });
        EXPECT_FALSE(whole.empty()) << text;
        EXPECT_EQ(ErrorOf([&] { ReadElements(text); }), whole) << text;
    }
    // The object and its array take two levels, so MaxJsonDepth - 2 more brackets reach the limit
    // exactly. This must still be read, while the 302 levels above must not.
    const std::string deepest =
        "{\"objects\": [" + std::string(MaxJsonDepth - 2, '[') + std::string(MaxJsonDepth - 2, ']') + "]}";
    EXPECT_EQ(ErrorOf([&] { ReadElements(deepest); }), "");
}

} // namespace
