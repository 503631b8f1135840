#!/usr/bin/env python3
"""Writes Content/Resources/car15.json, the player's car: run it after changing the numbers here."""
import json
import pathlib

ALL_BUT_DEFAULT = 0xFFFFFFFF & ~1  # headlights light every layer but "Default" until a lesson adds it

WHEEL_RADIUS = 0.34
SUSPENSION = 0.2
TRACK = 0.78          # half the distance between left and right wheels
FRONT_AXLE, REAR_AXLE = 1.32, -1.28
MOUNT_HEIGHT = WHEEL_RADIUS + SUSPENSION  # wheel centre with the suspension fully compressed
BODY_MODEL, RIM = "cars/car15", "wheels/rim0"  # the catalogue's car 15 and its rims (Content/Models/cars.json)


def wheel(ident, name, x, z):
    return {
        "id": ident, "name": name, "position": [x, MOUNT_HEIGHT, z],
        "components": [
            {"type": "WheelCollider", "radius": WHEEL_RADIUS, "suspensionDistance": SUSPENSION,
             "suspensionSpring": 35000, "suspensionDamper": 4500, "mass": 20, "friction": 1.2},
            {"type": "VehicleWheel", "wheelCollider": {"ref": ident}, "camber": 0},
        ],
        # The wheel drawn: the tyre and rim model, its face turned outwards.
        "children": [{"name": "wheel", "position": [0, -SUSPENSION, 0],
                      "rotation": [0, 180 if x < 0 else 0, 0], "model": RIM}],
    }


def light(name, kind, position, light_fields, side=None, rear=False, lamp=None):
    vehicle_light = {"type": "VehicleLight", "lightType": kind}
    if lamp is not None:
        vehicle_light["lamp"] = lamp
    if side is not None:
        vehicle_light["indicatorSide"] = side
    obj = {"name": name, "position": position,
           "components": [vehicle_light, dict({"type": "Light", "enabled": False}, **light_fields)]}
    if rear:
        obj["rotation"] = [0, 180, 0]
    return obj


HEAD, BRAKE, REVERSE, INDICATOR, PARK, HIGH_BEAM = 0, 1, 2, 3, 4, 5
LEFT, RIGHT = 0, 1
head = {"lightType": "Spot", "color": [1, 0.97, 0.9], "intensity": 1.5, "range": 35, "spotAngle": 60,
        "cullingMask": ALL_BUT_DEFAULT}
high = {"lightType": "Spot", "color": [1, 0.98, 0.95], "intensity": 2.2, "range": 80, "spotAngle": 40,
        "cullingMask": ALL_BUT_DEFAULT}
brake = {"lightType": "Point", "color": [1, 0.05, 0.05], "intensity": 1, "range": 3}
reverse = {"lightType": "Point", "color": [1, 1, 1], "intensity": 1, "range": 4}
indicator = {"lightType": "Point", "color": [1, 0.6, 0], "intensity": 1, "range": 2}
park = {"lightType": "Point", "color": [1, 1, 0.9], "intensity": 0.5, "range": 1.5}

lights = [
    light("HeadLight_L", HEAD, [-0.6, 0.95, 2.16], head, lamp="HeadLight_L"),
    light("HeadLight_R", HEAD, [0.6, 0.95, 2.16], head, lamp="HeadLight_R"),
    light("HighBeamHeadLight_L", HIGH_BEAM, [-0.45, 0.95, 2.16], high),
    light("HighBeamHeadLight_R", HIGH_BEAM, [0.45, 0.95, 2.16], high),
    light("BrakeLight_L", BRAKE, [-0.65, 1.0, -2.16], brake, rear=True, lamp="TailLight_L"),
    light("BrakeLight_R", BRAKE, [0.65, 1.0, -2.16], brake, rear=True, lamp="TailLight_R"),
    light("ReverseLight_L", REVERSE, [-0.4, 0.95, -2.16], reverse, rear=True),
    light("ReverseLight_R", REVERSE, [0.4, 0.95, -2.16], reverse, rear=True),
    light("Indicator_FL", INDICATOR, [-0.8, 0.9, 2.1], indicator, side=LEFT),
    light("Indicator_FR", INDICATOR, [0.8, 0.9, 2.1], indicator, side=RIGHT),
    light("Indicator_RL", INDICATOR, [-0.8, 1.0, -2.12], indicator, side=LEFT, rear=True),
    light("Indicator_RR", INDICATOR, [0.8, 1.0, -2.12], indicator, side=RIGHT, rear=True),
    light("ParkLight_L", PARK, [-0.75, 0.9, 2.14], park),
    light("ParkLight_R", PARK, [0.75, 0.9, 2.14], park),
]

car = {
    "id": "car", "name": "car15", "tag": "PlayerCar", "model": BODY_MODEL,
    "components": [
        {"type": "Rigidbody", "mass": 1200, "drag": 0, "angularDrag": 0.05, "centerOfMass": [0, 0.45, 0.05]},
        {"type": "VehicleController", "canControl": False, "runEngineAtAwake": False, "maxEngineTorque": 220,
         "maxspeed": 190, "steerAngle": 38, "brakeTorque": 2400, "useTurbo": False, "useNOS": False,
         "automaticGear": True, "semiAutomaticGear": False, "gearShiftUpRPM": 6200, "gearShiftDownRPM": 2600,
         "engineStartDelay": 1.0, "drive": 0,
         "FrontLeftWheelCollider": {"ref": "flw"}, "FrontRightWheelCollider": {"ref": "frw"},
         "RearLeftWheelCollider": {"ref": "rlw"}, "RearRightWheelCollider": {"ref": "rrw"}},
        {"type": "NetworkSync"},
        {"type": "AudioSource", "clip": "engine", "volume": 0.6, "loop": True, "playOnAwake": True},
    ],
    "children": [
        # The body's solid shape; what is drawn comes from the model.
        {"name": "Collider", "position": [0, 0.9, 0], "scale": [1.76, 0.9, 4.3],
         "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
        wheel("flw", "FrontLeftWheel", -TRACK, FRONT_AXLE),
        wheel("frw", "FrontRightWheel", TRACK, FRONT_AXLE),
        wheel("rlw", "RearLeftWheel", -TRACK, REAR_AXLE),
        wheel("rrw", "RearRightWheel", TRACK, REAR_AXLE),
        {"name": "Lights", "children": lights},
        # Counts a deer or a falling rock that the car meets (bodies only: zones never meet zones).
        {"name": "DangerDetector", "position": [0, 1.2, 0.5],
         "components": [{"type": "BoxCollider", "size": [2.4, 2.6, 5.6], "isTrigger": True},
                        {"type": "DangersDetector"}]},
        {"name": "Stickers"},
        {"name": "Spoilers"},
    ],
}

out = pathlib.Path(__file__).resolve().parent.parent / "Resources" / "car15.json"
out.write_text(json.dumps({"object": car}, indent=1) + "\n")
print(out)
