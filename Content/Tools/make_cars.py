#!/usr/bin/env python3
"""Writes the garage's car templates Content/Resources/car0.json .. carN.json, one per car of the
catalogue Content/Models/cars.json, driving as Content/Garage.json says, dressed by the places their
models mark (Content/Models/cars/carN.glb). Run it after changing any of those or the numbers here:

    python3 Content/Tools/make_cars.py [output folder, Content/Resources by default]
"""
import json
import pathlib
import struct
import sys

CONTENT = pathlib.Path(__file__).resolve().parent.parent
ALL_BUT_DEFAULT = 0xFFFFFFFF & ~1  # headlights light every layer but "Default" until a lesson adds it

SUSPENSION = 0.15  # the travel the appearance applier gives a car with none saved
MODEL_WHEEL_RADIUS = 0.34  # the rim models' size
SPRING, DAMPER, BRAKE = 35000, 4500, 2400  # per wheel, for a car of REFERENCE_MASS; heavier cars get more
REFERENCE_MASS = 1200
GRAVITY = 9.81
SPOILER_SPAN = 1.4  # the spoiler models' width
DRIVES = {"RWD": 0, "AWD": 1, "FWD": 2}  # VehicleController's drive numbers

# The wheel sets every car is offered: rim model, finish and trim materials, price. A car's own rim is
# its entry 0 and free; the others follow in rim order.
RIMS = [("WheelSilver", "WheelChrome", 800), ("WheelSilver", "WheelChrome", 1000),
        ("WheelGold", "WheelChrome", 2500), ("WheelWhite", "WheelChrome", 600),
        ("WheelGraphite", "WheelChrome", 1800), ("WheelSilver", "WheelChrome", 1200),
        ("WheelBlack", "WheelChrome", 500), ("WheelBronze", "WheelChrome", 2200),
        ("WheelBlack", "WheelChrome", 1500), ("WheelGraphite", "WheelChrome", 3000)]
PRINT_PRICES = [500, 600, 800, 800, 1000, 1200, 1500, 2000]
STICKER_PRICES = [200, 250, 300, 300, 400, 400, 500, 600, 800, 1000]
ENGINE_PRICES = [2000, 5000, 9000]
SUSPENSION_PRICES = [750]
SPOILER_PRICES = [600, 1200, 2000, 900]


def fail(message):
    """Ends the tool with one line saying what is wrong, and status 2."""
    print(f"make_cars.py: {message}", file=sys.stderr)
    sys.exit(2)


def read_cars(path):
    """The "cars" of a JSON file: Content/Models/cars.json or Content/Garage.json."""
    try:
        sheet = json.loads(path.read_text())
    except (OSError, ValueError) as e:
        fail(f"{path}: {e}")
    cars = sheet.get("cars") if isinstance(sheet, dict) else None
    if not isinstance(cars, list) or not all(isinstance(car, dict) for car in cars):
        fail(f'{path}: expected {{"cars": [{{...}}, ...]}}')
    return cars


def read_figures(path):
    """The garage's figures of each car, with every figure the templates are made of."""
    figures = read_cars(path)
    for n, car in enumerate(figures):
        for key in ("index", "mass", "torque", "topSpeed", "grip"):
            if isinstance(car.get(key), bool) or not isinstance(car.get(key), (int, float)):
                fail(f'{path}: car {n}: "{key}" must be a number')
        if car["mass"] <= 0:
            fail(f'{path}: car {n}: "mass" must be a number more than 0')
        if car.get("drive") not in DRIVES:
            fail(f'{path}: car {n}: "drive" must be one of {", ".join(DRIVES)}')
    return figures


def read_gltf(path):
    """The JSON chunk of a glTF binary file."""
    data = path.read_bytes()
    magic, _, _ = struct.unpack_from("<III", data, 0)
    length, kind = struct.unpack_from("<II", data, 12)
    if magic != 0x46546C67 or kind != 0x4E4F534A:
        fail(f"{path} is not a glTF binary file")
    return json.loads(data[20:20 + length])


