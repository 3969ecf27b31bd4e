#!/usr/bin/env python3
"""Writes the game's one scene, Assets/Vantry/Resources/Scenes/Main.prefab.

The scene is data like the course segments: this script is its readable source, the .prefab
its generated form (both are committed). Run it after changing the layout below:

    python3 tools/scene/make_main_scene.py
"""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import panel_nav  # noqa: E402
import panel_shop  # noqa: E402
import panel_social  # noqa: E402
import panel_tutorial  # noqa: E402
from panel_in_game_coins import in_game_coins  # noqa: E402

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
DOT_FIRST = 0.6    # distance of the first dot from the ball centre
DOT_STEP = 0.48    # distance between two dots
# A dot's picture is one unit across at scale 1: its disc 0.69 of that, its ring 0.93. The dots
# grow from 0.29 to 0.33 units across (24 to 28 px at 1920x1080, a gauge that reads from a
# sofa), and their rings stay apart.
DOT_SCALE = 0.42
DOT_SCALE_STEP = 0.01
ARROW_SCALE = 0.8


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
            # No sprite of its own: it draws the material's picture, which a theme swaps.
            {"name": "Background", "position": [0, 0, 40], "scale": [1.904, 1.903],
             "components": [{"type": "SpriteRenderer", "material": "Materials/BackG",
                             "orderInLayer": ORDER_BACKGROUND},
                            {"type": "CoverView"}]},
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
            "scale": ARROW_SCALE if last else DOT_SCALE + DOT_SCALE_STEP * i,
            "components": [{"type": "SpriteRenderer",
                            "sprite": "Textures/arrow" if last else "Textures/dot",
                            "material": "Materials/Dots", "color": [1, 1, 1, 0.35],
                            "orderInLayer": ORDER_CURSOR}],
            # The dot's socket, drawn under it. Not a dot of the gauge (the cursor takes only
            # its direct children), so neither the theme's colour nor the lit and unlit alphas
            # reach it.
            "children": [{"name": "Outline", "components": [{
                "type": "SpriteRenderer",
                "sprite": "Textures/arrow_outline" if last else "Textures/dot_outline",
                "orderInLayer": ORDER_CURSOR - 1}]}],
        })
    return {
        "name": "PunchCursor", "id": "punchDirHolder", "active": False,
        "children": [{"name": "Dots", "children": dots}],
    }


# The chip-in label's type: 0.6 world units high, a little under twice a coin's number.
EXTRA_COINS_FONT = 48
EXTRA_COINS_TYPE_HEIGHT = 0.6


