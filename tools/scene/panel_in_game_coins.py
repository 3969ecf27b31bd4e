"""The in-game coin counter: the balance during play, under the level number, and the video
button beside it. Its children sit directly under PanelInGame, where its AdScript looks for
"TxtCoinsQTY", "ImgCoin" and "Button"."""


def in_game_coins(node, label, round_button, ui_rect, ui_image, white, green, middle_left):
    """Children of PanelInGame, in drawing order: the backing, the coin, the balance, the button.

    The backing is a HUD pill below the level pill (16 px from the left, 102 px from the top
    after the level pill's 14 + 88), so it stays clear of the clock, the wind and the give-up
    button on every screen shape."""
    top = -112
    pill = node("CoinPill", ui_rect(anchor=(0, 1), size=(176, 64), pos=(16, top), pivot=(0, 1)),
                [ui_image("UI/hud_pill")])
    coin = node("ImgCoin", ui_rect(anchor=(0, 1), size=(44, 44), pos=(48, top - 32),
                                   pivot=(0.5, 0.5)),
                [ui_image("Textures/coin")], ident="imgCoinInGame")
    balance = label("TxtCoinsQTY", "0", 36,
                    ui_rect(anchor=(0, 1), size=(112, 56), pos=(78, top - 4), pivot=(0, 1)),
                    white, middle_left, ident="txtCoinsInGame")
    # Coins for a video (the panel's AdScript); the desktop host has none to show.
    video = round_button("Button", "UI/icon_video", "AdScript.ShowVideoAd",
                         ui_rect(anchor=(0, 1), size=(72, 72), pos=(204, top + 4), pivot=(0, 1)),
                         green, ident="btnVideoInGame")
    return [pill, coin, balance, video]
