#pragma once

#include "Platform/ColorPrefs.h"
#include "Platform/Math.h"
#include "Platform/PrefsStore.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace rw {

// What a declared key holds: one of the store's three kinds, or a colour, which the store keeps as text in
// the stored colour form (ColorPrefs). The numbers are the indices of PrefDefault.
enum class PrefType { Int = 0, Float = 1, String = 2, Color = 3 };

// What a key reads as while the store holds none.
using PrefDefault = std::variant<int, float, std::string, Color>;

// A declared key as a catalogue lists it.
struct PrefKeyInfo {
    // The key's text. Where a key of a family is joined with a number, the number's name stands in angle
    // brackets: "CarColor_<id>", "<m>_LevelStars<i>".
    std::string_view pattern;
    // The components that write the key, the one that keeps it first.
    std::string_view owner;
    PrefDefault absent;

    PrefType type() const { return static_cast<PrefType>(absent.index()); }
};

// How a value of each type is read from and written to the store in use, and its zero value: what the
// store reads for an absent key.
template <class T> struct PrefCodec;

template <> struct PrefCodec<int> {
    using In = int;
    static constexpr int Zero = 0;
    static int Read(std::string_view key) { return PrefsStore::GetInt(key); }
    static void Write(std::string_view key, int value) { PrefsStore::SetInt(key, value); }
};

template <> struct PrefCodec<float> {
    using In = float;
    static constexpr float Zero = 0.0f;
    static float Read(std::string_view key) { return PrefsStore::GetFloat(key); }
    static void Write(std::string_view key, float value) { PrefsStore::SetFloat(key, value); }
};

template <> struct PrefCodec<std::string> {
    using In = std::string_view;
    static constexpr std::string_view Zero = "";
    static std::string Read(std::string_view key) { return PrefsStore::GetString(key); }
    static void Write(std::string_view key, std::string_view value) { PrefsStore::SetString(key, value); }
};

template <> struct PrefCodec<Color> {
    using In = Color;
    static constexpr Color Zero = Color::clear();
    static Color Read(std::string_view key) { return ColorPrefs::GetColor(key); }
    static void Write(std::string_view key, Color value) { ColorPrefs::SetColor(key, value); }
};

// The reads and writes of one key of the store in use, whose value is a T. `Text` holds the key's text: a
// view of a fixed key's, or the string of a key joined with numbers.
template <class T, class Text> class BasicPrefKey {
public:
    using In = typename PrefCodec<T>::In;

    std::string_view text() const { return text_; }
    bool Has() const { return PrefsStore::HasKey(text_); }
    // The stored value, or the declared one while the key is absent. A key that holds another kind reads as
    // that kind's zero value, as the store reads it.
    T Get() const { return GetOr(absent_); }
    // The stored value, or `fallback` while the key is absent.
    T GetOr(In fallback) const { return Has() ? PrefCodec<T>::Read(text_) : T(fallback); }
    void Set(In value) const { PrefCodec<T>::Write(text_, value); }

protected:
    constexpr BasicPrefKey(Text text, In absent) : text_(std::move(text)), absent_(absent) {}

    Text text_;
    In absent_;
};

// A key of the store whose text is fixed ("Coins"), declared once with the type of its value, what it reads
// as while absent (the type's zero value unless said) and the components that write it.
template <class T> class PrefKey : public BasicPrefKey<T, std::string_view> {
public:
    using In = typename PrefCodec<T>::In;

    constexpr PrefKey(std::string_view text, std::string_view owner, In absent = PrefCodec<T>::Zero)
        : BasicPrefKey<T, std::string_view>(text, absent), owner_(owner) {}

    PrefKeyInfo info() const {
        return {this->text_, owner_, PrefDefault(std::in_place_type<T>, this->absent_)};
    }

private:
    std::string_view owner_;
};

// One key of a PrefKeyFamily, its text joined with its numbers.
template <class T> class JoinedPrefKey : public BasicPrefKey<T, std::string> {
public:
    using In = typename PrefCodec<T>::In;

    JoinedPrefKey(std::string text, In absent) : BasicPrefKey<T, std::string>(std::move(text), absent) {}
};

// The count of numbers a key pattern names ("CarWheelsUnlocked_<n>_CarId_<id>" names two), or none (-1)
// for a pattern whose angle brackets do not pair up or name nothing.
constexpr int PrefPatternNumbers(std::string_view pattern) {
    int count = 0;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] == '>') return -1;
        if (pattern[at] != '<') continue;
        const std::size_t end = pattern.find_first_of("<>", at + 1);
        if (end == std::string_view::npos || pattern[end] != '>' || end == at + 1) return -1;
        at = end;
        ++count;
    }
    return count;
}

// The pattern with each named number replaced by the next of `numbers` in decimal, a minus sign included.
std::string JoinPrefKey(std::string_view pattern, std::span<const std::int64_t> numbers);

// Keys whose fixed text is joined with N decimal numbers ("CarColor_" + car number 15 is "CarColor_15"; mode
// -1 + "_currentLevel" is "-1_currentLevel"), declared once like a PrefKey. The pattern names each number
// in angle brackets where it goes, in the order they are given: "CarWheelsUnlocked_<n>_CarId_<id>".
template <class T, std::size_t N> class PrefKeyFamily {
public:
    using In = typename PrefCodec<T>::In;

    consteval PrefKeyFamily(std::string_view pattern, std::string_view owner, In absent = PrefCodec<T>::Zero)
        : pattern_(pattern), owner_(owner), absent_(absent) {
        if (PrefPatternNumbers(pattern) != static_cast<int>(N))
            throw "the pattern names another count of numbers";
    }

    template <std::integral... Numbers> JoinedPrefKey<T> operator()(Numbers... numbers) const {
        static_assert(sizeof...(Numbers) == N, "a key of the family is joined with each of its numbers");
        const std::array<std::int64_t, N> all{static_cast<std::int64_t>(numbers)...};
        return {JoinPrefKey(pattern_, all), absent_};
    }

    std::string_view pattern() const { return pattern_; }
    PrefKeyInfo info() const { return {pattern_, owner_, PrefDefault(std::in_place_type<T>, absent_)}; }

private:
    std::string_view pattern_;
    std::string_view owner_;
    In absent_;
};

} // namespace rw
