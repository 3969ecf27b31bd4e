"""Remote and pad navigation for make_main_scene.py: a TVHelper on each panel, its authored
ButtonInfo entries, its back button and the pointer that frames the current button.

Each panel's entries are listed here by the buttons' paths under the panel, in scan order; the
first one marked default is current when the panel shows. The entries are authored so that the
arrows reach every button of a panel from its default one (the menu tests walk them). A panel
whose confirm key is taken by something else gets no pointer and does not navigate: the HUD and
the tutorial (confirm is the shot), tap to start (confirm is the tap) and the theme shop (its
carousel); their back keys still work. The social overlay stacks its helper over the panel it
covers, so that panel waits while the overlay is up.

The pointer is four corner pieces (UI/nav_corner, the top-left one turned for the others) around
the current button; the helper sizes the frame and its corners from the button.
"""

# panel: (entries [(path, default)], back button path or None, pointer?, overlay?)
PANELS = {
    "PanelTapToStart": ([], None, False, False),
    "PanelInGame": ([("BtnClose", True), ("Button", False)], "BtnClose", False, False),
    "PanelTutorial": ([], None, False, False),
    "PanelGameOver": ([
        ("Card/BtnRestart", True), ("BtnGift", False), ("BtnRewVideo", False),
        ("BtnThemes", False), ("BtnSound", False), ("BtnLike", False), ("BtnShare", False),
        ("BtnLeaderboard", False), ("BtnAchievements", False), ("BtnExit", False),
    ], "BtnExit", True, False),
    "PanelGift": ([("Gift", True), ("BtnBack", False)], "BtnBack", True, False),
    "PanelCoinsEarned": ([("Card/BtnCollect", True)], None, True, False),
    "PanelThemes": ([], "BtnBack", False, False),
    "PanelRateUs": ([("Card/BtnRateUsYes", True), ("Card/BtnRateUsNo", False)],
                    "Card/BtnRateUsNo", True, False),
    "PanelReviveVideo": ([("Card/BtnRewVideoOK", True), ("Card/BtnRewVideoClose", False)],
                         "Card/BtnRewVideoClose", True, False),
    "PanelSocial": ([("Card/BtnClose", True)], "Card/BtnClose", True, True),
}
# The tutorial is shown over the HUD: its back key gives up the run like the HUD's.
HUD_BACK = "btnClose"


def _child(obj, name):
    for c in obj.get("children", []):
        if c["name"] == name:
            return c
    raise KeyError("no %s under %s" % (name, obj["name"]))


def _find(panel, path):
    obj = panel
    for part in path.split("/"):
        obj = _child(obj, part)
    return obj


def _id_of(panel, path):
    obj = _find(panel, path)
    if "id" not in obj:
        obj["id"] = "nav" + panel["name"][5:] + path.replace("/", "")
    return obj["id"]


def pointer(h, ident):
    corner = lambda name, anchor, angle: {
        "name": name, "rotation": angle,
        "components": [h.ui_rect(anchor=anchor, size=(40, 40), pivot=(0.5, 0.5)),
                       h.ui_image("UI/nav_corner")]}
    return {"name": "NavPointer", "id": ident, "active": False,
            "components": [h.ui_rect(anchor=(0, 0), size=(100, 100), pivot=(0.5, 0.5))],
            "children": [corner("TopLeft", (0, 1), 0), corner("TopRight", (1, 1), -90),
                         corner("BottomRight", (1, 0), 180), corner("BottomLeft", (0, 0), 90)]}


def attach(h, canvas):
    """Adds a TVHelper (and a pointer where the panel navigates) to every panel of the canvas."""
    panels = {c["name"]: c for c in canvas["children"]}
    for name, (entries, back, has_pointer, overlay) in PANELS.items():
        panel = panels[name]
        helper = {"type": "TVHelper", "isMenu": True, "overlay": overlay,
                  "buttonInfos": [{"button": h.ref(_id_of(panel, path)), "isDef": default}
                                  for path, default in entries],
                  "backButton": h.ref(_id_of(panel, back)) if back else None,
                  "arrowOBj": None}
        if name == "PanelTapToStart":
            helper["exitOnBack"] = True  # the title screen: back twice leaves the game
        if name == "PanelTutorial":
            helper["backButton"] = h.ref(HUD_BACK)
        if has_pointer:
            ident = "navPointer" + name[5:]
            panel.setdefault("children", []).append(pointer(h, ident))
            helper["arrowOBj"] = h.ref(ident)
        panel["components"].append(helper)
    return canvas
