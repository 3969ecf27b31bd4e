// The theme shop's strip of cards on phone, tablet, television and tall shapes: the clip lets
// the cards show out to the screen's left and right edges (cut only there and above and below
// the strip), and the carousel still brings the chosen card to the middle of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/input/input.h"
#include "engine/math/rect.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_tree.h"
#include "game/flow/game_event.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_handler.h"
#include "game/themes/ui_theme.h"
#include "game/themes/ui_themes_spawner.h"
#include "sized_game_fixture.h"

namespace {

using namespace Vantry;

engine::Rect overlap(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax());
    const float y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool under(const engine::SceneObject* object, const engine::SceneObject* ancestor) {
    for (; object; object = object->parent())
        if (object == ancestor)
            return true;
    return false;
}

class ShopStrip : public SizedGameFixture {
  protected:
    void openShopOnTheSecondCard() {
        const ScreenShape s = GetParam();
        runFrames(3);
        tapAt({s.width * 0.5f, s.height * 0.85f});
        GameTestEvent::GameOver.invoke();
        runFrames(1);
        MenuTestEvent::GameOver.invoke();
        runFrames(1);
        MenuEventGameOver::BtnThemeshow();
        runFrames(2);
        ASSERT_EQ(get<MenuHandler>()->State(), MenuStates::ThemeShow);
        frameWith([] { engine::Input::setKey(engine::Key::Right, true); });
        frameWith([] { engine::Input::setKey(engine::Key::Right, false); });
        runFrames(2);
    }
    std::vector<UITheme*> cards() {
        std::vector<UITheme*> found;
        engine::UiRect* content = get<UIThemesSpawner::SceneObjSettings>()->ThemesContent();
        for (const auto& child : content->object()->children())
            if (UITheme* c = child->getComponent<UITheme>(); c && child->activeSelf())
                found.push_back(c);
        return found;
    }
};

TEST_P(ShopStrip, CardsShowWholeOutToTheScreensEdgesAndTheChosenOneIsInTheMiddle) {
    openShopOnTheSecondCard();
    ASSERT_TRUE(savePng("shop_strip_" + std::to_string(GetParam().width) + "x" +
                        std::to_string(GetParam().height) + ".png"));
    const engine::Rect screenRect{0.0f, 0.0f, static_cast<float>(GetParam().width),
                                  static_cast<float>(GetParam().height)};
    const std::vector<UITheme*> all = cards();
    ASSERT_GE(all.size(), 3u);

    engine::UiTree tree;
    tree.collect();
    int cardGraphics = 0;
    for (const engine::UiNode& node : tree.nodes()) {
        const engine::SceneObject* owner = node.graphic->object();
        const UITheme* card = nullptr;
        for (UITheme* c : all)
            if (under(owner, c->object()))
                card = c;
        if (!card)
            continue;
        ++cardGraphics;
        SCOPED_TRACE(owner->name() + " of " + card->ThemeName());
        ASSERT_TRUE(node.clipped) << "the strip clips its cards";
        // What shows of each picture is what the screen shows of it: the clip cuts nothing
        // inside the view across, and nothing of the card above or below.
        const engine::Rect bounds = node.layout.screenBounds();
        const engine::Rect shown = overlap(bounds, node.clip);
        const engine::Rect onScreen = overlap(bounds, screenRect);
        EXPECT_NEAR(shown.x, onScreen.x, 0.5f);
        EXPECT_NEAR(shown.width, onScreen.width, 0.5f);
        if (owner == card->object()) {
            EXPECT_NEAR(shown.y, onScreen.y, 0.5f);
            EXPECT_NEAR(shown.height, onScreen.height, 0.5f);
        }
    }
    EXPECT_GT(cardGraphics, 3 * 4);

    // The button of a card the screen shows whole answers the pointer, beside the middle too.
    for (UITheme* c : all) {
        const engine::Rect b = engine::UiRect::layoutOf(*c->object()).screenBounds();
        if (b.x < 0.0f || b.xMax() > screenRect.width)
            continue;
        engine::SceneObject* button = c->object()->find("BtnCoinsNeed");
        if (!button || !button->activeSelf())
            button = c->object()->find("BtnSelect");
        ASSERT_NE(button, nullptr);
        const engine::UiNode* hit =
            tree.hit(engine::UiRect::layoutOf(*button).screenBounds().center());
        ASSERT_NE(hit, nullptr) << c->ThemeName();
        EXPECT_TRUE(under(hit->graphic->object(), button)) << c->ThemeName();
    }

    // One step right: the second card is the chosen one, in the middle of the screen.
    const engine::Rect chosen = engine::UiRect::layoutOf(*all[1]->object()).screenBounds();
    EXPECT_NEAR(chosen.center().x, screenRect.width * 0.5f, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, ShopStrip,
                         testing::Values(ScreenShape{960, 640}, ScreenShape{2400, 1080},
                                         ScreenShape{1920, 1080}, ScreenShape{1080, 2160}),
                         screenShapeName);

}  // namespace