class CarModel:
    """The parts of a car model the template refers to: its root's name, its nodes by name."""

    def __init__(self, path):
        self.gltf = read_gltf(path)
        root = self.gltf["nodes"][self.gltf["scenes"][0]["nodes"][0]]
        self.name = root["name"]
        self.nodes = {self.gltf["nodes"][i]["name"]: self.gltf["nodes"][i] for i in root["children"]}

    def node(self, name):
        if name not in self.nodes:
            fail(f"the model {self.name} has no node {name}")
        return self.nodes[name]

    def at(self, name):
        return self.node(name).get("translation", [0, 0, 0])

    def primitives(self, name):
        return self.gltf["meshes"][self.node(name)["mesh"]]["primitives"]

    def slot(self, name, material):
        """The material slot of a node's mesh drawn in `material`."""
        names = [self.gltf["materials"][p["material"]]["name"] for p in self.primitives(name)]
        if material not in names:
            fail(f"{self.name}/{name} has no {material}")
        return names.index(material)

    def bounds(self, name):
        lo, hi = [1e9] * 3, [-1e9] * 3
        for p in self.primitives(name):
            points = self.gltf["accessors"][p["attributes"]["POSITION"]]
            lo = [min(a, b) for a, b in zip(lo, points["min"])]
            hi = [max(a, b) for a, b in zip(hi, points["max"])]
        return lo, hi


def tidy(v):
    return round(v, 4)


def wheel(ident, name, centre, radius, rim, car):
    left = centre[0] < 0
    sag = car["mass"] * GRAVITY / 4 / (SPRING * car["mass"] / REFERENCE_MASS)
    # Mounted where the wheel's centre is with the suspension compressed all the way, so that the car
    # at rest stands on its wheels as modelled.
    mount = [centre[0], tidy(radius + SUSPENSION - sag), centre[2]]
    finish, trim, _ = RIMS[rim]
    visual = {"name": "wheel", "position": [0, tidy(sag - SUSPENSION), 0], "rotation": [0, 180 if left else 0, 0],
              "components": [{"type": "MeshFilter", "model": f"wheels/rim{rim}", "mesh": "Rim"},
                             {"type": "MeshRenderer", "materials": [finish, trim, "WheelDark"]}],
              "children": [{"name": "Tyre", "components": [
                  {"type": "MeshFilter", "model": f"wheels/rim{rim}", "mesh": "Tyre"},
                  {"type": "MeshRenderer", "materials": ["WheelTyre"]}]}]}
    scale = tidy(radius / MODEL_WHEEL_RADIUS)
    if scale != 1:
        visual["scale"] = [scale, scale, scale]
    mass_share = car["mass"] / REFERENCE_MASS
    return {
        "id": ident, "name": name, "position": mount,
        "components": [
            {"type": "WheelCollider", "radius": radius, "suspensionDistance": SUSPENSION,
             "suspensionSpring": round(SPRING * mass_share), "suspensionDamper": round(DAMPER * mass_share),
             "mass": 20, "friction": car["grip"]},
            {"type": "VehicleWheel", "wheelCollider": {"ref": ident}, "camber": 0},
        ],
        "children": [visual],
    }


def light(name, kind, position, light_fields, side=None, rear=False, lamp=None):
    vehicle_light = {"type": "VehicleLight", "lightType": kind}
    if lamp is not None:
        vehicle_light["lamp"] = lamp
    if side is not None:
        vehicle_light["indicatorSide"] = side
    obj = {"name": name, "position": [tidy(v) for v in position],
           "components": [vehicle_light, dict({"type": "Light", "enabled": False}, **light_fields)]}
    if rear:
        obj["rotation"] = [0, 180, 0]
    return obj


HEAD, BRAKE_LIGHT, REVERSE, INDICATOR, PARK, HIGH_BEAM = 0, 1, 2, 3, 4, 5
LEFT, RIGHT = 0, 1
head = {"lightType": "Spot", "color": [1, 0.97, 0.9], "intensity": 1.5, "range": 35, "spotAngle": 60,
        "cullingMask": ALL_BUT_DEFAULT}
high = {"lightType": "Spot", "color": [1, 0.98, 0.95], "intensity": 2.2, "range": 80, "spotAngle": 40,
        "cullingMask": ALL_BUT_DEFAULT}
brake = {"lightType": "Point", "color": [1, 0.05, 0.05], "intensity": 1, "range": 3}
reverse = {"lightType": "Point", "color": [1, 1, 1], "intensity": 1, "range": 4}
indicator = {"lightType": "Point", "color": [1, 0.6, 0], "intensity": 1, "range": 2}
park = {"lightType": "Point", "color": [1, 1, 0.9], "intensity": 0.5, "range": 1.5}


