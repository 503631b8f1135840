#include "Content/Catalogue/CarCatalogue.h"

#include "Platform/ContentError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace rw::catalogue {

namespace {

using Json = nlohmann::json;

// One car file's fields, each taken once: what is left at the end is a field no car has.
class CarFile {
public:
    CarFile(const std::filesystem::path& file, const Json& fields) : file_(file), fields_(fields) {}

    [[noreturn]] void Fail(const std::string& what) const { ThrowContentError(file_.string(), what); }

    const Json& Take(const std::string& key, const std::string& in = "") {
        const Json& from = in.empty() ? fields_ : fields_.at(in);
        if (!from.contains(key)) Fail(Where(key, in) + " is missing");
        taken_.insert(in.empty() ? key : in + "/" + key);
        return from.at(key);
    }
    const Json& Object(const std::string& key) {
        const Json& value = Take(key);
        if (!value.is_object()) Fail(Where(key, "") + " must be an object");
        return value;
    }
    std::string Text(const std::string& key) {
        const Json& value = Take(key);
        if (!value.is_string() || value.get<std::string>().empty()) Fail(Where(key, "") + " must be a text");
        return value.get<std::string>();
    }
    bool Flag(const std::string& key, const std::string& in = "") {
        const Json& value = Take(key, in);
        if (!value.is_boolean()) Fail(Where(key, in) + " must be true or false");
        return value.get<bool>();
    }
    double Number(const std::string& key, const std::string& in = "") {
        const Json& value = Take(key, in);
        if (!value.is_number()) Fail(Where(key, in) + " must be a number");
        return value.get<double>();
    }
    // A whole number of at least `least`.
    int Whole(const std::string& key, int least) { return WholeIn(Take(key), Where(key, ""), least); }
    int WholeIn(const Json& value, const std::string& where, int least) const {
        if (!value.is_number_integer() || value.get<long long>() < least ||
            value.get<long long>() > 1'000'000'000)
            Fail(where + " must be a whole number of at least " + std::to_string(least));
        return value.get<int>();
    }
    // A list of prices in coins.
    std::vector<int> Prices(const Json& parts, const std::string& key) {
        const std::string where = Where(key, "parts");
        if (!parts.contains(key) || !parts.at(key).is_array()) Fail(where + " must be a list of prices");
        taken_.insert("parts/" + key);
        std::vector<int> prices;
        for (const Json& price : parts.at(key))
            prices.push_back(WholeIn(price, where + " entry " + std::to_string(prices.size()), 0));
        return prices;
    }
    // Fails on the first field that nothing took: a misspelt one would otherwise go unnoticed.
    void NothingLeft() const {
        for (const auto& [key, value] : fields_.items()) {
            if (!taken_.contains(key)) Fail("\"" + key + "\" is not a field of a car");
            if (value.is_object())
                for (const auto& [inner, ignored] : value.items())
                    if (!taken_.contains(key + "/" + inner))
                        Fail(Where(inner, key) + " is not a field of a car");
        }
    }

private:
    static std::string Where(const std::string& key, const std::string& in) {
        return in.empty() ? "\"" + key + "\"" : "\"" + in + "\": \"" + key + "\"";
    }

    const std::filesystem::path& file_;
    const Json& fields_;
    std::set<std::string> taken_;
};

BodyShape ReadBody(CarFile& f) {
    f.Object("body");
    BodyShape b;
    for (const auto& [key, into] :
         std::initializer_list<std::pair<const char*, float*>>{{"length", &b.length},
                                                               {"width", &b.width},
                                                               {"clearance", &b.clearance},
                                                               {"noseTop", &b.noseTop},
                                                               {"bonnet", &b.bonnet},
                                                               {"roof", &b.roof},
                                                               {"deck", &b.deck},
                                                               {"tail", &b.tail},
                                                               {"windscreenZ", &b.windscreenZ},
                                                               {"roofFrontZ", &b.roofFrontZ},
                                                               {"roofRearZ", &b.roofRearZ},
                                                               {"rearBaseZ", &b.rearBaseZ},
                                                               {"tumblehome", &b.tumblehome},
                                                               {"flare", &b.flare},
                                                               {"sideGlassRearZ", &b.sideGlassRearZ},
                                                               {"headLampHeight", &b.headLampHeight}})
        *into = static_cast<float>(f.Number(key, "body"));
    for (const auto& [key, into] :
         std::initializer_list<std::pair<const char*, bool*>>{{"roundLamps", &b.roundLamps},
                                                              {"cladding", &b.cladding},
                                                              {"chromeBumpers", &b.chromeBumpers},
                                                              {"openTop", &b.openTop},
                                                              {"bed", &b.bed}})
        *into = f.Flag(key, "body");
    if (b.length <= 0 || b.width <= 0) f.Fail("\"body\": \"length\" and \"width\" must be more than 0");
    return b;
}

WheelLayout ReadWheelPlaces(CarFile& f) {
    f.Object("wheelPlaces");
    WheelLayout w;
    for (const auto& [key, into] : std::initializer_list<std::pair<const char*, float*>>{
             {"track", &w.track}, {"front", &w.front}, {"rear", &w.rear}, {"radius", &w.radius}})
        *into = static_cast<float>(f.Number(key, "wheelPlaces"));
    if (w.radius <= 0) f.Fail("\"wheelPlaces\": \"radius\" must be more than 0");
    return w;
}

PartsOnOffer ReadParts(CarFile& f) {
    const Json& parts = f.Object("parts");
    PartsOnOffer offer;
    f.Take("wheels", "parts");
    const Json& wheels = parts.at("wheels");
    if (!wheels.is_array() || wheels.empty())
        f.Fail("\"parts\": \"wheels\" must be a list of one wheel set or more");
    for (const Json& set : wheels) {
        const std::string where = "\"parts\": \"wheels\" entry " + std::to_string(offer.wheels.size());
        const bool named = set.is_object() && set.size() == 4 && set.contains("finish") &&
                           set["finish"].is_string() && set.contains("trim") && set["trim"].is_string();
        if (!named || !set.contains("rim") || !set.contains("price"))
            f.Fail(where + " must be {\"rim\": ..., \"finish\": ..., \"trim\": ..., \"price\": ...}");
        offer.wheels.push_back({f.WholeIn(set["rim"], where + ": \"rim\"", 0),
                                set["finish"].get<std::string>(), set["trim"].get<std::string>(),
                                f.WholeIn(set["price"], where + ": \"price\"", 0)});
    }
    offer.prints = f.Prices(parts, "prints");
    offer.stickers = f.Prices(parts, "stickers");
    offer.engine = f.Prices(parts, "engine");
    offer.suspension = f.Prices(parts, "suspension");
    offer.spoilers = f.Prices(parts, "spoilers");
    return offer;
}

CatalogueCar ReadCar(const std::filesystem::path& file) {
    std::ifstream in(file);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in) ThrowContentError(file.string(), "cannot be read");
    Json fields;
    try {
        fields = Json::parse(text);
    } catch (const Json::parse_error& e) {
        ThrowContentError(file.string(), e.what());
    }
    if (!fields.is_object()) ThrowContentError(file.string(), "must hold one car, {\"index\": ..., ...}");
    CarFile f(file, fields);
    CatalogueCar car;
    car.id = file.stem().string();
    car.file = file;
    car.index = f.Whole("index", 0);
    car.name = f.Text("name");
    car.kind = f.Text("kind");
    car.price = f.Whole("price", 0);
    car.rewardUnlock = f.Flag("rewardUnlock");
    car.mass = f.Whole("mass", 1);
    car.torque = f.Whole("torque", 0);
    car.horsePower = f.Whole("horsePower", 0);
    car.topSpeed = f.Whole("topSpeed", 0);
    car.drive = f.Text("drive");
    if (car.drive != "RWD" && car.drive != "AWD" && car.drive != "FWD")
        f.Fail("\"drive\" must be one of RWD, AWD, FWD");
    car.grip = f.Number("grip");
    const Json& paint = f.Take("paint");
    if (!paint.is_array() || paint.size() != 3 || !std::all_of(paint.begin(), paint.end(), [](const Json& c) {
            return c.is_number() && c >= 0 && c <= 1;
        }))
        f.Fail("\"paint\" must be [red, green, blue], each from 0 to 1");
    for (std::size_t i = 0; i < 3; ++i) car.paint[i] = paint[i].get<double>();
    car.body = ReadBody(f);
    car.wheelPlaces = ReadWheelPlaces(f);
    car.parts = ReadParts(f);
    f.NothingLeft();
    return car;
}

} // namespace