def extra_coins():
    # The text object's scale (2) undoes its parent's (0.5), so its type height is
    # fontSize x characterSize world units.
    return {
        "name": "ExtraCoins", "id": "extraCoins", "active": False, "scale": 0.5,
        "components": [{"type": "SpriteRenderer", "sprite": "Textures/coins_extra",
                        "material": "Materials/CoinsExtra", "orderInLayer": ORDER_LABELS}],
        "children": [
            {"name": "TxtCoinsExtraAdd", "id": "txtCoinsExtraAdd", "position": [0, 1.1, 0],
             "scale": 2,
             "components": [{"type": "TextMesh", "text": "+0", "color": [1, 0.86, 0.2, 1],
                             "fontSize": EXTRA_COINS_FONT,
                             "characterSize": EXTRA_COINS_TYPE_HEIGHT / EXTRA_COINS_FONT,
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


# --- The interface -----------------------------------------------------------------------
# Laid out in reference units on a 960 x 640 canvas, origin bottom-left, y up. CanvasFit keeps
# that area whole on every screen shape (fitted by height on wider screens, by width on taller
# ones), so the HUD sits in the corners of whatever the screen adds and the panels stay
# centred and uncut. Sizes keep each picture's proportions (art/README.md).

TEXTS = json.loads((ROOT / "tools/scene/menu_texts.json").read_text())
FONT = "Fonts/WenQuanYiMicroHei"
NAVY = [0.114, 0.208, 0.341, 1]
WHITE = [1, 1, 1, 1]
GOLD = [1, 0.93, 0.62, 1]
GREEN = [0.184, 0.620, 0.267, 1]     # #2f9e44
ORANGE = [0.851, 0.282, 0.059, 1]    # #d9480f
BLUE = [0.098, 0.443, 0.761, 1]      # #1971c2
# UiText alignment: 0 upper left .. 4 middle centre .. 8 lower right.
MIDDLE_LEFT, MIDDLE_CENTER, MIDDLE_RIGHT = 3, 4, 5


def ui_rect(anchor=(0.5, 0.5), size=(100, 100), pos=(0, 0), pivot=None, stretch=False):
    if stretch:
        return {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}
    return {"type": "UiRect", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot if pivot is not None else anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def ui_image(sprite, color=WHITE, raycast=False, **extra):
    c = {"type": "UiImage", "sprite": sprite, "color": color, "raycastTarget": raycast}
    c.update(extra)
    return c


def ui_text(text, size, color=WHITE, align=MIDDLE_CENTER):
    return {"type": "UiText", "text": text, "font": FONT, "fontSize": size, "alignment": align,
            "wrap": False, "color": color}


def node(name, rect, components=(), children=(), ident=None, active=True):
    o = {"name": name, "components": [rect] + list(components)}
    if ident:
        o["id"] = ident
    if not active:
        o["active"] = False
    if children:
        o["children"] = list(children)
    return o


def label(name, text, size, rect, color=WHITE, align=MIDDLE_CENTER, ident=None):
    return node(name, rect, [ui_text(text, size, color, align)], ident=ident)


def round_button(name, icon, relay, rect, tint, ident=None, icon_id=None, active=True):
    """btn_round (192 px) with a 128 px icon on its face, which sits 6 px above the centre."""
    size = rect["sizeDelta"][0]
    face = size * 128.0 / 192.0
    icon_node = node("Icon", ui_rect(size=(face, face), pos=(0, size * 6.0 / 192.0)),
                     [ui_image(icon)], ident=icon_id)
    return node(name, rect, [ui_image("UI/btn_round", tint, raycast=True),
                             {"type": "UiButton"}, {"type": "RelayButton", "relay": relay}],
                [icon_node], ident=ident, active=active)


def wide_button(name, caption, relay, rect, tint, icon=None, ident=None):
    """btn_wide (480 x 160, face x 14..466, y 10..134) with a white caption on its face."""
    w, h = rect["sizeDelta"]
    face_h = h * 124.0 / 160.0
    face_y = h * (160.0 / 2 - (10 + 134) / 2.0) / 160.0
    children = []
    text_x, text_w = 0, w * 0.86
    if icon:
        icon_size = face_h * 0.78
        children.append(node("Icon", ui_rect(anchor=(0, 0.5), size=(icon_size, icon_size),
                                             pos=(w * 0.06 + icon_size / 2, face_y),
                                             pivot=(0.5, 0.5)), [ui_image(icon)]))
        text_x, text_w = icon_size * 0.45, w * 0.86 - icon_size * 0.9
    children.append(label("Caption", caption, int(face_h * 0.46),
                          ui_rect(size=(text_w, face_h), pos=(text_x, face_y))))
    return node(name, rect, [ui_image("UI/btn_wide", tint, raycast=True), {"type": "UiButton"},
                             {"type": "RelayButton", "relay": relay}], children, ident=ident)


def panel_in_game():
    level_pill = node("LevelPill", ui_rect(anchor=(0, 1), size=(236, 88), pos=(16, -14)),
                      [ui_image("UI/hud_pill")], [
        label("TxtLevel", "关卡", 38, ui_rect(anchor=(0, 0.5), size=(96, 70), pos=(24, 0)),
              align=MIDDLE_LEFT, ident="txtLevel"),
        label("TxtLevelNumb", "1", 46, ui_rect(anchor=(1, 0.5), size=(110, 70), pos=(-24, 0)),
              align=MIDDLE_RIGHT, ident="txtLevelNumb"),
    ])
    clock = node("Clock", ui_rect(anchor=(0.5, 1), size=(108, 108), pos=(0, -8)),
                 [ui_image("UI/clock")], [
        node("Indicator", ui_rect(stretch=True),
             [ui_image("UI/clock_fill", fillMethod=3, fillOrigin=3, fillAmount=1,
                       fillClockwise=True)], ident="indicator"),
    ], ident="clock")
    wind = node("WindArrowHolder", ui_rect(anchor=(0.5, 1), size=(272, 88), pos=(74, -14),
                                           pivot=(0, 1)),
                [ui_image("UI/hud_pill")], [
        node("WindArrow", ui_rect(anchor=(0, 0.5), size=(76, 38), pos=(56, 0), pivot=(0.5, 0.5)),
             [ui_image("UI/wind_arrow")], ident="windArrow"),
        label("TxtWindSpeed", "0 米/秒", 34,
              ui_rect(anchor=(0, 0.5), size=(168, 70), pos=(100, 0), pivot=(0, 0.5)),
              align=MIDDLE_LEFT, ident="txtWindSpeed"),
    ], ident="windArrowHolder", active=False)
    close = round_button("BtnClose", "UI/icon_close", "MenuEvent.BtnClose",
                         ui_rect(anchor=(1, 1), size=(96, 96), pos=(-16, -10)), ORANGE,
                         ident="btnClose")
    message = node("Message", ui_rect(stretch=True),
                   [{"type": "UiMirror", "source": ref("txtGameState"),
                     "target": ref("messageBanner")}], [
        node("Banner", ui_rect(anchor=(0.5, 0.6), size=(680, 170)), [ui_image("UI/banner")],
             ident="messageBanner"),
        node("TxtGameState", ui_rect(anchor=(0.5, 0.6), size=(520, 110), pos=(0, 8)),
             [ui_text("", 62, GOLD)], ident="txtGameState", active=False),
    ])
    coins = in_game_coins(node, label, round_button, ui_rect, ui_image, WHITE, GREEN, MIDDLE_LEFT)
    return node("PanelInGame", ui_rect(stretch=True), [{"type": "AdScript", "Interface": 0}],
                [level_pill, clock, wind, close] + coins + [message],
                ident="panelInGame", active=False)


def panel_tap_to_start():
    return node("PanelTapToStart", ui_rect(stretch=True), [], [
        label("TxtTitle", "Vantry Golf", 96, ui_rect(anchor=(0.5, 0.72), size=(820, 130)), NAVY),
        node("TapGroup", ui_rect(stretch=True),
             [{"type": "UiMirror", "source": ref("txtTapToStart"), "target": ref("tapBanner")}], [
            node("Banner", ui_rect(anchor=(0.5, 0.3), size=(600, 150)), [ui_image("UI/banner")],
                 ident="tapBanner"),
            node("TxtTapToStart", ui_rect(anchor=(0.5, 0.3), size=(460, 96), pos=(0, 7)),
                 [ui_text(TEXTS["tapToStart"], 58, GOLD)], ident="txtTapToStart"),
        ]),
    ], ident="panelTapToStart", active=False)


def dimming_layer():
    return node("BackGroundFade", ui_rect(stretch=True),
                [{"type": "UiImage", "color": [0, 0, 0, 0.6], "raycastTarget": True}], ident="backGroundFade",
                active=False)


def panel_game_over():
    W, H = 600, 460
    row = lambda name, caption, y, value_id, value, extra=(): node(
        name, ui_rect(anchor=(0.5, 1), size=(480, 64), pos=(0, y), pivot=(0.5, 1)), [], [
            label("Caption", caption, 36, ui_rect(anchor=(0, 0.5), size=(240, 64), pos=(0, 0),
                                                  pivot=(0, 0.5)), NAVY, MIDDLE_LEFT),
            label("Value", value, 44, ui_rect(anchor=(1, 0.5), size=(220, 64), pos=(0, 0),
                                              pivot=(1, 0.5)), NAVY, MIDDLE_RIGHT,
                  ident=value_id),
        ] + list(extra))
    card = node("Card", ui_rect(size=(W, H), pos=(0, 36)), [ui_image("UI/panel")], [
        label("TxtTitle", TEXTS["gameOver"], 54, ui_rect(anchor=(0.5, 1), size=(460, 80),
                                                         pos=(0, -30), pivot=(0.5, 1)), NAVY),
        row("RowBest", TEXTS["best"], -118, "txtBestLvlNumb", "0"),
        row("RowReached", TEXTS["reached"], -184, "txtLvlAchieve", "关卡 1"),
        row("RowCoins", TEXTS["coins"], -250, "txtCoinsQTY", "0", [
            node("ImgCoin", ui_rect(anchor=(0.5, 0.5), size=(48, 48), pos=(-10, 0)),
                 [ui_image("Textures/coin")]),
        ]),
        wide_button("BtnRestart", TEXTS["restart"], "MenuEventGameOver.BtnRestart",
                    ui_rect(anchor=(0.5, 0), size=(330, 110), pos=(0, 26), pivot=(0.5, 0)),
                    GREEN, icon="UI/icon_restart"),
    ])
    gift = round_button("BtnGift", "UI/gift", "MenuEventGameOver.BtnGift",
                        ui_rect(size=(124, 124), pos=(-392, 60)), GOLD, ident="btnGift",
                        active=False)
    themes = round_button("BtnThemes", "UI/icon_themes", "MenuEventGameOver.BtnThemeshow",
                          ui_rect(size=(116, 116), pos=(392, 60)), BLUE, ident="btnThemes")
    themes["children"].append(node("SignNewTheme", ui_rect(size=(52, 52), pos=(42, 42)),
                                   [ui_image("UI/sign_new")], ident="signNewTheme",
                                   active=False))
    # The coins-for-a-video offer is counted but never shown.
    video = round_button("BtnRewVideo", "UI/icon_video", "MenuEventGameOver.BtnCoins4RewVideo",
                         ui_rect(size=(110, 110), pos=(-392, -90)), GREEN, ident="btnRewVideo",
                         active=False)
    bottom = []
    row = [("BtnSound", "UI/icon_sound_on", "MenuEventGameOver.BtnSoundOn", "iconSound"),
           ("BtnLike", "UI/icon_like", "MenuEventGameOver.BtnLike", None),
           ("BtnShare", "UI/icon_share", "MenuEventGameOver.BtnShare", None),
           ("BtnLeaderboard", "UI/icon_leaderboard", "MenuEventGameOver.BtnLeadeBoards", None),
           ("BtnAchievements", "UI/icon_achievements", "MenuEventGameOver.BtnAchievsShow", None),
           ("BtnExit", "UI/icon_exit", "MenuEventGameOver.BtnExit", None)]
    for i, (name, icon, relay, extra) in enumerate(row):
        x = (i - (len(row) - 1) / 2.0) * 112
        bottom.append(round_button(name, icon, relay, ui_rect(size=(92, 92), pos=(x, -258)),
                                   WHITE, icon_id=extra))
    # The bottom banner is up while the game-over screen is.
    return node("PanelGameOver", ui_rect(stretch=True), [{"type": "AdScript", "Interface": 1}],
                [card, gift, video, themes] + bottom,
                ident="panelGameOver", active=False)


def panel_gift():
    return node("PanelGift", ui_rect(stretch=True), [], [
        label("TxtTitle", TEXTS["giftReady"], 56, ui_rect(anchor=(0.5, 0.5), size=(700, 80),
                                                          pos=(0, 230)), GOLD),
        node("CircleGift", ui_rect(size=(180, 180), pos=(0, 10)), [ui_image("UI/glow")],
             ident="circleGift", active=False),
        node("Gift", ui_rect(size=(230, 230), pos=(0, 10)),
             [ui_image("UI/gift", raycast=True), {"type": "UiButton"},
              {"type": "RelayButton", "relay": "MenuEvent.GiftOpen"}], ident="gift"),
        label("TxtTapToOpen", TEXTS["giftTapToOpen"], 40, ui_rect(size=(600, 64), pos=(0, -262))),
        round_button("BtnBack", "UI/icon_back", "MenuEvent.BtnGetCoins",
                     ui_rect(anchor=(0.5, 0.5), size=(92, 92), pos=(-400, 240)), BLUE),
    ], ident="panelGift", active=False)


def panel_coins_earned():
    return node("PanelCoinsEarned", ui_rect(stretch=True), [], [
        node("Card", ui_rect(size=(640, 320), pos=(0, 10)), [ui_image("UI/panel_wide")], [
            label("TxtTitle", TEXTS["earnedCoins"], 50, ui_rect(anchor=(0.5, 1), size=(520, 70),
                                                                pos=(0, -34), pivot=(0.5, 1)),
                  NAVY),
            node("ImgCoin", ui_rect(size=(64, 64), pos=(-84, 14)), [ui_image("Textures/coin")]),
            label("TxtEarnedCoins", "0", 56, ui_rect(size=(200, 70), pos=(72, 14)), NAVY,
                  MIDDLE_LEFT, ident="txtEarnedCoins"),
            wide_button("BtnCollect", TEXTS["collect"], "MenuEvent.BtnGetCoins",
                        ui_rect(anchor=(0.5, 0), size=(260, 86), pos=(0, 32), pivot=(0.5, 0)),
                        GREEN),
        ]),
    ], ident="panelCoinsEarned", active=False)


def small_panel(name, ident, title, question, yes, no, icon=None):
    return node(name, ui_rect(stretch=True), [], [
        node("Card", ui_rect(size=(640, 320), pos=(0, 10)), [ui_image("UI/panel_wide")], [
            label("TxtTitle", title, 50, ui_rect(anchor=(0.5, 1), size=(520, 70), pos=(0, -34),
                                                 pivot=(0.5, 1)), NAVY),
            label("TxtQuestion", question, 36, ui_rect(anchor=(0.5, 0.5), size=(560, 60),
                                                       pos=(0, 14)), NAVY),
            wide_button(yes[0], yes[1], yes[2], ui_rect(anchor=(0.5, 0), size=(246, 82),
                                                        pos=(-134, 34), pivot=(0.5, 0)),
                        GREEN, icon=icon),
            wide_button(no[0], no[1], no[2], ui_rect(anchor=(0.5, 0), size=(246, 82),
                                                     pos=(134, 34), pivot=(0.5, 0)), BLUE),
        ]),
    ], ident=ident, active=False)


def canvas():
    return panel_nav.attach(sys.modules[__name__], canvas_panels())


def canvas_panels():
    return {
        "name": "Canvas", "id": "canvas",
        "components": [
            {"type": "Canvas", "referenceResolution": [960, 640], "sortOrder": 0},
            {"type": "CanvasFit"},
            {"type": "MenuEvent"},
            {"type": "MenuEventGameOver"},
            # Plays the clicks and, looping, the clock's last seconds.
            {"type": "AudioSource", "volume": 1, "loop": True},
        ],
        "children": [
            panel_in_game(),
            panel_tutorial.panel_tutorial(sys.modules[__name__]),
            panel_tap_to_start(),
            dimming_layer(),
            panel_game_over(),
            panel_gift(),
            panel_coins_earned(),
            panel_shop.panel_themes(sys.modules[__name__]),
            small_panel("PanelRateUs", "panelRateUs", TEXTS["rateUsTitle"], TEXTS["rateUsQuestion"],
                        ("BtnRateUsYes", TEXTS["rateUsYes"], "MenuEvent.BtnRateUsYes"),
                        ("BtnRateUsNo", TEXTS["rateUsNo"], "MenuEvent.BtnRateUsNo")),
            small_panel("PanelReviveVideo", "panelReviveVideo", TEXTS["reviveTitle"],
                        TEXTS["reviveQuestion"],
                        ("BtnRewVideoOK", TEXTS["reviveWatch"], "MenuEvent.BtnRewVideoOK"),
                        ("BtnRewVideoClose", TEXTS["reviveNo"], "MenuEvent.BtnRewVideoClose"),
                        icon="UI/icon_video"),
            # Last: it draws over every panel.
            panel_social.panel_social(sys.modules[__name__]),
        ],
    }


def menu_records():
    return {
        "MenuEvent": ref("canvas"),
        "menu": {
            "menuAudioSrc": ref("canvas"), "panelInGame": ref("panelInGame"),
            "backGroundFade": ref("backGroundFade"), "btnClose": ref("btnClose"),
            "txtGameState": ref("txtGameState"), "txtLevel": ref("txtLevel"),
            "clock": ref("clock"), "indicator": ref("indicator"),
            "txtLevelNumb": ref("txtLevelNumb"), "windArrowHolder": ref("windArrowHolder"),
            "txtWindSpeed": ref("txtWindSpeed"), "windArrow": ref("windArrow"),
            "txtCoinsInGame": ref("txtCoinsInGame"), "imgCoinInGame": ref("imgCoinInGame"),
            "btnVideoInGame": ref("btnVideoInGame"),
        },
        "stateTapToStart": {"panelTapToStart": ref("panelTapToStart"),
                            "txtTapToStart": ref("txtTapToStart")},
        "stateGameOver": {
            "panelGameOver": ref("panelGameOver"), "btnGift": ref("btnGift"),
            "btnRewVideo": ref("btnRewVideo"), "btnResetAchievs": None, "btnThemes": ref("btnThemes"),
            "txtBestLvlNumb": ref("txtBestLvlNumb"), "txtLvlAchieve": ref("txtLvlAchieve"),
            "txtCoinsQTY": ref("txtCoinsQTY"), "iconSound": ref("iconSound"),
            "signNewTheme": ref("signNewTheme"),
        },
        "stateRateUs": {"panelRateUs": ref("panelRateUs")},
        "stateGift": {"panelGift": ref("panelGift"), "gift": ref("gift"),
                      "circleGift": ref("circleGift")},
        "stateEarnCoins": {"txtEarnedCoins": ref("txtEarnedCoins"),
                           "panelCoinsEarned": ref("panelCoinsEarned")},
        "stateRevive4Video": {"panelReviveVideo": ref("panelReviveVideo")},
        **panel_shop.records(sys.modules[__name__]),
        "stateTutorial": panel_tutorial.records(sys.modules[__name__]),
        "socialView": panel_social.records(),
    }


def composition_root():
    records = {
        "gameCtrl": {"pullCtrl": ref("pullCtrl")},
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
        "themeData": {"imgClock": ref("clock"), "labelLevel": ref("txtLevel"),
                      "pullTrajectLineRen": ref("pullTrajectory")},
        "levels": {"allLevels": ref("allLevels"), "pointToDown": ref("pointToDown"),
                   "isLevelTest": False, "testLevel": None},
        "camera": {"boundRight": ref("boundRight")},
        "cameraRation": {"boundRight": ref("boundRight"), "boundLeft": ref("boundLeft")},
        "windGener": {"windParticlesHolder": ref("windParticles")},
    }
    vantry = {"type": "VantryInstaller"}
    vantry.update(records)
    menu = {"type": "MenuInstaller"}
    menu.update(menu_records())
    return {"name": "CompositionRoot", "components": [vantry, menu]}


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
            canvas(),
            composition_root(),
        ],
    }


def main():
    OUT.parent.mkdir(parents=True, exist_ok=True)
    # Written compactly: a third of the indented size, the same JSON.
    OUT.write_text(json.dumps(scene(), separators=(",", ":")) + "\n")
    print("wrote", OUT.relative_to(ROOT))


if __name__ == "__main__":
    main()