def lights(model):
    """The car's lights at its lamps: head and park lights at the head lamps, the rest at the tail lamps."""
    hx, hy, hz = model.at("HeadLight_R")
    tx, ty, tz = model.at("TailLight_R")
    hz, tz = hz + 0.04, tz - 0.04  # just clear of the lamps
    return [
        light("HeadLight_L", HEAD, [-hx, hy, hz], head, lamp="HeadLight_L"),
        light("HeadLight_R", HEAD, [hx, hy, hz], head, lamp="HeadLight_R"),
        light("HighBeamHeadLight_L", HIGH_BEAM, [-hx * 0.8, hy, hz], high),
        light("HighBeamHeadLight_R", HIGH_BEAM, [hx * 0.8, hy, hz], high),
        light("BrakeLight_L", BRAKE_LIGHT, [-tx, ty, tz], brake, rear=True, lamp="TailLight_L"),
        light("BrakeLight_R", BRAKE_LIGHT, [tx, ty, tz], brake, rear=True, lamp="TailLight_R"),
        light("ReverseLight_L", REVERSE, [-tx * 0.6, ty - 0.05, tz], reverse, rear=True),
        light("ReverseLight_R", REVERSE, [tx * 0.6, ty - 0.05, tz], reverse, rear=True),
        light("Indicator_FL", INDICATOR, [-hx - 0.15, hy - 0.03, hz], indicator, side=LEFT),
        light("Indicator_FR", INDICATOR, [hx + 0.15, hy - 0.03, hz], indicator, side=RIGHT),
        light("Indicator_RL", INDICATOR, [-tx - 0.12, ty, tz], indicator, side=LEFT, rear=True),
        light("Indicator_RR", INDICATOR, [tx + 0.12, ty, tz], indicator, side=RIGHT, rear=True),
        light("ParkLight_L", PARK, [-hx, hy - 0.05, hz], park),
        light("ParkLight_R", PARK, [hx, hy - 0.05, hz], park),
    ]


def stickers(model):
    """A picture on each side's sticker place, facing out (its +z), 1 x 1 scaled to the place's size."""
    lo, hi = model.bounds("StickerSpot")
    y, z = tidy((lo[1] + hi[1]) / 2), tidy((lo[2] + hi[2]) / 2)
    scale = [tidy(hi[2] - lo[2]), tidy(hi[1] - lo[1]), 1]
    sticker = {"type": "Image", "sprite": "", "color": [0, 0, 0, 0], "raycastTarget": False}
    return [{"id": "stickerR", "name": "Sticker_R", "position": [tidy(hi[0] + 0.002), y, z], "rotation": [0, 90, 0],
             "scale": scale, "components": [sticker]},
            {"id": "stickerL", "name": "Sticker_L", "position": [tidy(lo[0] - 0.002), y, z],
             "rotation": [0, -90, 0], "scale": scale, "components": [dict(sticker)]}]


def spoilers(model, width):
    across = tidy((width - 0.2) / SPOILER_SPAN)
    return [{"id": f"spoiler{k}", "name": f"Spoiler{k}", "active": False, "position": model.at("SpoilerMount"),
             "scale": [across, 1, 1], "model": f"spoilers/spoiler{k}"} for k in range(len(SPOILER_PRICES))]


def collections(own_rim):
    rims = [own_rim] + [k for k in range(len(RIMS)) if k != own_rim]
    return {
        "wheelsCollection": [{"WheelMesh": {"model": f"wheels/rim{k}", "mesh": "Rim"}, "MaterialReplace1": RIMS[k][0],
                              "MaterialReplace2": RIMS[k][1], "WheelImage": f"wheels/{k}",
                              "Price": 0 if k == own_rim else RIMS[k][2]} for k in rims],
        "printsCollection": [{"PrintImage": f"prints/{k}", "PrintTexture": f"prints/{k}", "Price": price}
                             for k, price in enumerate(PRINT_PRICES)],
        "stickersCollection": [{"StickerImage": f"stickers/{k}", "StickerTexture": f"stickers/{k}", "Price": price}
                               for k, price in enumerate(STICKER_PRICES)],
        "engineCollection": [{"EngineImage": f"engine/{k}", "EngineTexture": f"engine/{k}", "Price": price}
                             for k, price in enumerate(ENGINE_PRICES)],
        "suspensionCollection": [{"Price": price} for price in SUSPENSION_PRICES],
        "spoilerCollection": [{"Price": price, "SpoilerImage": f"spoilers/{k}", "SpoilerTexture": f"spoilers/{k}"}
                              for k, price in enumerate(SPOILER_PRICES)],
    }


