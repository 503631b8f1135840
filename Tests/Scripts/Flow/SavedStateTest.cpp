#include "Scripts/Flow/SavedState.h"

#include "Platform/ColorPrefs.h"
#include "Platform/PrefsDatabase.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace rw {
namespace {
namespace fs = std::filesystem;

// The keys of the saved game state, each with the kind of its value. Where a key is joined with a number,
// the number stands in angle brackets: <m> a mode code, <N> and <id> a car, <n> a shop entry, <i> a level.
const std::pair<std::string_view, PrefType> kSavedKeys[] = {
    {"FirstStart", PrefType::Int},
    {"GameplayType", PrefType::Int},
    {"isMultiplayer", PrefType::Int},
    {"<m>_currentLevel", PrefType::Int},
    {"<m>_LevelFinished", PrefType::Int},
    {"<m>_LevelStars<i>", PrefType::Int},
    {"currentLevel", PrefType::Int},
    {"firstSceneEnter", PrefType::Int},
    {"unlockedMultiplayer", PrefType::Int},
    {"Coins", PrefType::Int},
    {"currentSelectedCar", PrefType::Int},
    {"carUnlocked<N>", PrefType::Int},
    {"firstCarUnlocked", PrefType::Int},
    {"CarColor_<id>", PrefType::Color},
    {"CarWindowsColor_<id>", PrefType::Color},
    {"CarWheelsColor_<id>", PrefType::Color},
    {"CarStickersColor_<id>", PrefType::Color},
    {"CarShine_<id>", PrefType::Float},
    {"CarMetallic_<id>", PrefType::Float},
    {"CarWheelsCurrent_<id>", PrefType::Int},
    {"CarPrintsCurrent_<id>", PrefType::Int},
    {"CarStickersCurrent_<id>", PrefType::Int},
    {"CarSpoiler_<id>", PrefType::Int},
    {"CarEngine_<id>", PrefType::Int},
    {"CarSuspensionFront_<id>", PrefType::Float},
    {"CarSuspensionRear_<id>", PrefType::Float},
    {"CarCamberFront_<id>", PrefType::Float},
    {"CarCamberRear_<id>", PrefType::Float},
    {"CarWheelsUnlocked_<n>_CarId_<id>", PrefType::Int},
    {"CarPrintsUnlocked_<n>_CarId_<id>", PrefType::Int},
    {"CarStickersUnlocked_<n>_CarId_<id>", PrefType::Int},
    {"CarSpoilersUnlocked_<n>_CarId_<id>", PrefType::Int},
    {"controllerType", PrefType::Int},
    {"graphicsQuality", PrefType::Int},
    {"drivername", PrefType::String},
    {"TrafficEnabled", PrefType::Int},
    {"MotionBlur", PrefType::Int},
    {"Antialising", PrefType::Int},
    {"comesFromMulti", PrefType::Int},
};

// A pattern with its numbers unnamed ("CarColor_<>"): how the numbers are named is the catalogue's own.
std::string Unnamed(std::string_view pattern) {
    return std::regex_replace(std::string(pattern), std::regex("<[^>]*>"), "<>");
}

PrefDefault ZeroOf(PrefType type) {
    switch (type) {
    case PrefType::Int:
        return 0;
    case PrefType::Float:
        return 0.0f;
    case PrefType::String:
        return std::string();
    case PrefType::Color:
        return Color::clear();
    }
    return 0;
}

std::string TextOf(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const fs::path kSourceDir = fs::path(ROADWISE_TEST_FIXTURES).parent_path().parent_path();
const fs::path kDeclarations = kSourceDir / "Scripts" / "Flow" / "SavedState.h";

TEST(SavedState, CatalogueDeclaresEveryKeyOfTheSavedStateWithItsTypeReadingZeroWhileAbsent) {
    std::map<std::string, const PrefKeyInfo*> declared;
    for (const PrefKeyInfo& key : SavedState::Catalogue())
        EXPECT_TRUE(declared.emplace(Unnamed(key.pattern), &key).second)
            << key.pattern << " is declared twice";
    for (const auto& [pattern, type] : kSavedKeys) {
        SCOPED_TRACE(std::string(pattern));
        const auto found = declared.find(Unnamed(pattern));
        ASSERT_NE(found, declared.end()) << "not declared";
        EXPECT_EQ(found->second->type(), type);
        EXPECT_EQ(found->second->absent, ZeroOf(type));
        EXPECT_FALSE(found->second->owner.empty());
    }
}

// A key declared beside the others but left out of the catalogue would escape the checks here.
TEST(SavedState, CatalogueListsEveryDeclaration) {
    const std::string header = TextOf(kDeclarations);
    ASSERT_FALSE(header.empty()) << kDeclarations;
    const std::regex declaration(R"(PrefKey(?:Family)?<[^>]*>\s+\w+\s*\{\s*"([^"]*)\")");
    std::vector<std::string> inHeader, inCatalogue;
    for (auto it = std::sregex_iterator(header.begin(), header.end(), declaration);
         it != std::sregex_iterator(); ++it)
        inHeader.push_back((*it)[1]);
    for (const PrefKeyInfo& key : SavedState::Catalogue()) inCatalogue.emplace_back(key.pattern);
    std::sort(inHeader.begin(), inHeader.end());
    std::sort(inCatalogue.begin(), inCatalogue.end());
    EXPECT_EQ(inHeader, inCatalogue);
}

TEST(SavedState, KeysOfAFamilyAreItsTextJoinedWithDecimalNumbers) {
    EXPECT_EQ(SavedState::ModeCurrentLevel(-1).text(), "-1_currentLevel");
    EXPECT_EQ(SavedState::ModeLevelFinished(-3).text(), "-3_LevelFinished");
    EXPECT_EQ(SavedState::ModeLevelStars(-1, 0).text(), "-1_LevelStars0");
    EXPECT_EQ(SavedState::carUnlocked(18).text(), "carUnlocked18");
    EXPECT_EQ(SavedState::CarColor(15).text(), "CarColor_15");
    EXPECT_EQ(SavedState::CarWheelsUnlocked(3, 15).text(), "CarWheelsUnlocked_3_CarId_15");
}

// The code of a C++ source with its comments left out; string literals stay whole.
std::string WithoutComments(const std::string& source) {
    std::string code;
    for (std::size_t at = 0; at < source.size();) {
        if (source.compare(at, 2, "//") == 0) {
            at = source.find('\n', at);
            if (at == std::string::npos) break;
        } else if (source.compare(at, 2, "/*") == 0) {
            const std::size_t end = source.find("*/", at + 2);
            at = end == std::string::npos ? source.size() : end + 2;
        } else if (source[at] == '"' || source[at] == '\'') {
            std::size_t end = at + 1;
            while (end < source.size() && source[end] != source[at]) end += source[end] == '\\' ? 2 : 1;
            code.append(source, at, end + 1 - at);
            at = end + 1;
        } else {
            code += source[at++];
        }
    }
    return code;
}

// The pieces of fixed text of the declared keys: a whole key ("Coins") is spelled by a string that is just
// it, a piece of a family ("CarColor_", "_CarId_") by any string that holds it.
struct KeyTexts {
    std::vector<std::string> whole, pieces;
};

KeyTexts DeclaredTexts() {
    KeyTexts texts;
    for (const PrefKeyInfo& key : SavedState::Catalogue()) {
        const std::string pattern(key.pattern);
        if (pattern.find('<') == std::string::npos) {
            texts.whole.push_back(pattern);
            continue;
        }
        const std::regex number("<[^>]*>");
        for (auto it = std::sregex_token_iterator(pattern.begin(), pattern.end(), number, -1);
             it != std::sregex_token_iterator(); ++it)
            if (it->length() > 0) texts.pieces.push_back(*it);
    }
    return texts;
}

// The code of every source of the game (Scripts/, Apps/) but the declarations, by its path there.
std::map<std::string, std::string> GameSources() {
    std::map<std::string, std::string> sources;
    for (const char* folder : {"Scripts", "Apps"})
        for (const auto& entry : fs::recursive_directory_iterator(kSourceDir / folder)) {
            const fs::path& file = entry.path();
            if ((file.extension() == ".cpp" || file.extension() == ".h") && file != kDeclarations)
                sources.emplace(fs::relative(file, kSourceDir).string(), WithoutComments(TextOf(file)));
        }
    return sources;
}

// Components reach the store through the declared keys; a key spelled anywhere else is a second place
// that must change with it (a comment may quote one).
TEST(SavedState, NoSourceOfTheGameOutsideTheDeclarationsSpellsAKey) {
    const KeyTexts keys = DeclaredTexts();
    ASSERT_FALSE(keys.whole.empty());
    ASSERT_FALSE(keys.pieces.empty());
    const auto sources = GameSources();
    EXPECT_GT(sources.size(), 100u) << "the sources were not found under " << kSourceDir;
    const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    std::vector<std::string> spelled;
    for (const auto& [path, code] : sources)
        for (auto it = std::sregex_iterator(code.begin(), code.end(), literal); it != std::sregex_iterator();
             ++it) {
            const std::string text = (*it)[1];
            const bool whole = std::find(keys.whole.begin(), keys.whole.end(), text) != keys.whole.end();
            const bool piece = std::any_of(keys.pieces.begin(), keys.pieces.end(), [&](const std::string& p) {
                return text.find(p) != std::string::npos;
            });
            if (whole || piece) spelled.push_back(path + ": \"" + text + "\"");
        }
    EXPECT_EQ(spelled, std::vector<std::string>{});
}

// Nor do they read or write the store by a key of their own making: a new key is declared with the others.
TEST(SavedState, NoSourceOfTheGameCallsTheStoreByAKeyText) {
    const std::regex call(R"(\b(PrefsStore::(GetInt|GetFloat|GetString|HasKey|SetInt|SetFloat|SetString)|)"
                          R"(ColorPrefs::(GetColor|SetColor))\s*\()");
    std::vector<std::string> calls;
    for (const auto& [path, code] : GameSources())
        for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator();
             ++it)
            calls.push_back(path + ": " + (*it)[1].str());
    EXPECT_EQ(calls, std::vector<std::string>{});
}

// Each declared key with a value of its type, joined with car 15, mode -1 and entry or level 2.
void WriteEveryKey(PrefsDatabase& db) {
    for (const PrefKeyInfo& key : SavedState::Catalogue()) {
        std::string text(key.pattern);
        for (const auto& [number, value] : {std::pair{"<(id|N)>", "15"}, {"<m>", "-1"}, {"<(n|i)>", "2"}})
            text = std::regex_replace(text, std::regex(number), value);
        switch (key.type()) {
        case PrefType::Int:
            db.SetInt(text, 7);
            break;
        case PrefType::Float:
            db.SetFloat(text, 0.25f);
            break;
        case PrefType::String:
            db.SetString(text, "Ann");
            break;
        case PrefType::Color:
            db.SetString(text, ColorPrefs::Encode({0, 0.5f, 1, 1}));
            break;
        }
    }
}

std::map<std::string, PrefValue> StoredValues(const PrefsDatabase& db) {
    std::map<std::string, PrefValue> values;
    for (const PrefEntry& e : db.Entries()) values.emplace(e.key, e.value);
    return values;
}

TEST(SavedState, UpgradeBringsAStoreAnEarlierGameWroteToVersionOneWithEveryValue) {
    const test::TempDir dir;
    const fs::path file = dir / "prefs.db";
    {
        // The game wrote its keys with no version before versions were kept.
        PrefsDatabase earlier(file);
        WriteEveryKey(earlier);
    }
    std::map<std::string, PrefValue> values;
    {
        PrefsDatabase db(file);
        EXPECT_EQ(db.version(), 0);
        values = StoredValues(db);
        EXPECT_EQ(values.size(), SavedState::Catalogue().size());
        SavedState::Upgrade(db);
        EXPECT_EQ(db.version(), 1);
        EXPECT_EQ(StoredValues(db), values);
    }
    PrefsDatabase db(file);
    EXPECT_EQ(db.version(), 1);
    EXPECT_EQ(StoredValues(db), values);
    SavedState::Upgrade(db);
    EXPECT_EQ(db.version(), 1);
    EXPECT_EQ(StoredValues(db), values);
}

} // namespace
} // namespace rw
