/*
 * Turns a JSON value into indented text and writes it to a file. WriteScene names the file and
 * puts the objects under one key, WriteJsonFile opens it and throws on failure, and Print walks
 * the value recursively, one level deeper for each nested value.
 */
#include "Content/Generator/SceneFile.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace scenegen {
namespace {

// JSON with objects indented and arrays of plain values on one line, for readable diffs.
void Print(std::ostream& out, const J& value, int depth) {
    const std::string pad(depth * 2, ' '), inner((depth + 1) * 2, ' ');
    // An empty array counts as flat and prints as []; [[1, 2], [3, 4]] is not flat and gets one
    // line per inner array.
    const bool flat = value.is_array() &&
                      std::none_of(value.begin(), value.end(), [](const J& v) { return v.is_structured(); });
    if (value.is_object() && !value.empty()) {
        out << "{\n";
        std::size_t i = 0;
        for (const auto& [key, item] : value.items()) {
            out << inner << J(key).dump() << ": ";
            Print(out, item, depth + 1);
            out << (++i < value.size() ? ",\n" : "\n");
        }
        out << pad << "}";
    } else if (value.is_array() && !flat) {
        out << "[\n";
        for (std::size_t i = 0; i < value.size(); ++i) {
            out << inner;
            Print(out, value[i], depth + 1);
            out << (i + 1 < value.size() ? ",\n" : "\n");
        }
        out << pad << "]";
    } else {
        out << value.dump();
    }
}

} // namespace

void WriteJsonFile(const std::string& path, const J& value) {
    std::ofstream out(path);
    Print(out, value, 0);
    out << '\n';
    // A file that did not open leaves the stream failed, so this one test covers opening too.
    if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteScene(const std::string& folder, const std::string& name, const J& objects) {
    WriteJsonFile(folder + "/" + name + ".json", J{{"objects", objects}});
}

} // namespace scenegen