def template(entry, car):
    index = entry["index"]
    model = CarModel(CONTENT / "Models" / entry["file"])
    rim = int(entry["rim"].removeprefix("wheels/rim").removesuffix(".glb"))
    radius = entry["wheelRadius"]
    floor = model.bounds("Body")[0][1]
    height, width, length = entry["height"], entry["width"], entry["length"]
    ref = lambda path: {"ref": "car", "path": f"{model.name}/{path}"}
    wheels = [wheel(ident, name, entry["wheels"][node], radius, rim, car)
              for ident, name, node in [("flw", "FrontLeftWheel", "Wheel_FL"), ("frw", "FrontRightWheel", "Wheel_FR"),
                                        ("rlw", "RearLeftWheel", "Wheel_RL"), ("rrw", "RearRightWheel", "Wheel_RR")]]
    mass_share = car["mass"] / REFERENCE_MASS
    sticker_objects = stickers(model)
    spoiler_objects = spoilers(model, width)
    applier = dict({
        "type": "CarCustomization", "CarId": index,
        "CarBodyColor": ref("Body"), "CarBodyTextureNbr": model.slot("Body", "CarPaint"),
        "CarWindowsColor": ref("Windows"), "CarWindowsTextureNbr": model.slot("Windows", "CarGlass"),
        "Wheels": [{"ref": w["id"]} for w in wheels],
        "Stickers": [{"ref": s["id"]} for s in sticker_objects],
        "Spoilers": [{"ref": s["id"]} for s in spoiler_objects],
        "RealisticSoundObj": {"ref": "engineSound"},
    }, **collections(rim))
    # The body's solid shape, above the sills and below the roof; what is drawn comes from the model.
    bottom, top = floor + 0.25, height - 0.14
    return {"object": {
        "id": "car", "name": f"car{index}", "tag": "PlayerCar", "model": entry["file"].removesuffix(".glb"),
        "components": [
            {"type": "Rigidbody", "mass": car["mass"], "drag": 0, "angularDrag": 0.05,
             "centerOfMass": [0, tidy(floor + 0.25), 0.05]},
            {"type": "VehicleController", "canControl": False, "runEngineAtAwake": False,
             "maxEngineTorque": car["torque"], "maxspeed": car["topSpeed"], "steerAngle": 38,
             "brakeTorque": round(BRAKE * mass_share), "useTurbo": False, "useNOS": False, "automaticGear": True,
             "semiAutomaticGear": False, "gearShiftUpRPM": 6200, "gearShiftDownRPM": 2600, "engineStartDelay": 1.0,
             "drive": DRIVES[car["drive"]],
             "FrontLeftWheelCollider": {"ref": "flw"}, "FrontRightWheelCollider": {"ref": "frw"},
             "RearLeftWheelCollider": {"ref": "rlw"}, "RearRightWheelCollider": {"ref": "rrw"}},
            {"type": "NetworkSync"},
            {"type": "CarSounds"},
            applier,
        ],
        "children": [
            {"name": "Collider", "position": [0, tidy((bottom + top) / 2), 0],
             "scale": [tidy(width - 0.02), tidy(top - bottom), length],
             "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
            *wheels,
            {"name": "Lights", "children": lights(model)},
            # Counts a deer or a falling rock that the car meets (bodies only: zones never meet zones).
            {"name": "DangerDetector", "position": [0, 1.2, 0.5],
             "components": [{"type": "BoxCollider", "size": [2.4, 2.6, length + 1.3], "isTrigger": True},
                            {"type": "DangersDetector"}]},
            {"name": "Stickers", "children": sticker_objects},
            {"name": "Spoilers", "children": spoiler_objects},
            # The engine as it sounds: switched on where the car is driven or shown.
            {"id": "engineSound", "name": "EngineSound", "active": False, "components": [{"type": "EngineSound"}]},
        ],
    }}


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else CONTENT / "Resources"
    catalogue = read_cars(CONTENT / "Models" / "cars.json")
    figures = read_figures(CONTENT / "Garage.json")
    if [c["index"] for c in figures] != [c.get("index") for c in catalogue]:
        fail("Content/Garage.json and Content/Models/cars.json list different cars")
    out.mkdir(parents=True, exist_ok=True)
    for entry, car in zip(catalogue, figures):
        path = out / f"car{entry['index']}.json"
        path.write_text(json.dumps(template(entry, car), indent=1) + "\n")
    print(f"{len(catalogue)} car templates in {out}")


main()
