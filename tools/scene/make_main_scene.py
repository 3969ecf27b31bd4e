#!/usr/bin/env python3
"""Writes the game's one scene, Assets/Vantry/Resources/Scenes/Main.prefab.

The scene is data like the course segments: this script is its readable source, the .prefab
its generated form (both are committed). Run it after changing the layout below:

    python3 tools/scene/make_main_scene.py
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "Assets/Vantry/Resources/Scenes/Main.prefab"

# Draw order inside the default sorting layer (higher draws later, over lower).
ORDER_BACKGROUND = -100
ORDER_WIND = -50
ORDER_TRAIL = 5
ORDER_BALL = 10
ORDER_CURSOR = 20
ORDER_LABELS = 30

BALL_SCALE = 0.32
DOT_COUNT = 8
DOT_FIRST = 0.55   # distance of the first dot from the ball centre
DOT_STEP = 0.36    # distance between two dots


def ref(target_id, index=None):
    r = {"ref": target_id}
    if index is not None:
        r["index"] = index
    return r


def camera():
    bound = lambda name, ident, x: {
        "name": name, "id": ident, "position": [x, 0, 10],
        "components": [{"type": "BoxCollider", "size": [1, 60], "isTrigger": True}],
    }
    return {
        "name": "Main Camera", "id": "camera", "position": [0, 0, -10],
        "components": [{"type": "Camera", "orthographicSize": 6.5,
                        "backgroundColor": [0.53, 0.78, 0.93, 1]}],
        "children": [
            {"name": "Background", "position": [0, 0, 40], "scale": [1.904, 1.903],
             "components": [{"type": "SpriteRenderer", "sprite": "Themes/Normal/back",
                             "material": "Materials/BackG", "orderInLayer": ORDER_BACKGROUND}]},
            bound("BoundLeft", "boundLeft", -10.25),
            bound("BoundRight", "boundRight", 10.25),
        ],
    }


def ball():
    return {
        # Hidden until the ball is first put on a tee.
        "name": "Ball", "id": "ball", "active": False, "position": [0, 0, 0], "scale": BALL_SCALE,
        "components": [
            {"type": "Rigidbody", "bodyType": 0, "simulated": False, "linearDrag": 0.4,
             "gravityScale": 1},
            {"type": "CircleCollider", "radius": 0.5, "density": 1, "material": "Physics/Ball"},
            {"type": "MeshRenderer", "meshName": "Meshes/Quad", "material": "Materials/Ball",
             "orderInLayer": ORDER_BALL},
            {"type": "AudioSource", "volume": 1},
            {"type": "BallHooks"},
        ],
    }


def ball_overlap():
    # Beside the ball, not below it: a collider under the ball's body would add to its mass.
    return {
        "name": "BallOverlap", "id": "ballOverlap", "scale": BALL_SCALE,
        "components": [{"type": "CircleCollider", "radius": 0.5, "isTrigger": True,
                        "density": 0}],
    }


def trail():
    return {
        "name": "Trail", "id": "trail",
        "components": [
            {"type": "MeshRenderer", "material": "Materials/Trail", "orderInLayer": ORDER_TRAIL},
            {"type": "TrailMaker", "emit": False, "width": 0.2, "height": 0.25},
        ],
    }


def cursor():
    dots = []
    for i in range(DOT_COUNT):
        last = i == DOT_COUNT - 1
        dots.append({
            "name": "Arrow" if last else "Dot%d" % i,
            "position": [DOT_FIRST + DOT_STEP * i, 0, 0],
            "scale": 0.42 if last else 0.26 + 0.012 * i,
            "components": [{"type": "SpriteRenderer",
                            "sprite": "Textures/arrow" if last else "Textures/dot",
                            "material": "Materials/Dots", "color": [1, 1, 1, 0.35],
                            "orderInLayer": ORDER_CURSOR}],
        })
    return {
        "name": "PunchCursor", "id": "punchDirHolder", "active": False,
        "children": [{"name": "Dots", "children": dots}],
    }


def extra_coins():
    return {
        "name": "ExtraCoins", "id": "extraCoins", "active": False, "scale": 0.5,
        "components": [{"type": "SpriteRenderer", "sprite": "Textures/coins_extra",
                        "material": "Materials/CoinsExtra", "orderInLayer": ORDER_LABELS}],
        "children": [
            {"name": "TxtCoinsExtraAdd", "id": "txtCoinsExtraAdd", "position": [0, 1.1, 0],
             "scale": 2,
             "components": [{"type": "TextMesh", "text": "+0", "color": [1, 0.86, 0.2, 1],
                             "fontSize": 48, "characterSize": 0.5,
                             "orderInLayer": ORDER_LABELS + 1}]},
        ],
    }


def hurt():
    frames = ["Textures/hurt_frame%d" % i for i in range(6)]
    return {
        "name": "Hurt", "id": "hurt", "active": False, "scale": BALL_SCALE,
        "components": [
            {"type": "SpriteRenderer", "sprite": frames[0], "orderInLayer": ORDER_BALL + 1},
            {"type": "Animator", "params": ["IsHurt"],
             "clips": [{"name": "Idle", "frames": [frames[0]], "fps": 1, "loop": True},
                       {"name": "Hurt", "frames": frames, "fps": 14, "loop": False,
                        "conditions": [{"param": "IsHurt", "value": True}]}]},
            {"type": "SpriteAnimation"},
        ],
    }


def wind_holder():
    # The wind generator copies its streaks under this object and shows it while the wind blows.
    return {"name": "WindParticles", "id": "windParticles", "position": [0, 0, 0]}


# --- The slingshot control (PullCtrl): grab area, handle, band and trajectory dots ---------------
# Switched off in the scene; the game controller switches it on for the pull control. Its anchor
# and grab area follow the ball between shots, so it works on every tee.
PULL_ORDER_BAND = 9         # under the ball
PULL_ORDER_TRAJECTORY = 8   # under the band
PULL_ORDER_HANDLE = 21      # over the aim arrow's layer


def pull_ctrl():
    return {
        "name": "PullCtrl", "id": "pullCtrl",
        "components": [{
            "type": "PullCtrl", "enabled": False,
            "throwObjColl": ref("pullGrabArea"), "dotHelper": ref("pullHandle"),
            "pullingStartPoint": ref("pullStart"), "trajectoryLineRen": ref("pullTrajectory"),
            "pullBandRen": ref("pullBand"), "rgThrowTarget": ref("ball"),
            "followTarget": ref("ball"),
            # Speed = 1.5 * 1.6 * L^2: at most 15 m/s at the longest pull (2.5 units); the
            # holes want about 8 to 12 m/s, from the middle of the pull on.
            "throwSpeed": 1.6, "maxDistance": 2.5, "coofDotHelper": 1.5, "minDistance": 0.15,
            # 13 points, 5 physics steps apart: 1.2 s of the real flight, without the wind.
            "qtyOfsegments": 13, "useTrajecLim": False, "maxLineDist": 0,
            # Negative: the dots run from the ball along the flight.
            "stepMatOffset": -0.02, "dotPosZ": 0, "flightDrag": 0,
        }],
        "children": [
            {"name": "PullStart", "id": "pullStart", "children": [
                # A finger-sized circle around the ball; in the physics world only while a grab
                # can start (the control switches it).
                {"name": "GrabArea", "id": "pullGrabArea",
                 "components": [{"type": "CircleCollider", "enabled": False, "radius": 0.8,
                                 "isTrigger": True, "density": 0}]},
            ]},
            {"name": "PullHandle", "id": "pullHandle", "active": False, "scale": 0.5,
             "components": [{"type": "SpriteRenderer", "sprite": "UI/pull_handle",
                             "orderInLayer": PULL_ORDER_HANDLE}]},
            {"name": "PullBand", "id": "pullBand",
             "components": [{"type": "LineRenderer", "enabled": False,
                             "material": "Materials/PullBand", "startWidth": 0.14,
                             "endWidth": 0.09, "tileLength": 0.28,
                             "orderInLayer": PULL_ORDER_BAND}]},
            {"name": "Trajectory", "id": "pullTrajectory",
             "components": [{"type": "LineRenderer", "enabled": False,
                             "material": "Materials/TrajDot", "startWidth": 0.34,
                             "endWidth": 0.34, "tileLength": 0.34,
                             "startColor": [1, 1, 1, 0.95], "endColor": [1, 1, 1, 0.3],
                             "orderInLayer": PULL_ORDER_TRAJECTORY}]},
        ],
    }


def composition_root():
    records = {
        "ball": {
            "ballSettings": {
                "ballObj": ref("ball"), "auSourceBall": ref("ball"), "rigiBall": ref("ball"),
                "colliderBall": ref("ball"), "meshRen": ref("ball"),
                "ballOverlapColl": ref("ballOverlap"), "ballOverlap": ref("ballOverlap"),
                "trail": ref("trail"),
            },
            "stateDead": {"hurt": ref("hurt"), "hurtSpriteRen": ref("hurt")},
            "statePunched": {"extraCoins": ref("extraCoins"),
                             "txtCoinsExtraAdd": ref("txtCoinsExtraAdd")},
        },
        "punchCursor": {"punchDirHolder": ref("punchDirHolder")},
        "levels": {"allLevels": ref("allLevels"), "pointToDown": ref("pointToDown"),
                   "isLevelTest": False, "testLevel": None},
        "camera": {"boundRight": ref("boundRight")},
        "cameraRation": {"boundRight": ref("boundRight"), "boundLeft": ref("boundLeft")},
        "windGener": {"windParticlesHolder": ref("windParticles")},
    }
    vantry = {"type": "VantryInstaller"}
    vantry.update(records)
    return {"name": "CompositionRoot",
            "components": [vantry, {"type": "MenuInstaller"}]}


def scene():
    return {
        "objects": [
            camera(),
            {"name": "allLevels", "id": "allLevels"},
            {"name": "pointToDown", "id": "pointToDown", "position": [0, -0.5, 0]},
            ball(),
            ball_overlap(),
            trail(),
            cursor(),
            extra_coins(),
            hurt(),
            wind_holder(),
            pull_ctrl(),
            composition_root(),
        ],
    }


def main():
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_text(json.dumps(scene(), indent=1) + "\n")
    print("wrote", OUT.relative_to(ROOT))


if __name__ == "__main__":
    main()
