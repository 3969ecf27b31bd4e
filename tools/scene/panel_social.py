"""The overlay of the local social service: the leaderboard's best score and each achievement
with its progress, over whatever menu panel is up (it is not a menu state).

The game copies the first child of "Rows" (authored switched off) once per authored
achievement and stacks the copies downwards; each copy's "TxtTitle", "TxtProgress" and
"Bar/Fill" are filled in when the overlay opens. Its backdrop catches every press, so the
buttons beneath cannot be clicked while it is up.
"""


def panel_social(h):
    """h: the generator's helpers and constants (make_main_scene's module)."""
    ui_rect, node, label, ui_image = h.ui_rect, h.node, h.label, h.ui_image
    W, H = 720, 576  # UI/panel is 640 x 512
    top = lambda y, size: h.ui_rect(anchor=(0.5, 1), size=size, pos=(0, y), pivot=(0.5, 1))
    row = node("Row", top(0, (600, 56)), [], [
        label("TxtTitle", "", 34, ui_rect(anchor=(0, 0.5), size=(330, 56), pivot=(0, 0.5)),
              h.NAVY, h.MIDDLE_LEFT),
        node("Bar", ui_rect(anchor=(1, 0.5), size=(160, 22), pos=(-100, 0), pivot=(1, 0.5)),
             [ui_image("UI/pixel", [0.82, 0.86, 0.91, 1])], [
            node("Fill", ui_rect(stretch=True),
                 [ui_image("UI/pixel", h.GREEN, fillMethod=1, fillOrigin=0, fillAmount=0)]),
        ]),
        label("TxtProgress", "0%", 32, ui_rect(anchor=(1, 0.5), size=(90, 56), pivot=(1, 0.5)),
              h.NAVY, h.MIDDLE_RIGHT),
    ], active=False)
    card = node("Card", ui_rect(size=(W, H)), [ui_image("UI/panel")], [
        label("TxtLeaderboard", h.TEXTS["leaderboard"], 52, top(-26, (460, 76)), h.NAVY,
              ident="socialLeaderboardTitle"),
        label("TxtAchievements", h.TEXTS["achievements"], 52, top(-26, (460, 76)), h.NAVY,
              ident="socialAchievementsTitle"),
        node("RowBest", top(-108, (600, 60)), [], [
            label("Caption", h.TEXTS["best"], 40,
                  ui_rect(anchor=(0, 0.5), size=(300, 60), pivot=(0, 0.5)), h.NAVY,
                  h.MIDDLE_LEFT),
            label("Value", "0", 46, ui_rect(anchor=(1, 0.5), size=(240, 60), pivot=(1, 0.5)),
                  h.NAVY, h.MIDDLE_RIGHT, ident="txtSocialBest"),
        ]),
        node("Rows", top(-180, (600, 340)), [], [row], ident="socialRows"),
        h.round_button("BtnClose", "UI/icon_close", "SocialViewEvent.BtnClose",
                       ui_rect(anchor=(1, 1), size=(92, 92), pos=(-34, -34), pivot=(0.5, 0.5)),
                       h.ORANGE, ident="btnSocialClose"),
    ])
    backdrop = node("Backdrop", ui_rect(stretch=True),
                    [{"type": "UiImage", "color": [0, 0, 0, 0.55], "raycastTarget": True}])
    return node("PanelSocial", ui_rect(stretch=True), [], [backdrop, card], ident="panelSocial",
                active=False)


def records():
    return {
        "panelSocial": {"ref": "panelSocial"},
        "socialLeaderboardTitle": {"ref": "socialLeaderboardTitle"},
        "socialAchievementsTitle": {"ref": "socialAchievementsTitle"},
        "txtSocialBest": {"ref": "txtSocialBest"},
        "socialRows": {"ref": "socialRows"},
        "btnSocialClose": {"ref": "btnSocialClose"},
    }
