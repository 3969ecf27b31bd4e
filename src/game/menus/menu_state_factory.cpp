/*
 * Turns a menu kind into a new state object in two halves. BindStates registers container
 * factories that gather a state's records, services and handler; Create later checks the kind,
 * picks the class and has the container run the matching factory with the caller's extra
 * arguments. BindStates therefore has to run on the container before Create asks it for a state.
 * IsAvailable answers from a switch of its own, so a new kind needs an entry in both switches as
 * well as a factory.
 */
#include "game/menus/menu_state_factory.h"

#include <string>

#include "engine/core/log.h"
#include "engine/di/container.h"
#include "engine/tween/tween_runner.h"
#include "game/ball/ball.h"
#include "game/ball/wind_speed_generator.h"
#include "game/flow/app_exit.h"
#include "game/flow/async_processor.h"
#include "game/flow/audio_player.h"
#include "game/flow/game_controller.h"
#include "game/menus/menu_handler.h"
#include "game/menus/menu_state_game_over.h"
#include "game/menus/menu_state_gift.h"
#include "game/menus/menu_state_rate_us.h"
#include "game/menus/menu_state_revive_for_video.h"
#include "game/menus/menu_state_show_text.h"
#include "game/menus/menu_state_start.h"
#include "game/menus/menu_state_tap_to_start.h"
#include "game/menus/menu_state_timer_show.h"
#include "game/menus/menu_state_tutorial.h"
#include "game/services/leader_board_settings.h"
#include "game/services/share_settings.h"

