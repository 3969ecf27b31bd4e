"""The tutorial's overlay for make_main_scene.py: the instruction text on its banner and the
animated hand (TutorialHand over an Animator with the IsHold, IsRelease and IsTouchAndPull
parameters). It draws over the HUD, which the tutorial keeps shown.

The text sits between the HUD's top row and the course; the hand presses on the open sky to
the right for the aim-and-power control and moves onto the ball for the pull control.
"""

HAND_SIZE = 132
RING_SIZE = 120
# The touch point inside each picture (art/README.md), 0..1 from the bottom-left.
TAP_PIVOT = [84 / 192.0, 1 - 12 / 192.0]
PULL_PIVOT = [92 / 192.0, 1 - 70 / 192.0]


def hand_clips():
    one = lambda name, sprite, seconds, param=None: {
        "name": name, "frames": [sprite], "fps": 1.0 / seconds, "loop": True,
        "conditions": [{"param": param, "value": True}] if param else []}
    # The first clip whose condition holds plays; Idle when none does.
    return [one("Hold", "UI/hand_tap", 1.6, "IsHold"),
            one("TouchAndPull", "UI/hand_pull", 2.0, "IsTouchAndPull"),
            one("Release", "UI/hand_tap", 1.2, "IsRelease"),
            one("Idle", "UI/hand_tap", 1.0)]


def panel_tutorial(h):
    """h: the scene generator's module (its node, label and component helpers)."""
    text = h.node("TutorialText", h.ui_rect(stretch=True),
                  [{"type": "UiMirror", "source": h.ref("txtTutorialState"),
                    "target": h.ref("tutorialBanner"), "alpha": 0.92}], [
        h.node("Banner", h.ui_rect(anchor=(0.5, 0.71), size=(640, 128)),
               [h.ui_image("UI/banner")], ident="tutorialBanner"),
        h.node("TxtTutorialState", h.ui_rect(anchor=(0.5, 0.71), size=(500, 84), pos=(0, 6)),
               [h.ui_text("", 44, h.GOLD)], ident="txtTutorialState", active=False),
    ])
    hand = h.node("HandGesture", h.ui_rect(anchor=(0.7, 0.44), size=(0, 0)), [
        {"type": "Animator", "params": ["IsHold", "IsRelease", "IsTouchAndPull"],
         "clips": hand_clips()},
        {"type": "TutorialHand", "hand": h.ref("tutorialHandPicture"),
         "ring": h.ref("tutorialRing"), "ball": h.ref("ball"), "tapPivot": TAP_PIVOT,
         "pullPivot": PULL_PIVOT, "pullDrag": [-105, -16]},
    ], [
        h.node("Ring", h.ui_rect(size=(RING_SIZE, RING_SIZE)), [h.ui_image("UI/tap_ring")],
               ident="tutorialRing"),
        h.node("Hand", h.ui_rect(size=(HAND_SIZE, HAND_SIZE), pivot=TAP_PIVOT),
               [h.ui_image("UI/hand_tap")], ident="tutorialHandPicture"),
    ], ident="handGesture", active=False)
    return h.node("PanelTutorial", h.ui_rect(stretch=True), [], [text, hand],
                  ident="panelTutorial", active=False)


def records(h):
    return {"panelTutorial": h.ref("panelTutorial"),
            "txtTutorialState": h.ref("txtTutorialState"),
            "handGesture": h.ref("handGesture")}