Catalogue ReadCarCatalogue(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    if (error) ThrowContentError(folder.string(), error.message());
    std::sort(files.begin(), files.end());
    std::map<int, CatalogueCar> byIndex;
    std::map<std::string, std::filesystem::path> names;
    for (const std::filesystem::path& file : files) {
        const std::string id = file.stem().string();
        if (id.empty() || !std::all_of(id.begin(), id.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
            }))
            ThrowContentError(file.string(), "a car's file is named by its id, of a-z, 0-9 and -");
        CatalogueCar car = ReadCar(file);
        if (const auto other = byIndex.find(car.index); other != byIndex.end())
            ThrowContentError(file.string(), "index " + std::to_string(car.index) + " is " +
                                                 other->second.file.filename().string() + "'s already");
        if (const auto [other, fresh] = names.emplace(car.name, file); !fresh)
            ThrowContentError(file.string(), "\"" + car.name + "\" is the name of " +
                                                 other->second.filename().string() + " already");
        byIndex.emplace(car.index, std::move(car));
    }
    if (byIndex.empty()) ThrowContentError(folder.string(), "holds no car");
    Catalogue cars;
    for (auto& [index, car] : byIndex) {
        if (index != static_cast<int>(cars.size()))
            ThrowContentError(folder.string(), "no car has index " + std::to_string(cars.size()) +
                                                   ": the indices run from 0 with none missing");
        cars.push_back(std::move(car));
    }
    return cars;
}

const CatalogueCar& CarWithId(const Catalogue& cars, std::string_view id, const std::string& wanted) {
    for (const CatalogueCar& car : cars)
        if (car.id == id) return car;
    throw ContentError("the catalogue has no car \"" + std::string(id) + "\", which " + wanted + " needs");
}

} // namespace rw::catalogue
