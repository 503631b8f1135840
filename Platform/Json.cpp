#include "Platform/Json.h"

#include "Platform/ContentError.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace rw {
namespace {

// "line L, column C" of the byte at `index`.
std::string Position(std::string_view text, std::size_t index, int firstLine) {
    std::size_t line = static_cast<std::size_t>(firstLine), column = 1;
    for (std::size_t i = 0; i < index && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Counts the nesting of arrays and objects outside texts, in one pass before parsing.
void CheckNesting(std::string_view text, const std::string& source, int firstLine) {
    std::size_t depth = 0;
    bool inText = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxJsonDepth)
                throw ContentError(source + ": " + Position(text, i, firstLine) + ": nested deeper than " +
                                   std::to_string(MaxJsonDepth) + " arrays and objects");
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

// Finds where the parser gives up on a text: the library's exceptions carry no position for some
// errors (a number too large), but its event interface hands the position of every error.
class ErrorFinder : public Json::json_sax_t {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&, const Json::exception& e) override {
        found = true;
        byte = position;
        what = e.what();
        return false;
    }

    bool found = false;
    std::size_t byte = 0; // counted from 1
    std::string what;
};

// Builds the document as the library's own parser does (a key given twice keeps its later value), except
// for the elements of the array under one key of the top-level object: each is handed on once read, then
// dropped. It counts the nesting as it goes, so that a text that is right is gone through once.
class ElementReader final : public ErrorFinder {
public:
    ElementReader(std::string_view key, const std::function<void(Json&, std::size_t)>& element)
        : key_(key), element_(element) {}

    bool null() override { return Value(nullptr); }
    bool boolean(bool value) override { return Value(value); }
    bool number_integer(number_integer_t value) override { return Value(value); }
    bool number_unsigned(number_unsigned_t value) override { return Value(value); }
    bool number_float(number_float_t value, const string_t&) override { return Value(value); }
    // Copied, as the library does: the parser keeps its buffer for the next text.
    bool string(string_t& value) override { return Value(value); }
    bool binary(binary_t& value) override { return Value(Json(std::move(value))); }
    // Text nested too deep stops the reading here, and CheckNesting tells where.
    bool start_object(std::size_t) override {
        if (stack_.size() == MaxJsonDepth) return false;
        stack_.push_back(Add(Json::value_t::object));
        return true;
    }
    bool key(string_t& name) override {
        if (stack_.size() == 1) underKey_ = name == key_;
        slot_ = &(*stack_.back())[name];
        return true;
    }
    bool end_object() override { return Ended(); }
    bool start_array(std::size_t) override {
        if (stack_.size() == MaxJsonDepth) return false;
        Json* array = Add(Json::value_t::array);
        if (stack_.size() == 1 && underKey_) {
            streamed_ = array;
            number_ = 0;
        }
        stack_.push_back(array);
        return true;
    }
    bool end_array() override {
        if (stack_.back() == streamed_) streamed_ = nullptr;
        return Ended();
    }

    Json document;

private:
    Json* Add(Json value) {
        if (stack_.empty()) {
            document = std::move(value);
            return &document;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
            return &top.back();
        }
        *slot_ = std::move(value);
        return slot_;
    }
    bool Value(Json value) {
        Add(std::move(value));
        HandOn();
        return true;
    }
    bool Ended() {
        stack_.pop_back();
        HandOn();
        return true;
    }
    // An element of the streamed array is complete when the array is on top again.
    void HandOn() {
        if (stack_.empty() || stack_.back() != streamed_) return;
        element_(streamed_->back(), number_++);
        streamed_->clear();
    }

    std::string_view key_;
    const std::function<void(Json&, std::size_t)>& element_;
    std::vector<Json*> stack_;
    Json* slot_ = nullptr;
    bool underKey_ = false;
    Json* streamed_ = nullptr;
    std::size_t number_ = 0;
};

// The library's message without its "[json.exception.parse_error.101] parse error at ...: " prefix.
std::string Explanation(std::string what) {
    if (const auto id = what.find("] "); what.starts_with("[json.exception.") && id != std::string::npos)
        what.erase(0, id + 2);
    if (what.starts_with("parse error"))
        if (const auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    return what;
}

// The error of a text the parser gave up on, where the finder saw it give up; `failure` is the library's
// message, for an error the finder did not see.
[[noreturn]] void FailAt(std::string_view text, const std::string& source, int firstLine,
                         const ErrorFinder& finder, const std::string& failure) {
    if (!finder.found) throw ContentError(source + ": malformed JSON: " + Explanation(failure));
    throw ContentError(source + ": " + Position(text, finder.byte == 0 ? 0 : finder.byte - 1, firstLine) +
                       ": malformed JSON: " + Explanation(finder.what));
}

} // namespace

Json ParseJson(std::string_view text, const std::string& source, int firstLine) {
    CheckNesting(text, source, firstLine);
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        ErrorFinder finder;
        Json::sax_parse(text, &finder);
        FailAt(text, source, firstLine, finder, e.what());
    }
}

Json ParseJsonElements(std::string_view text, const std::string& source, std::string_view key,
                       const std::function<void(Json& element, std::size_t number)>& element) {
    ElementReader reader(key, element);
    std::string failure;
    try {
        if (Json::sax_parse(text, &reader)) return std::move(reader.document);
    } catch (const Json::exception& e) {
        failure = e.what();
    }
    // Told as ParseJson tells it, nesting too deep before anything else.
    CheckNesting(text, source, 1);
    FailAt(text, source, 1, reader, failure);
}

std::string ReadTextFile(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error))
        throw ContentError(file.string() + ": is a folder, not a file");
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) throw ContentError(file.string() + ": cannot be opened");
    // Read at once into a text of the file's size: a large scene is not copied again and again as it grows.
    const std::streamoff size = in.tellg();
    std::string text;
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(text.data(), size);
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    // A file that cannot tell its size (a pipe) is read to its end.
    if (size <= 0) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw ContentError(file.string() + ": cannot be read");
    return text;
}

} // namespace rw