namespace Vantry {

// Keeps a bare pointer, so the container must outlive this factory.
MenuStateFactory::MenuStateFactory(engine::Container& diContainer) : container(&diContainer) {}

// The range test relies on the enum values running from 0 without gaps: -1 and kMenuStatesCount
// itself are both refused, and kMenuStatesCount - 1 is the last value accepted. The message is
// logged before the throw, so it survives even if a caller swallows the exception.
void MenuStateFactory::CheckKind(MenuStates state) {
    const int value = static_cast<int>(state);
    if (value >= 0 && value < kMenuStatesCount)
        return;
    const std::string message =
        "MenuStateFactory: no menu state for the value " + std::to_string(value);
    engine::Log::error(message);
    throw MenuAssertionError(message);
}

// Has to agree with Create: a kind answered with true here is one for which Create asks the
// container for an object.
bool MenuStateFactory::IsAvailable(MenuStates state) {
    switch (state) {
        case MenuStates::TapToStart:
        case MenuStates::InGameStart:
        case MenuStates::InGameTimer:
        case MenuStates::GameOver:
        case MenuStates::ShowText:
        case MenuStates::RateUs:
        case MenuStates::Revive4Video:
        case MenuStates::Gift:
        case MenuStates::EarnCoins:
        case MenuStates::Tutorial:
            return true;
        // Its panel comes with the theme shop.
        case MenuStates::ThemeShow:
            return false;
    }
    // Reached by a value outside the enum; unlike Create, this query answers false instead of
    // throwing.
    return false;
}

std::shared_ptr<MenuState> MenuStateFactory::Create(MenuStates state,
                                                    const engine::ExtraArgs& constructorArgs) {
    // Comes first so that a bad value throws, which leaves nullptr to mean a valid kind without a
    // state class.
    CheckKind(state);
    switch (state) {
        case MenuStates::TapToStart:
            return container->create<MenuStateTapToStart>(constructorArgs);
        case MenuStates::InGameStart:
            return container->create<MenuStateStart>(constructorArgs);
        case MenuStates::InGameTimer:
            return container->create<MenuStateTimerShow>(constructorArgs);
        case MenuStates::GameOver:
            return container->create<MenuStateGameOver>(constructorArgs);
        case MenuStates::ShowText:
            return container->create<MenuStateShowText>(constructorArgs);
        case MenuStates::RateUs:
            return container->create<MenuStateRateUs>(constructorArgs);
        case MenuStates::Revive4Video:
            return container->create<MenuStateReviveForVideo>(constructorArgs);
        case MenuStates::Gift:
            return container->create<MenuStateGift>(constructorArgs);
        case MenuStates::EarnCoins:
            return container->create<MenuStateEarnCoins>(constructorArgs);
        case MenuStates::Tutorial:
            return container->create<MenuStateTutorial>(constructorArgs);
        case MenuStates::ThemeShow:
            break;
    }
    // ThemeShow ends here, so callers have to test the result before using it.
    return nullptr;
}

void MenuStateFactory::BindStates(engine::Container& c) {
    using engine::Container;
    using engine::ExtraArgs;
    // Both helpers look their service up when a state is made, not when it is bound. They hand out
    // a bare pointer and a reference, so the container must go on holding the handler and the
    // runner while states use them. The factories capture the helpers by value because they run
    // after BindStates has returned.
    auto handler = [](Container& in) { return in.resolve<MenuHandler>().get(); };
    auto tweens = [](Container& in) -> engine::TweenRunner& {
        return *in.resolve<engine::TweenRunner>();
    };
    c.bindFactory<MenuStateTapToStart>([=](Container& in, const ExtraArgs&) {
        return std::make_shared<MenuStateTapToStart>(
            handler(in), in.resolve<MenuStateTapToStart::SceneSettings>(),
            in.resolve<MenuStateTapToStart::Settings>(), tweens(in));
    });
    c.bindFactory<MenuStateStart>([=](Container& in, const ExtraArgs&) {
        return std::make_shared<MenuStateStart>(handler(in));
    });
    c.bindFactory<MenuStateTimerShow>([=](Container& in, const ExtraArgs&) {
        auto made = std::make_shared<MenuStateTimerShow>(
            in.resolve<MenuStateTimerShow::Settings>(), in.resolve<AudioPlayer>(), handler(in),
            in.resolve<WindSpeedGenerator>());
        // The ball is a member set after construction, not a constructor parameter, so code in the
        // constructor can't use it.
        made->ball = in.resolve<Ball>();
        return made;
    });
    // The fallback given to extra.get also fixes the type looked for. Opening with a bool argument
    // of true turns the bonuses on; with no bool among the arguments the screen gets false.
    c.bindFactory<MenuStateGameOver>([=](Container& in, const ExtraArgs& extra) {
        return std::make_shared<MenuStateGameOver>(
            in.resolve<MenuStateGameOver::Settings>(),
            in.resolve<MenuStateGameOver::SceneObjSettings>(), handler(in),
            in.resolve<AudioPlayer>(), in.resolve<AsyncProcessor>(), in.resolve<GameController>(),
            in.resolve<LeaderBoardSettings::Settings>(), in.resolve<ShareSettings::Settings>(),
            in.resolve<AppExit>(), tweens(in), extra.get(false));
    });
    c.bindFactory<MenuStateShowText>([=](Container& in, const ExtraArgs& extra) {
        // An explicit std::string fallback makes the lookup ask for that type and not for a
        // character pointer.
        return std::make_shared<MenuStateShowText>(handler(in), tweens(in),
                                                   extra.get(std::string()));
    });
    c.bindFactory<MenuStateGift>([=](Container& in, const ExtraArgs&) {
        return std::make_shared<MenuStateGift>(
            in.resolve<MenuStateGift::Settings>(), in.resolve<MenuStateGift::SceneObjSettings>(),
            in.resolve<AudioPlayer>(), handler(in), tweens(in));
    });
    // The int argument is the amount that MenuStateGameOver draws after a rewarded video; 0 stands
    // in when none is passed.
    c.bindFactory<MenuStateEarnCoins>([=](Container& in, const ExtraArgs& extra) {
        return std::make_shared<MenuStateEarnCoins>(
            in.resolve<MenuStateEarnCoins::Settings>(),
            in.resolve<MenuStateEarnCoins::SceneObjSettings>(), in.resolve<AudioPlayer>(),
            handler(in), extra.get(0));
    });
    c.bindFactory<MenuStateTutorial>([=](Container& in, const ExtraArgs& extra) {
        auto made = std::make_shared<MenuStateTutorial>(
            in.resolve<MenuStateTutorial::SceneObjSettings>(),
            in.resolve<MenuStateTutorial::Settings>(), in.resolve<AudioPlayer>(), handler(in),
            extra.get(BallCtrlTypes::RotateAndPower));
        made->ball = in.resolve<Ball>();
        return made;
    });
    c.bindFactory<MenuStateRateUs>([=](Container& in, const ExtraArgs&) {
        return std::make_shared<MenuStateRateUs>(in.resolve<MenuStateRateUs::SceneObjSettings>(),
                                                 handler(in));
    });
    c.bindFactory<MenuStateReviveForVideo>([=](Container& in, const ExtraArgs&) {
        return std::make_shared<MenuStateReviveForVideo>(
            in.resolve<MenuStateReviveForVideo::SceneObjSettings>(), handler(in));
    });
}

}  // namespace Vantry
