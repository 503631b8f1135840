#include "Content/Generator/City.h"

#include "Content/Generator/DrivingScene.h"
#include "Content/Generator/Scenery.h"

namespace scenegen {

void WriteCity(const J& city, const std::string& folder) {
    const int blocks = city["blocks"];
    const double block = city["blockSize"], street = city["streetWidth"];
    const double pitch = block + street, half = blocks * pitch / 2;
    // The car starts in a street at the city's edge, heading in.
    DrivingScene scene(blocks * pitch + 200, RVec(-half + street / 2 + pitch, 0, -half + street / 2), 0,
                       true);
    // Each block holds four buildings on a pavement, each solid to its walls; the streets between
    // them are asphalt.
    struct Building {
        const char* model;
        double width, depth, height;
    };
    constexpr Building kinds[] = {{"buildings/block_a", 16.2, 12.2, 14.5},
                                  {"buildings/block_b", 14.2, 14.2, 30.5},
                                  {"buildings/block_c", 20.2, 12.2, 12.5}};
    J buildings = J::array();
    buildings.push_back(Box("Streets", Vec(0, 0.004, 0),
                            RVec(blocks * pitch + street, 0.008, blocks * pitch + street), "Road", 0, 0,
                            false));
    for (int i = 0; i < blocks; ++i)
        for (int j = 0; j < blocks; ++j) {
            const double cx = -half + street + i * pitch + block / 2,
                         cz = -half + street + j * pitch + block / 2;
            J lots =
                J::array({Box("Pavement", Vec(0, 0.1, 0), RVec(block, 0.2, block), "Pavement", 0, 0, false)});
            for (int q = 0; q < 4; ++q) {
                const Building& kind = kinds[(i * 5 + j * 3 + q) % 3];
                const double scale = 1.4 + 0.15 * ((i + j + q) % 3);
                const double qx = (q % 2 ? 1 : -1) * block / 4, qz = (q < 2 ? 1 : -1) * block / 4;
                J lot = ModelAt("Building", kind.model, {qx, qz}, 0, scale);
                lot["position"][1] = 0.2;
                lot["components"] = J::array({{{"type", "BoxCollider"},
                                               {"center", RVec(0, kind.height / 2, 0)},
                                               {"size", RVec(kind.width, kind.height, kind.depth)}}});
                lots.push_back(lot);
            }
            buildings.push_back({{"name", "Block" + std::to_string(i * blocks + j + 1)},
                                 {"position", RVec(cx, 0, cz)},
                                 {"children", lots}});
        }
    scene.objects.push_back({{"name", "City"}, {"children", buildings}});
    scene.Write(folder, "GameScene");
}

} // namespace scenegen
