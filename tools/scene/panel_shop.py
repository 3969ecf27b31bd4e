"""The theme shop's panel: a strip of cards the themes spawner fills, the balance and back.

The spawner spaces cards by their picture's width (352) plus its gap (148, themesSpawner in
Settings/MenuSettings.json): 500 units, the step of the remote's carousel, so each step brings
the next card exactly where the last one was. The strip is 960 units wide and
centred, so on every screen shape the chosen card sits in the middle of the screen; its clip
spans the whole view across, so on screens wider than 3:2 the neighbouring cards show whole
out to the screen's edges.
"""

CARD_W, CARD_H = 380, 420
PICTURE_W = CARD_W - 28  # the spacing the spawner uses is this width plus its gap (148)


def card_template(m):
    """The template card the spawner copies (kept switched off under the strip's content)."""
    picture = m.node("ImgTheme", m.ui_rect(anchor=(0.5, 1), size=(PICTURE_W, 196), pos=(0, -16),
                                           pivot=(0.5, 1)),
                     [m.ui_image("UI/panel", preserveAspect=True)], ident="shopCardPicture")
    name = m.label("TxtThemeName", "NORMAL", 44,
                   m.ui_rect(anchor=(0.5, 1), size=(340, 60), pos=(0, -220), pivot=(0.5, 1)),
                   m.NAVY, ident="shopCardName")
    price_caption = m.label("TxtCoinsNeed", "0", 46,
                            m.ui_rect(size=(150, 80), pos=(50, 6)), m.WHITE, m.MIDDLE_LEFT,
                            ident="shopCardPrice")
    coins_need = m.node("BtnCoinsNeed", m.ui_rect(anchor=(0.5, 0), size=(260, 96), pos=(0, 26),
                                                  pivot=(0.5, 0)),
                        [m.ui_image("UI/btn_wide", m.GREEN, raycast=True), {"type": "UiButton"}], [
        m.node("ImgCoin", m.ui_rect(size=(56, 56), pos=(-64, 6)), [m.ui_image("Textures/coin")]),
        price_caption,
    ], ident="shopCardCoinsNeed")
    select_caption = m.label("TxtSelect", m.TEXTS["themeSelect"], 40,
                             m.ui_rect(size=(220, 80), pos=(0, 6)), m.NAVY, ident="shopCardSelectText")
    select = m.node("BtnSelect", m.ui_rect(anchor=(0.5, 0), size=(260, 96), pos=(0, 26),
                                           pivot=(0.5, 0)),
                    [m.ui_image("UI/btn_wide", m.WHITE, raycast=True), {"type": "UiButton"}],
                    [select_caption], ident="shopCardSelect", active=False)
    finger = m.node("Finger", m.ui_rect(anchor=(0.5, 0), size=(110, 110), pos=(150, -40)),
                    [m.ui_image("UI/hand_tap")], ident="shopCardFinger", active=False)
    card = m.node("ThemeTemplate", m.ui_rect(anchor=(0, 0.5), size=(CARD_W, CARD_H), pos=(0, 0),
                                             pivot=(0.5, 0.5)),
                  [m.ui_image("UI/panel"),
                   {"type": "UITheme", "txThemeName": m.ref("shopCardName"),
                    "imgTheme": m.ref("shopCardPicture"), "rectTrans": m.ref("shopCardTemplate"),
                    "btnSelect": m.ref("shopCardSelect"), "imgBtnSelect": m.ref("shopCardSelect"),
                    "txtSelect": m.ref("shopCardSelectText"),
                    "btnCoinsNeed": m.ref("shopCardCoinsNeed"),
                    "txtCoinsNeed": m.ref("shopCardPrice"), "Finger": m.ref("shopCardFinger")}],
                  [picture, name, coins_need, select, finger], ident="shopCardTemplate",
                  active=False)
    return card


def panel_themes(m):
    content = m.node("Content", m.ui_rect(anchor=(0, 0.5), size=(960, CARD_H + 40), pos=(0, 0),
                                          pivot=(0, 0.5)),
                     [], [card_template(m)], ident="shopContent")
    strip = m.node("Strip", m.ui_rect(size=(960, CARD_H + 100), pos=(0, -30)),
                   [{"type": "ScrollStrip", "content": m.ref("shopContent"), "clip": True,
                     "clipAcross": True}],
                   [content], ident="shopStrip")
    balance = m.node("Balance", m.ui_rect(anchor=(1, 1), size=(236, 88), pos=(-16, -14),
                                          pivot=(1, 1)),
                     [m.ui_image("UI/hud_pill")], [
        m.node("ImgCoin", m.ui_rect(anchor=(0, 0.5), size=(56, 56), pos=(52, 0)),
               [m.ui_image("Textures/coin")]),
        m.label("TxtCoinsQTY", "0", 44, m.ui_rect(anchor=(1, 0.5), size=(140, 70), pos=(-24, 0),
                                                  pivot=(1, 0.5)),
                align=m.MIDDLE_RIGHT, ident="shopTxtCoinsQTY"),
    ])
    return m.node("PanelThemes", m.ui_rect(stretch=True),
                  [{"type": "ThemeControl", "content": m.ref("shopContent"),
                    }], [
        m.label("TxtTitle", m.TEXTS["shopTitle"], 56,
                m.ui_rect(anchor=(0.5, 1), size=(600, 80), pos=(0, -20), pivot=(0.5, 1)), m.GOLD),
        balance,
        m.round_button("BtnBack", "UI/icon_back", "MenuEvent.BtnThemeBack",
                       m.ui_rect(anchor=(0, 1), size=(92, 92), pos=(16, -12), pivot=(0, 1)),
                       m.BLUE, ident="shopBtnBack"),
        strip,
    ], ident="panelThemes", active=False)


def records(m):
    """The menu installer's two shop records."""
    return {
        "stateThemes": {"panelThemes": m.ref("panelThemes"), "txtCoinsQTY": m.ref("shopTxtCoinsQTY")},
        "themesSpawner": {"themeTemplate": m.ref("shopCardTemplate"),
                          "themesContent": m.ref("shopContent")},
    }
